// The member consumption statistics over a seeded ledger against a real server: which ledger rows
// count (member till lines of the days, of any kind), the detail's amounts and the per-member sums,
// the member and product filters, and the screen queried by its own controls.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/members/statistics/f_memberxf.h"
#include "common/grid/db_grid_eh.h"
#include "support/case_names.h"

#include <QDateEdit>
#include <QTabWidget>

using namespace backoffice_testing;

namespace {

// Checks the two consumption queries directly and then through the screen, over one small seeded
// ledger. The parameterized cases build the detail and summary SQL from the same filters and
// compare ids, amounts and per-member sums as joined text. A separate test pins the summary's
// query plan to one index, and the last one types into the screen's boxes and counts the rows on
// both pages. The expected figures all derive from the seeded lines, so a change there shifts the
// numbers in the cases too.
class MemberConsumption : public MasterDataSession {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        // An amount is Dj * Sl * dzl and a cost is Cb * Sl. The two LS001 lines are one second
        // apart, which fixes their order in a newest-first list. LS004 at 23:59:59 and LS005 on
        // the evening before the first day test the edges of the range, while LS003 carries a date
        // without a time on the last day.
        sql("insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_TM) values "
            "('P1', '奶粉', 'nf', '罐', '690001'), ('P2', '尿裤', 'nk', '包', '690002');"
            "insert into StockChange (id, Zt, P_ID, T_P_Unit, DW_ID, DW_Name, InvoiceNO, Dj, Sl, dzl, Cb, Date_Time) values "
            // member 1001: two lines of one sale, a return of one can, a stock movement under an LS number
            "('LS001', 4, 'P1', '罐', '1001', '周小丫', '13900000001', 10, 2, 0.9, 6, '2026-12-05 10:00:00'),"
            "('LS001', 4, 'P2', '包', '1001', '周小丫', '13900000001', 20, 1, 1, 12, '2026-12-05 10:00:01'),"
            "('LS002', 5, 'P1', '罐', '1001', '周小丫', '13900000001', 10, -1, 0.9, 6, '2026-12-06 09:00:00'),"
            "('LS003', 11, 'P2', '包', '1001', '周小丫', '', 20, 1, 1, 12, '2026-12-31'),"
            // member 1002 on the last day, and before the range
            "('LS004', 4, 'P2', '包', '1002', '王芳', '13900000002', 20, 3, 0.8, 12, '2026-12-20 23:59:59'),"
            "('LS005', 4, 'P2', '包', '1002', '王芳', '13900000002', 20, 9, 1, 12, '2026-11-30 23:59:59'),"
            // a walk-in till sale, and a back-office sale to a member-like partner
            "('LS006', 4, 'P1', '罐', '', '', '', 10, 4, 1, 6, '2026-12-07'),"
            "('XS001', 4, 'P1', '罐', '1001', '周小丫', '', 10, 7, 1, 6, '2026-12-07')");
    }
    // Joins one column in dataset order, so the comparison covers order as well as values. Numbers
    // go through QString::number, whose six significant digits hide floating-point noise: 20 * 3 *
    // 0.8 reads as 48. An empty dataset gives an empty string. The cursor ends past the last row.
    static QString Column(TClientDataSet& cds, const char* field)
    {
        QStringList out;
        for (cds.First(); !cds.Eof(); cds.Next()) {
            const TField f = cds.FieldByName(QString::fromLatin1(field));
            out << (f.DataType() == engine::FieldType::String ? f.AsString() : QString::number(f.AsFloat()));
        }
        return out.join(QLatin1Char(','));
    }
};

// One filter pair with the results expected from both queries. An empty member or product text
// sets no condition.
struct ConsumptionCase {
    const char* what;
    const char* member;
    const char* product;
    const char* detailIds;     // newest first
    const char* detailAmounts; // zje
    const char* members;       // summary DW_ID, ordered
    const char* sums;          // per member "xssl/xsje/xscb/lr"
};

class ConsumptionQueries : public MemberConsumption, public ::testing::WithParamInterface<ConsumptionCase> {};

TEST_P(ConsumptionQueries, ListTheMemberLinesAndSumThemPerMember)
{
    const ConsumptionCase& c = GetParam();
    // Both days are inclusive: LS003 on the 31st has to be listed.
    const TMemberConsumptionFilters f{QDate(2026, 12, 1), QDate(2026, 12, 31), QString::fromUtf8(c.member), QString::fromUtf8(c.product)};
    TClientDataSet detail, summary;
    ASSERT_TRUE(Select_SQL(MemberConsumptionDetailSql(f), detail));
    // The order is appended here, so the summary SQL must end where an "order by" can still
    // follow.
    ASSERT_TRUE(Select_SQL(MemberConsumptionSummarySql(f) + QStringLiteral(" order by StockChange.DW_ID"), summary));
    EXPECT_EQ(Column(detail, "id"), QString::fromUtf8(c.detailIds));
    EXPECT_EQ(Column(detail, "zje"), QString::fromUtf8(c.detailAmounts));
    EXPECT_EQ(Column(summary, "DW_ID"), QString::fromUtf8(c.members));
    QStringList sums;
    for (summary.First(); !summary.Eof(); summary.Next()) {
        auto n = [&](const char* field) { return QString::number(summary.FieldByName(QString::fromLatin1(field)).AsFloat()); };
        sums << n("xssl") + '/' + n("xsje") + '/' + n("xscb") + '/' + n("lr");
    }
    // With no rows the list joins to an empty string, which is what the quote case expects. That
    // case also has to get past the two asserts above, so a quote must not break the SQL.
    EXPECT_EQ(sums.join(QLatin1Char(',')), QString::fromUtf8(c.sums));
}

