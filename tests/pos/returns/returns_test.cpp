// Returns at the till (Ctrl+F2) through the real server and on the local file: by product, and from a
// past sale, which gives back at most what it sold less what earlier returns took; the member of the
// sale comes along, and the posting refuses more than the sale has left.
#include "pos/sale_screen_fixture.h"

#include "common/ui/controls.h"
#include "pos/checkout/till_sale_save.h"
#include "pos/local/local_schema.h"
#include "pos/returns/f_pos_th.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using pos_testing::SaleScreenSession;

namespace {

// Seeds one past sale of member M1, drives the return dialog from the sale screen, and checks the
// negative lines it leaves there before posting them. The limit on returns is tested twice: in the
// dialog when a quantity is typed, and in the posting when the lines have been changed behind the
// dialog's back. Dialogs and messages are registered with the scripted handler before the key that
// brings them up. Each test runs online and offline, and Post picks the matching save function.
const char* const kSale = "LS202612160007";

// The parameter is the net mode. It decides where SetUp puts the data and which function Post
// calls; the expected results are the same for both.
class Returns : public SaleScreenSession, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        SaleScreenSession::SetUp();
        addProduct({"P001", "婴儿湿巾", "6901234567892", "", "包", "", 12, 0, 0});
        addProduct({"P002", "奶瓶刷", "6901234567939", "", "个", "", 20, 0, 0});
        // The return by product reads the 5 of P002 back as the stock shown in the dialog.
        addStock("P001", "主仓库", 50);
        addStock("P002", "主仓库", 5);
        // The past sale holds 3 x 12 x 0.9 = 32.4 of P001 and 1 x 20 of P002, together the 52.4 in
        // its header. The discount of 0.9 on one line lets the tests see that a return uses the
        // price paid and not the retail price.
        serverSql("insert into Member_Type (M_T_Name, Dzl, M_T_Jf) values ('普通会员', 1, 1);"
                  "insert into Member (M_ID, M_Name, M_Type, M_State, M_Integral, M_Money, M_Consume, M_Tel) "
                  "values ('M1', '李娜', '普通会员', 0, 100, 0, 500, '');"
                  "insert into LoginRecord (U_Name, AppID) values ('admin', '" + sGUID.toStdString() + "');"
                  "insert into PJ_CK (id, Dj_zt, U_Name, Date_Time, W_Name, C_id, C_Name, YS_je, SS_je, FK_Xj) values ('" +
                  kSale + "', 1, 'admin', '2026-12-16 09:00:00', '主仓库', 'M1', '李娜', 52.4, 52.4, 52.4);"
                  "insert into StockChange (id, Zt, P_ID, W_Name, Dj, dzl, Sl, T_P_Unit, T_P_Tm, DW_ID, DW_Name, bz) values "
                  "('" + kSale + "', 4, 'P001', '主仓库', 12, 0.9, 3, '包', '6901234567892', 'M1', '李娜', '销售;'),"
                  "('" + kSale + "', 4, 'P002', '主仓库', 20, 1, 1, '个', '6901234567939', 'M1', '李娜', '销售;')");
        U_Name = QStringLiteral("admin");
        Uses_ID = QStringLiteral("01");
        Chain_ID = QStringLiteral("01");
        if (GetParam() == kNetOffline) {
            // The local file gets the products, stock, member and past sale just written to the
            // server, so the copy has to follow the inserts.
            copyToLocal({"PartBasic", "Stock", "Part_Money", "Member_dzl", "cxfa", "cxfamx", "Member", "Member_Type", "Member_JF", "WareBasic",
                         "Part_Class", "PJ_CK", "StockChange"});
            // Runs once the copied tables are in the local file and before the till switches to
            // it.
            Update_Client_Database(dm->Local.Db());
            SetNetMode(kNetOffline);
        }
    }
    // Settles the lines on the sale screen wholly in cash, so the three amounts are equal; for a
    // return the amount is negative. The result is false when the save is refused.
    bool Post(engine::Money amount)
    {
        TJZ record;
        record.ysje = record.ssje = record.xj = amount;
        record.Fkfs = QStringLiteral("现金");
        return GetParam() == kNetOffline ? SaveXS_Client(*form, record) : SaveXS(*form, record);
    }
    // Ctrl+F2, the sale found by part of its number, the dialog driven by `then`.
    void ReturnFromSale(TScriptedUiHandler& ui, const std::function<void(TF_POS_th*)>& then)
    {
        // Inside the dialog, F2 leads to the search by sale, and Return in Edit2 loads the lines
        // of the sale that matches the typed part. The callback runs while the dialog is still
        // open.
        ui.onDialog("F_POS_th", [then](QDialog* d) {
            auto* th = static_cast<TF_POS_th*>(d);
            QTest::keyClick(th->Edit1, Qt::Key_F2);
            TypeText(th->Edit2, QStringLiteral("160007"));
            QTest::keyClick(th->Edit2, Qt::Key_Return);
            then(th);
            // Closes the dialog if the callback left it open, for instance because one of its
            // assertions returned early. An open dialog would keep the key press below from
            // returning.
            if (th->isVisible()) th->reject();
        });
        QTest::keyClick(form->AdvEdit1, Qt::Key_F2, Qt::ControlModifier);
    }
    // F4 on the current return line and the quantity typed; `refusal`: the message the dialog answers it with.
    static void SetQuantity(TScriptedUiHandler& ui, TF_POS_th* th, const QString& quantity, const QString& refusal = QString())
    {
        // Registered before F4 is pressed, since the quantity box opens during that key press. The
        // old value is selected first so that the typed one replaces it.
        ui.onDialog("F_POS_th_xg", [quantity](QDialog* d) {
            auto* box = Control<QLineEdit>(d, "Edit_sl");
            box->selectAll();
            TypeText(box, quantity);
            QTest::keyClick(box, Qt::Key_F5);
            // A refused quantity leaves the box open, so it has to be dismissed here.
            if (d->isVisible()) d->reject();
        });
        if (!refusal.isEmpty()) ui.expectMessage(QStringLiteral("系统信息"), refusal);
        QTest::keyClick(th->Edit2, Qt::Key_F4);
    }
};

