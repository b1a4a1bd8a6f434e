// Expiry batches at the till: goods of a product with a shelf life leave from a batch the cashier
// picks among those of the warehouse that still hold stock; the only one is taken without asking.
#include "pos/sale_screen_fixture.h"

#include "common/grid/db_grid_eh.h"
#include "common/stock/f_select_yxq.h"

#include <QPushButton>

using pos_testing::SaleScreenSession;

namespace {

// Runs sales on the till's sale screen against a fixed set of stock movements and checks which
// expiry date ends up in each line's Useful_Life. The fixture stores the products, their stock and
// the movements on the server, and each test then scans barcodes. Where a product has several
// batches, a handler registered before the scan plays the cashier in the chooser dialog. The tests
// cover picking and cancelling, products with one batch or none, and gifts, which go through the
// same chooser.
class Batches : public SaleScreenSession {
protected:
    void SetUp() override
    {
        SaleScreenSession::SetUp();
        addProduct({"B001", "婴儿奶粉", "6901234560001", "", "罐", "", 198, 0, 0});
        addProduct({"B002", "米粉", "6901234560002", "", "盒", "", 39, 0, 0});
        addProduct({"B003", "果泥", "6901234560003", "", "袋", "", 12, 0, 0});
        addProduct({"P001", "婴儿湿巾", "6901234567892", "", "包", "", 12.8, 0, 0});
        addProduct({"P002", "奶嘴", "6901234560004", "", "个", "", 25, 0, 0});
        for (const char* id : {"B001", "B002", "B003", "P001", "P002"}) addStock(id, "主仓库", 50);
        // B001, B002 and B003 get a shelf life of 180 days, while P001 and P002 get none. B003 has
        // no movement below, so it stands for a dated product without a batch.
        serverSql("update PartBasic set P_Useful_Life = 180 where P_ID in ('B001', 'B002', 'B003')");
        struct Movement {
            const char* product;
            const char* warehouse;
            const char* expiry;
            int kind;
            double left;
        };
        // A row counts as a batch of the sale when its warehouse is 主仓库, something is left of it
        // and its kind is an incoming one, here 1, 2 or 10. That leaves B001 two batches,
        // 2027-01-31 and 2027-04-30, and B002 one.
        const Movement movements[] = {
            {"B001", "主仓库", "2027-01-31", 2, 5},  {"B001", "主仓库", "2027-04-30", 1, 3},
            {"B001", "主仓库", "2026-12-31", 2, 0},  // sold out
            {"B001", "二号仓", "2027-02-28", 2, 9},  // another warehouse
            {"B001", "主仓库", "2027-05-31", 4, 1},  // goods going out are no batch
            {"B002", "主仓库", "2027-06-30", 10, 4}, // the only batch of B002
        };
        for (const Movement& m : movements)
            serverSql(std::string("insert into StockChange (id, Zt, P_ID, W_Name, Useful_Life, Sl, T_SL) values ('RK', ") +
                      std::to_string(m.kind) + ", '" + m.product + "', '" + m.warehouse + "', '" + m.expiry + "', 10, " +
                      std::to_string(m.left) + ")");
    }
};

TEST_F(Batches, TheCashierPicksTheBatchOfAProductWithSeveral)
{
    TScriptedUiHandler ui;
    ui.onDialog("F_Select_Yxq", [](QDialog* d) {
        auto* chooser = static_cast<TF_Select_Yxq*>(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("选择有效期批次"));
        ASSERT_EQ(chooser->CDS_Yxq.RecordCount(), 2);
        // The later of the two dates is picked, so the line's date further down proves that the
        // cashier's choice was used and not simply the earliest batch.
        chooser->CDS_Yxq.Locate(QStringLiteral("Useful_Life"), QStringLiteral("2027-04-30"));
        EXPECT_EQ(chooser->CDS_Yxq.FieldByName(QStringLiteral("scrq")).AsString(), QStringLiteral("2026-11-01")); // made 180 days before
        QTest::keyClick(chooser->DBGridEh1, Qt::Key_F5);
    });
    Scan(QStringLiteral("6901234560001"));
    ui.onDialog("F_Select_Yxq", [](QDialog* d) { QTest::keyClick(static_cast<TF_Select_Yxq*>(d)->DBGridEh1, Qt::Key_Escape); });
    Scan(QStringLiteral("6901234560001")); // a cancel adds nothing
    EXPECT_TRUE(ui.done());
    ASSERT_EQ(LineIds(), QStringList{QStringLiteral("B001")});
    EXPECT_EQ(LineField(1, "Useful_Life"), QStringLiteral("2027-04-30"));
    // After the cancel the code stays selected in the input box, so the next scan types over it
    // instead of adding to it.
    EXPECT_EQ(form->AdvEdit1->selectedText(), QStringLiteral("6901234560001"));
}

TEST_F(Batches, TheOnlyBatchIsTakenAndAProductWithoutBatchesNeverAsks)
{
    for (const bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "offline" : "online");
        if (offline) { // the local file holds only the till's own sales: no batch to take from, not even B001's
            copyToLocal({"PartBasic", "Stock", "Part_Money", "Member_dzl", "cxfa", "cxfamx"});
            SetNetMode(kNetOffline);
        }
        // Each pass needs an empty sale, because the row numbers and the line count below start
        // from the first line.
        form->NextSheet();
        TScriptedUiHandler ui;
        QStringList codes{"6901234560002", "6901234560003", "6901234567892"};
        // B001 joins only the offline pass: online its two batches would open the chooser, and no
        // dialog is scripted here.
        if (offline) codes << QStringLiteral("6901234560001");
        for (const QString& code : codes) Scan(code);
        EXPECT_TRUE(ui.done());
        ASSERT_EQ(LineIds().size(), codes.size());
        // Row 1 is B002, the first code scanned. The rows after it stay without a date for
        // different reasons: B003 has no batch, P001 has no shelf life, and B001 finds no batch
        // offline.
        EXPECT_EQ(LineField(1, "Useful_Life"), offline ? QString() : QStringLiteral("2027-06-30"));
        for (int row = 2; row <= codes.size(); ++row) EXPECT_EQ(LineField(row, "Useful_Life"), QString()) << row;
    }
}

