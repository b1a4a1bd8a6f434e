// Buy-and-get promotions at the till: the gift lines come with the whole sets of the product on the
// sale and go with them, online and on the local file alike.
#include "pos/sale_screen_fixture.h"

#include "common/grid/db_grid_eh.h"
#include "pos/sale/till_gifts.h"

#include <QDate>
#include <QDir>

using pos_testing::SaleScreenSession;

namespace {

class Gifts : public SaleScreenSession {
protected:
    void SetUp() override
    {
        SaleScreenSession::SetUp();
        addProduct({"P001", "婴儿湿巾", "6901234567892", "", "包", "", 12.8, 0, 0});
        addProduct({"G001", "口水巾", "6901234567953", "", "条", "", 6, 0, 0});
        addProduct({"G002", "奶瓶刷", "6901234567939", "", "个", "", 9.9, 0, 0});
        addProduct({"G003", "试用装", "", "", "袋", "", 2, 0, 0, 1}); // not kept in stock
        for (const char* id : {"P002", "P003", "P004", "P005"}) addProduct({id, std::string("商品") + id, "", "", "个", "", 10, 0, 0});
        for (const char* id : {"P001", "G001", "G002", "P002", "P003", "P004", "P005"}) addStock(id, "主仓库", 50);
        // G002 keeps expiry dates; its one batch with stock is taken without asking.
        serverSql("update PartBasic set P_Useful_Life = 180 where P_ID = 'G002'");
        serverSql("insert into StockChange (id, Zt, P_ID, W_Name, Useful_Life, Sl, T_SL) values ('RK001', 2, 'G002', '主仓库', '2027-03-31', 10, 10)");
        const QDate today = QDate::currentDate();
        const std::string yesterday = today.addDays(-1).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        const std::string tomorrow = today.addDays(1).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        addScheme("CX001", "P001", 2, 1, "", "", {{"G001", 1}, {"G002", 2}, {"G003", 1}});
        addScheme("CX002", "P002", 1, 0, "", "", {{"G001", 1}});                  // switched off
        addScheme("CX003", "P003", 1, 1, "2020-01-01", yesterday, {{"G001", 1}}); // over
        addScheme("CX004", "P004", 1, 1, yesterday, tomorrow, {{"G001", 3}});     // running
        addScheme("CX005", "P005", 0, 1, "", "", {{"G001", 1}});                  // no sale quantity
    }

    void addScheme(const std::string& id, const std::string& product, double perSet, int on, const std::string& from,
                   const std::string& to, const std::vector<std::pair<std::string, double>>& gifts)
    {
        server.app().accounts().find("shop")->write([&](server::store::Database& db) {
            server::store::Statement st(db.handle(), "insert into cxfa (id, P_ID, xssl, zt, ksrq, jzrq) values (?, ?, ?, ?, ?, ?)");
            st.bind(1, id).bind(2, product).bind(3, perSet).bind(4, static_cast<long long>(on)).bind(5, from).bind(6, to);
            st.step();
            for (const auto& [gift, quantity] : gifts) {
                server::store::Statement g(db.handle(), "insert into cxfamx (cxfa_id, P_ID, zssl) values (?, ?, ?)");
                g.bind(1, id).bind(2, gift).bind(3, quantity);
                g.step();
            }
        });
    }