// Member 1001 adds up to 2 + 1 - 1 + 1 = 3 pieces, 18 + 20 - 9 + 20 = 49 in sales and 12 + 12 - 6
// + 12 = 30 in cost, leaving 19. The return counts negatively in all of them. Member 1002 has
// LS004 alone: 48 less 36 is 12. The product text leaves these sums untouched. Test names are
// built from the first field, so keep those texts distinct.
INSTANTIATE_TEST_SUITE_P(
    Filters, ConsumptionQueries,
    ::testing::Values(
        ConsumptionCase{"every member", "", "", "LS003,LS004,LS002,LS001,LS001", "20,48,-9,20,18", "1001,1002", "3/49/30/19,3/48/36/12"},
        ConsumptionCase{"a member by name", "王", "", "LS004", "48", "1002", "3/48/36/12"},
        ConsumptionCase{"a member by number", "1001", "", "LS003,LS002,LS001,LS001", "20,-9,20,18", "1001", "3/49/30/19"},
        ConsumptionCase{"a product by code narrows only the detail", "", "P1", "LS002,LS001", "-9,18", "1001,1002",
                        "3/49/30/19,3/48/36/12"},
        ConsumptionCase{"a product by barcode", "", "690002", "LS003,LS004,LS001", "20,48,20", "1001,1002", "3/49/30/19,3/48/36/12"},
        ConsumptionCase{"a product by short name", "", "nf", "LS002,LS001", "-9,18", "1001,1002", "3/49/30/19,3/48/36/12"},
        ConsumptionCase{"a document number", "", "LS004", "LS004", "48", "1001,1002", "3/49/30/19,3/48/36/12"},
        ConsumptionCase{"a quote in the member text", "周'", "", "", "", "", ""}),
    testing_support::NamedBy<&ConsumptionCase::what>());

TEST_F(MemberConsumption, TheSummaryReadsTheDaysFromTheMemberTillLinesIndexAlone)
{
    std::string plan;
    shop().write([&](server::store::Database& db) {
        // Gathers table statistics first, so the planner chooses the index with them at hand.
        db.exec("analyze");
        const TMemberConsumptionFilters month{QDate(2026, 3, 1), QDate(2026, 3, 31), QStringLiteral("周"), QString()};
        // The statement is only explained, not run, so it does not matter that March has no seeded
        // rows. Column 3 of SQLite's plan output holds the readable step.
        server::store::Statement st(db.handle(), "explain query plan " + MemberConsumptionSummarySql(month).toStdString());
        while (st.step()) plan += st.text(3) + "\n";
    });
    // "Covering" means the StockChange rows themselves are never fetched. Using a column of that
    // table which the index lacks, in the sums or in the member filter, would fail here.
    EXPECT_NE(plan.find("SEARCH StockChange USING COVERING INDEX StockChange_member_till_days"), std::string::npos) << plan;
}

TEST_F(MemberConsumption, TheScreenQueriesBothPagesFromItsBoxesAndExportsTheActivePage)
{
    TF_MemberXF screen;
    screen.resize(1200, 700);
    screen.show();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(screen.DateTimePicker1->date(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(screen.RzPageControl1->tabText(0), QStringLiteral("会员消费明细"));
    EXPECT_EQ(screen.RzPageControl1->tabText(1), QStringLiteral("会员消费汇总"));
    screen.DateTimePicker1->setDate(QDate(2026, 12, 1));
    screen.DateTimePicker2->setDate(QDate(2026, 12, 31));
    screen.Edit1->setFocus();
    TypeText(screen.Edit1, QStringLiteral("周"));
    QTest::keyClick(screen.Edit1, Qt::Key_Return);
    // 周 matches the name on the four till lines of member 1001; XS001 bears the same name but is
    // no till line.
    EXPECT_EQ(screen.CDS_Mx.RecordCount(), 4);
    EXPECT_EQ(screen.CDS_Hz.RecordCount(), 1);
    TypeText(screen.TextBox, QStringLiteral("尿裤"));
    QTest::keyClick(screen.TextBox, Qt::Key_Return);
    // The member text still applies, so the lines left are the 尿裤 ones of LS001 and LS003.
    EXPECT_EQ(screen.CDS_Mx.RecordCount(), 2);
    EXPECT_EQ(screen.CDS_Hz.RecordCount(), 1);
    // Still the profit over all products, 49 - 30. Had the product text reached the summary, it
    // would be 40 - 24 = 16.
    EXPECT_EQ(screen.CDS_Hz.FieldByName(QStringLiteral("lr")).AsFloat(), 19);
    // Cost and profit are shown to whoever may open the screen.
    EXPECT_GE(screen.DBGridEh2->ColumnOfField(QStringLiteral("xscb")), 0);
    EXPECT_GE(screen.DBGridEh2->ColumnOfField(QStringLiteral("lr")), 0);
    // The page is switched before F3 is pressed, so that the summary grid is the active one when
    // the dialog opens.
    screen.RzPageControl1->setCurrentIndex(1);
    EXPECT_EQ(screen.MainGrid(1), screen.DBGridEh2);
    TScriptedUiHandler ui;
    ui.onDialog("PrintDBGridEh1");
    QTest::keyClick(screen.DBGridEh2, Qt::Key_F3);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
}

} // namespace