TEST_P(Returns, AReturnFromASaleBringsItsMemberAndASecondReturnIsLimited)
{
    TScriptedUiHandler ui;
    ReturnFromSale(ui, [&ui](TF_POS_th* th) {
        ASSERT_EQ(th->ClientDataSet1.RecordCount(), 2);
        th->ClientDataSet1.First();
        // Nothing has been returned yet, so the dialog offers the full 3 that were sold.
        EXPECT_EQ(th->ClientDataSet1.FieldByName(QStringLiteral("sl")).AsString(), QStringLiteral("3"));
        EXPECT_EQ(th->ClientDataSet1.FieldByName(QStringLiteral("hykh")).AsString(), QStringLiteral("M1"));
        SetQuantity(ui, th, QStringLiteral("2"));
        // The last line is P002. Deleting it leaves P001 as the only product in this return, so
        // all of P002 can still be returned later.
        th->ClientDataSet1.Last();
        ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该商品?")).answer(QMessageBox::Yes);
        QTest::keyClick(th->Edit2, Qt::Key_Delete);
        QTest::keyClick(th->Edit2, Qt::Key_F5);
    });
    ASSERT_TRUE(ui.done());
    ASSERT_EQ(LineIds(), QStringList{QStringLiteral("P001")});
    EXPECT_EQ(LineField(1, "bz"), QStringLiteral("退货"));
    EXPECT_EQ(LineField(1, "sl"), QStringLiteral("-2"));
    // Two pieces at the discounted price: -2 x 12 x 0.9 = -21.6.
    EXPECT_EQ(LineField(1, "zje"), QStringLiteral("-21.6"));
    // Ties the line to the sale it came from; a return by product leaves this field empty.
    EXPECT_EQ(LineField(1, "spbz"), QStringLiteral("原单:") + kSale);
    EXPECT_EQ(form->hyid, QStringLiteral("M1"));
    // The second half depends on this posting: it uses up 2 of the 3 pieces and leaves 1.
    ASSERT_TRUE(Post(engine::Money::fromDouble(-21.6)));

    // The second return of the same sale offers the one left and refuses more.
    ReturnFromSale(ui, [&ui](TF_POS_th* th) {
        // P002 is offered again because its line was deleted from the first return and never
        // posted.
        ASSERT_EQ(th->ClientDataSet1.RecordCount(), 2);
        th->ClientDataSet1.First();
        EXPECT_EQ(th->ClientDataSet1.FieldByName(QStringLiteral("sl")).AsString(), QStringLiteral("1"));
        SetQuantity(ui, th, QStringLiteral("2"), QStringLiteral("退货数量不能大于原单可退的数量（1），请重新输入！"));
        // After the refusal the line keeps the 1 it had; the typed 2 is neither taken nor cut
        // down.
        EXPECT_EQ(th->ClientDataSet1.FieldByName(QStringLiteral("sl")).AsString(), QStringLiteral("1"));
        QTest::keyClick(th->Edit2, Qt::Key_F5);
    });
    EXPECT_TRUE(ui.done());
    ASSERT_EQ(form->CDS_Ls.RecordCount(), 2);
    // Lines that ask for more than is left (two of the one P001) are refused by the posting.
    form->CDS_Ls.SetRecNo(1);
    // Writing to the sale's lines directly goes round the dialog's check, so that the posting has
    // to find the excess itself: 2 asked for with 1 left.
    form->CDS_Ls.Edit();
    form->CDS_Ls.FieldByName(QStringLiteral("sl")).SetAsFloat(-2);
    form->CDS_Ls.FieldByName(QStringLiteral("zje")).SetAsMoney(engine::Money::fromDouble(-21.6));
    form->CDS_Ls.Post();
    ui.expectMessageContaining(QString(), QStringLiteral("商品[P001]的退货数量超过原单[") + kSale + QStringLiteral("]可退的数量（1），不能保存！"));
    // The amount fits the changed lines, -21.6 for P001 and -20 for P002, so the quantity is what
    // gets refused.
    EXPECT_FALSE(Post(engine::Money::fromDouble(-41.6)));
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(form->CDS_Ls.RecordCount(), 2); // the lines wait for the cashier
}