TEST_F(Batches, AGiftWithBatchesIsChosenLikeASaleAndACancelStopsTheGifts)
{
    serverSql("insert into cxfa (id, P_ID, xssl, zt, ksrq, jzrq) values ('CX001', 'P002', 1, 1, '', '')");
    // B001 comes before P001, which needs no batch. If cancelling skipped just the one gift, P001
    // would still appear after the first scan.
    serverSql("insert into cxfamx (cxfa_id, P_ID, zssl) values ('CX001', 'B001', 1), ('CX001', 'P001', 1)");
    TScriptedUiHandler ui;
    ui.onDialog("F_Select_Yxq", [](QDialog* d) { QTest::keyClick(static_cast<TF_Select_Yxq*>(d)->DBGridEh1, Qt::Key_Escape); });
    Scan(QStringLiteral("6901234560004"));
    EXPECT_EQ(LineIds(), QStringList{QStringLiteral("P002")}); // the sale line stays; no gift after the cancel

    ui.onDialog("F_Select_Yxq", [](QDialog* d) {
        auto* chooser = static_cast<TF_Select_Yxq*>(d);
        chooser->CDS_Yxq.Locate(QStringLiteral("Useful_Life"), QStringLiteral("2027-01-31"));
        chooser->Button1->click();
    });
    Scan(QStringLiteral("6901234560004"));
    EXPECT_TRUE(ui.done());
    // The second scan makes up for the gifts cancelled before: both P002 lines count, and the
    // gifts follow them on one line each.
    ASSERT_EQ(LineIds(), (QStringList{"P002", "P002", "B001", "P001"}));
    EXPECT_EQ(LineField(3, "bz"), QStringLiteral("赠送"));
    // Two P002 at one per set make two sets, and each set gives one B001, so the single choice of
    // a batch covers a quantity of 2.
    EXPECT_EQ(LineField(3, "sl"), QStringLiteral("2"));
    EXPECT_EQ(LineField(3, "Useful_Life"), QStringLiteral("2027-01-31"));
}

} // namespace
