// The expiry query against the real server with an injected today: batches expiring today, tomorrow
// and later, with 0 days, without an expiry date, used up, of a kind that is no batch, in another
// warehouse; the days kept in SysSetup.ini.
#include "backoffice/stock/stock_screen_fixture.h"

#include "backoffice/stock/f_kc_yxq.h"
#include "common/settings/ini_file.h"

#include <QRadioButton>
#include <QSpinBox>

namespace {

using backoffice_testing::StockScreenSession;

// Gives each test the same seven movements and a fixed date, so the expected ids follow from the
// expiry dates below.
class ExpiryQuery : public StockScreenSession<TF_KC_Yxq> {
public:
    void SetUp() override
    {
        StockScreenSession<TF_KC_Yxq>::SetUp();
        // The arguments are id, kind, product, signed quantity moved, movement date, warehouse,
        // expiry date and the quantity left of the batch.
        movement("TODAY", 2, "P1", 5, "2026-01-01", "主仓库", "2026-06-10", 5);
        movement("TOMORROW", 5, "P1", -2, "2026-01-02", "主仓库", "2026-06-11", 2);
        movement("INFIVE", 8, "P2", 3, "2026-01-03", "分仓库", "2026-06-15", 1);
        movement("PAST", 1, "P2", 4, "2026-01-04", "主仓库", "2026-05-01", 4);
        // USEDUP and BUNDLE expire on the same day as TOMORROW, so the window alone would let them
        // in; only the zero rest and kind 13 keep them out.
        movement("USEDUP", 2, "P1", 5, "2026-01-05", "主仓库", "2026-06-11", 0);
        movement("NOEXPIRY", 2, "P1", 5, "2026-01-06", "主仓库", "", 5);
        movement("BUNDLE", 13, "P1", 1, "2026-01-07", "主仓库", "2026-06-11", 1);
        // Without a fixed date the window would move with the real day and the expected lists
        // would no longer hold.
        form->Today = QDate(2026, 6, 10);
    }
};

struct ExpiryCase {
    std::string what;
    bool expired;
    int days;
    const char* warehouse;
    QStringList ids;
};

class ExpiryBoundaries : public ExpiryQuery, public ::testing::WithParamInterface<ExpiryCase> {};

TEST_P(ExpiryBoundaries, ListTheBatchesInStockOfTheWindow)
{
    const ExpiryCase& c = GetParam();
    form->AdvEdit1->setValue(c.days);
    {
        // Choosing the warehouse raises no signal while this lives, so the rows read below come
        // from the click after the block.
        const QSignalBlocker quiet(form->AdvComboBox1);
        choose(form->AdvComboBox1, QString::fromUtf8(c.warehouse));
    }
    if (c.expired) form->RadioButton2->click(); // queries at once
    else form->QueryButton->click();
    EXPECT_EQ(column(form->CDS_Yxq, "id"), c.ids);
}

// With today at 10 June, n days cover 11 June to 10 June plus n: 5 reaches INFIVE on the 15th, 4
// ends on the 14th. Today itself counts as expired, and the 30 days given there widen nothing.
INSTANTIATE_TEST_SUITE_P(
    Windows, ExpiryBoundaries,
    ::testing::Values(ExpiryCase{"zero days lists nothing", false, 0, "所有仓库", {}},
                      ExpiryCase{"one day lists tomorrow", false, 1, "所有仓库", {"TOMORROW"}},
                      ExpiryCase{"five days reach the fifteenth", false, 5, "所有仓库", {"TOMORROW", "INFIVE"}},
                      ExpiryCase{"four days stop before it", false, 4, "所有仓库", {"TOMORROW"}},
                      ExpiryCase{"one warehouse", false, 5, "主仓库", {"TOMORROW"}},
                      ExpiryCase{"expired includes today", true, 30, "所有仓库", {"PAST", "TODAY"}},
                      ExpiryCase{"expired in one warehouse", true, 0, "分仓库", {}}),
    testing_support::NamedBy<&ExpiryCase::what>());

// A batch of 48 of which 2 were sold shows the 46 left; a return's batch the 2 that came back.
TEST_F(ExpiryQuery, TheQuantityIsWhatIsLeftOfTheBatch)
{
    movement("PART", 2, "P2", 48, "2026-01-08", "主仓库", "2026-06-12", 46);
    form->AdvEdit1->setValue(2);
    form->AdvEdit1->setFocus();
    QTest::keyClick(form->AdvEdit1, Qt::Key_Return);
    ASSERT_EQ(column(form->CDS_Yxq, "id"), (QStringList{"TOMORROW", "PART"}));
    // Reads the first row, TOMORROW: its movement was -2, yet the figure is the 2 left, not the
    // signed quantity.
    EXPECT_EQ(form->CDS_Yxq.FieldByName(QStringLiteral("Unit_SL")).AsFloat(), 2);
    form->CDS_Yxq.Next();
    EXPECT_EQ(form->CDS_Yxq.FieldByName(QStringLiteral("Unit_SL")).AsFloat(), 46);
}

TEST_F(ExpiryQuery, KeepsTheDaysAndDisablesThemForExpiredGoods)
{
    EXPECT_TRUE(form->CDS_Yxq.IsEmpty()) << "no query when the screen opens";
    form->AdvEdit1->setValue(7);
    // The new value is in the ini file as soon as it changes, with no query or closing in between.
    EXPECT_EQ(SysSetupIni().ReadInteger(QStringLiteral("F_KC_Yxq"), QStringLiteral("AdvEdit1"), 0), 7);
    remake();
    EXPECT_EQ(form->AdvEdit1->value(), 7);
    // The remade form does not carry the date set in SetUp, so it is set again before the query.
    form->Today = QDate(2026, 6, 10);
    form->RadioButton2->click();
    EXPECT_FALSE(form->AdvEdit1->isEnabled());
    EXPECT_EQ(column(form->CDS_Yxq, "id"), (QStringList{"PAST", "TODAY"}));
    form->RadioButton1->click();
    EXPECT_TRUE(form->AdvEdit1->isEnabled());
    form->grab().save(QStringLiteral("/tmp/stock-shots/expiry.png"));
    // The receipt's batch opens its template; the transfer's has none here.
    receiptHeader("TODAY");
    // Records count from one, so 2 is TODAY in the list PAST, TODAY.
    form->CDS_Yxq.SetRecNo(2);
    QTest::keyClick(form.get(), Qt::Key_F4);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].base, QStringLiteral("rkd"));
}

} // namespace