TEST_P(Returns, AReturnByProductTakesOneAtTheRetailPriceWithoutAMember)
{
    TScriptedUiHandler ui;
    ui.onDialog("F_POS_th", [](QDialog* d) {
        auto* th = static_cast<TF_POS_th*>(d);
        // Part of the name is enough: among the seeded products only 奶瓶刷 contains it.
        TypeText(th->Edit1, QStringLiteral("奶瓶"));
        QTest::keyClick(th->Edit1, Qt::Key_Return);
        ASSERT_EQ(th->ClientDataSet1.RecordCount(), 1);
        EXPECT_EQ(th->ClientDataSet1.FieldByName(QStringLiteral("kcsl")).AsString(), QStringLiteral("5"));
        QTest::keyClick(th->Edit1, Qt::Key_F5);
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(ui.done());
    ASSERT_EQ(LineIds(), QStringList{QStringLiteral("P002")});
    // No quantity was typed, so the return takes one piece. It has no discount and comes to -1 x
    // 20 x 1 = -20.
    EXPECT_EQ(LineField(1, "sl"), QStringLiteral("-1"));
    EXPECT_EQ(LineField(1, "DZL"), QStringLiteral("1"));
    EXPECT_EQ(LineField(1, "zje"), QStringLiteral("-20"));
    EXPECT_TRUE(LineField(1, "spbz").isEmpty());
    EXPECT_TRUE(form->hyid.isEmpty());
}

TEST_P(Returns, NoReturnWhileGoodsAreOnTheSale)
{
    TScriptedUiHandler ui;
    // One scanned line is enough to block returns. Only the message is registered, as the return
    // dialog must not open.
    Scan(QStringLiteral("P001"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("有商品正在销售不能退货！"));
    QTest::keyClick(form->AdvEdit1, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(ui.done());
}

// Runs the whole suite once in each mode and names the runs after it.
INSTANTIATE_TEST_SUITE_P(Modes, Returns, ::testing::Values(kNetOnline, kNetOffline),
                         [](const auto& info) { return std::string(info.param == kNetOffline ? "Offline" : "Online"); });

} // namespace