    // The gift lines as "product x quantity", in the order of the sale.
    QStringList GiftLines()
    {
        QStringList gifts;
        for (int row = 1; row <= form->CDS_Ls.RecordCount(); ++row)
            if (LineField(row, "bz") == QStringLiteral("赠送")) gifts << LineField(row, "P_id") + QStringLiteral("x") + LineField(row, "sl");
        return gifts;
    }
    int RowOf(const QString& product, const QString& status)
    {
        for (int row = 1; row <= form->CDS_Ls.RecordCount(); ++row)
            if (LineField(row, "P_id") == product && LineField(row, "bz") == status) return row;
        return 0;
    }
    void DeleteLineOf(const QString& product)
    {
        form->CDS_Ls.SetRecNo(RowOf(product, QStringLiteral("销售")));
        QTest::keyClick(form->AdvEdit1, Qt::Key_Delete);
    }
};

class GiftsByMode : public Gifts, public ::testing::WithParamInterface<bool> {};

TEST_P(GiftsByMode, GiftsComeWithEachWholeSetAndGoWithTheLinesThatQualified)
{
    const bool offline = GetParam();
    if (offline) {
        copyToLocal({"PartBasic", "Stock", "Part_Money", "Member_dzl", "cxfa", "cxfamx"});
        SetNetMode(kNetOffline);
    }
    TScriptedUiHandler ui;
    Scan(QStringLiteral("P001"));
    EXPECT_TRUE(GiftLines().isEmpty()); // one of a set of two
    Scan(QStringLiteral("P001"));
    EXPECT_EQ(GiftLines(), (QStringList{"G001x1", "G002x2", "G003x1"}));
    Scan(QStringLiteral("P001"));
    EXPECT_EQ(GiftLines(), (QStringList{"G001x1", "G002x2", "G003x1"}));
    Scan(QStringLiteral("P001"));
    EXPECT_EQ(GiftLines(), (QStringList{"G001x2", "G002x4", "G003x2"}));
    EXPECT_EQ(form->Edit_Zje->text(), QStringLiteral("51.20")); // the gifts are free

    const int g1 = RowOf(QStringLiteral("G001"), QStringLiteral("赠送"));
    EXPECT_EQ(LineField(g1, "dj"), QStringLiteral("6"));
    EXPECT_EQ(LineField(g1, "DZL"), QStringLiteral("0"));
    EXPECT_EQ(LineField(g1, "zhj"), QStringLiteral("0"));
    EXPECT_EQ(LineField(g1, "zje"), QStringLiteral("0"));
    EXPECT_EQ(LineField(g1, "T_P_Tm"), QStringLiteral("6901234567953"));
    EXPECT_TRUE(form->LineDrawnInRed(g1 - 1));
    EXPECT_FALSE(form->LineDrawnInRed(RowOf(QStringLiteral("P001"), QStringLiteral("销售")) - 1));
    EXPECT_EQ(LineField(RowOf(QStringLiteral("G003"), QStringLiteral("赠送")), "kc_sp"), QStringLiteral("1"));
    // Online the gift's batch is its one batch with stock; the local file holds no incoming batches.
    EXPECT_EQ(LineField(RowOf(QStringLiteral("G002"), QStringLiteral("赠送")), "Useful_Life"),
              offline ? QString() : QStringLiteral("2027-03-31"));

    DeleteLineOf(QStringLiteral("P001")); // three left: one set
    EXPECT_EQ(GiftLines(), (QStringList{"G001x1", "G002x2", "G003x1"}));
    DeleteLineOf(QStringLiteral("P001")); // two left: still one set
    DeleteLineOf(QStringLiteral("P001")); // one left: the gifts go
    EXPECT_TRUE(GiftLines().isEmpty());
    EXPECT_EQ(LineIds(), QStringList{QStringLiteral("P001")});
    EXPECT_EQ(form->Edit_Zje->text(), QStringLiteral("12.80"));
    EXPECT_TRUE(ui.done());
}

INSTANTIATE_TEST_SUITE_P(Modes, GiftsByMode, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Offline" : "Online"; });

// On the local file the schemes of a day are kept between scans: a scheme changed on the file, by the
// download or anything else that writes to it, applies from the next scan on, and another day reads
// the schemes of that day.
TEST_F(Gifts, OnTheLocalFileAChangedSchemeOrAnotherDayIsReadAgain)
{
    copyToLocal({"PartBasic", "Stock", "Part_Money", "Member_dzl", "cxfa", "cxfamx"});
    SetNetMode(kNetOffline);
    TScriptedUiHandler ui;
    Scan(QStringLiteral("P004"));
    EXPECT_EQ(GiftLines(), QStringList{"G001x3"});
    Scan(QStringLiteral("P002"));
    EXPECT_EQ(GiftLines(), QStringList{"G001x3"}); // its scheme is off

    dm->Local.Db().exec("update cxfa set zt = 0 where id = 'CX004'; update cxfa set zt = 1 where id = 'CX002'");
    form->NextSheet();
    Scan(QStringLiteral("P004"));
    EXPECT_TRUE(GiftLines().isEmpty());
    Scan(QStringLiteral("P002"));
    EXPECT_EQ(GiftLines(), QStringList{"G001x1"});
    EXPECT_TRUE(ui.done());

    // The file opened again: what it holds now.
    dm->Local.Db().exec("update cxfa set zt = 1 where id = 'CX004'");
    QString message;
    ASSERT_TRUE(dm->Local.Conn_ClientADO(message)) << message.toStdString();
    TGiftScheme scheme;
    const QDate today = QDate::currentDate();
    auto day = [&](int days) { return today.addDays(days).toString(QStringLiteral("yyyy-MM-dd")); };
    struct DayCase {
        const char* product;
        int day;           // from today
        const char* scheme; // empty: none that day
    };
    // Back and forth between days: each day gives its own schemes. The product is compared as the
    // scheme's column compares it, without regard to case.
    const DayCase days[] = {{"P004", 0, "CX004"}, {"P004", 2, ""}, {"p004", -1, "CX004"}, {"P003", -1, "CX003"},
                            {"P003", 0, ""},      {"P004", -2, ""}, {"P001", 5, "CX001"}};
    for (const DayCase& c : days) {
        SCOPED_TRACE(std::string(c.product) + " " + std::to_string(c.day));
        ASSERT_TRUE(ReadGiftScheme(QString::fromLatin1(c.product), day(c.day), scheme));
        EXPECT_EQ(scheme.id, QString::fromLatin1(c.scheme));
    }
}

TEST_F(Gifts, OnlyASchemeThatIsOnAndValidTodayGivesGifts)
{
    TScriptedUiHandler ui;
    struct Case {
        const char* product;
        QStringList gifts;
    };
    const Case cases[] = {{"P002", {}}, {"P003", {}}, {"P004", {"G001x3"}}, {"P005", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        form->NextSheet();
        Scan(QString::fromLatin1(c.product));
        EXPECT_EQ(GiftLines(), c.gifts);
    }
    EXPECT_TRUE(ui.done());
}

TEST_F(Gifts, ReturnLinesAndGiftLinesDoNotCountAndAChangedQuantityChangesTheGifts)
{
    TScriptedUiHandler ui;
    for (int i = 0; i < 2; ++i) Scan(QStringLiteral("P001"));
    ASSERT_EQ(GiftLines(), (QStringList{"G001x1", "G002x2", "G003x1"}));
    // One of the two lines becomes a return: no whole set is left.
    form->CDS_Ls.SetRecNo(1);
    form->CDS_Ls.Edit();
    form->CDS_Ls.FieldByName(QStringLiteral("bz")).SetAsString(QStringLiteral("退货"));
    form->CDS_Ls.FieldByName(QStringLiteral("sl")).SetAsFloat(-1);
    form->CDS_Ls.Post();
    form->ApplyGifts(QStringLiteral("P001"));
    EXPECT_TRUE(GiftLines().isEmpty());
    // The other line's quantity raised to 5 (each quantity counts rounded): two sets.
    form->CDS_Ls.SetRecNo(2);
    form->CDS_Ls.Edit();
    form->CDS_Ls.FieldByName(QStringLiteral("sl")).SetAsFloat(4.6);
    form->CDS_Ls.Post();
    form->ApplyGifts(QStringLiteral("P001"));
    EXPECT_EQ(form->CDS_Ls.RecNo(), 2); // the changed line stays current
    EXPECT_EQ(GiftLines(), (QStringList{"G001x2", "G002x4", "G003x2"}));
    // Deleting a gift line takes only that line away.
    form->CDS_Ls.SetRecNo(RowOf(QStringLiteral("G001"), QStringLiteral("赠送")));
    QTest::keyClick(form->AdvEdit1, Qt::Key_Delete);
    EXPECT_EQ(GiftLines(), (QStringList{"G002x4", "G003x2"}));
    QTest::keyClick(form->AdvEdit1, Qt::Key_Insert);
    EXPECT_TRUE(LineIds().isEmpty());
    EXPECT_TRUE(form->AdvComboBox_ck->isEnabled());
    EXPECT_TRUE(ui.done());
}

TEST_F(Gifts, TwoSchemesThatGiveTheSameGiftAddUpOnItsOneLine)
{
    addScheme("CX000", "P004", 1, 0, "", "", {{"G002", 5}}); // P004's first scheme is off: CX004 applies
    TScriptedUiHandler ui;
    for (int i = 0; i < 2; ++i) Scan(QStringLiteral("P001"));
    Scan(QStringLiteral("P004"));
    EXPECT_EQ(GiftLines(), (QStringList{"G001x4", "G002x2", "G003x1"})); // G001: 1 from P001's set, 3 from P004's
    DeleteLineOf(QStringLiteral("P001"));
    EXPECT_EQ(GiftLines(), QStringList{"G001x3"}); // P004 still qualifies for its share
    DeleteLineOf(QStringLiteral("P004"));
    EXPECT_TRUE(GiftLines().isEmpty());
    EXPECT_TRUE(ui.done());
}

TEST_F(Gifts, ASaleWithGiftsAsTheCashierSeesIt)
{
    TScriptedUiHandler ui;
    for (int i = 0; i < 2; ++i) Scan(QStringLiteral("P001"));
    Scan(QStringLiteral("P002"));
    QTest::qWait(1);
    const QString shots = qEnvironmentVariable("DK_SHOTS");
    if (!shots.isEmpty()) form->grab().save(QDir(shots).filePath(QStringLiteral("sale_with_gifts.png")));
    EXPECT_EQ(GiftLines(), (QStringList{"G001x1", "G002x2", "G003x1"}));
    EXPECT_TRUE(ui.done());
}

TEST_F(Gifts, AGiftGivenByHandStaysApartFromTheSchemesGiftOfTheSameProduct)
{
    TScriptedUiHandler ui;
    Scan(QStringLiteral("G001"));
    // The cashier gives the one G001 away by hand: PageUp, "赠送(F3)".
    ui.onDialog("F_xsms", [](QDialog* d) { QTest::keyClick(d->focusWidget(), Qt::Key_F3); });
    QTest::keyClick(form->AdvEdit1, Qt::Key_PageUp);
    ASSERT_EQ(GiftLines(), QStringList{"G001x1"});
    for (int i = 0; i < 4; ++i) Scan(QStringLiteral("P001")); // two sets: the scheme gives G001 x2 on a line of its own
    EXPECT_EQ(GiftLines(), (QStringList{"G001x1", "G001x2", "G002x4", "G003x2"}));
    DeleteLineOf(QStringLiteral("P001"));
    DeleteLineOf(QStringLiteral("P001")); // one set left: only the scheme's line follows
    EXPECT_EQ(GiftLines(), (QStringList{"G001x1", "G001x1", "G002x2", "G003x1"}));
    DeleteLineOf(QStringLiteral("P001"));
    EXPECT_EQ(GiftLines(), QStringList{"G001x1"}); // the hand-given gift stays
    EXPECT_EQ(LineField(1, "spbz"), QStringLiteral("手工赠送"));
    EXPECT_TRUE(ui.done());
}

} // namespace
