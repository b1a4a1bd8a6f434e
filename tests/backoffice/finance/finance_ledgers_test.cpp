// The finance screens' statements over one seeded ledger on a real server: the eight sources of the
// account figures in their summary and journal, every line of the profit statement for all time, a
// month and a day (worked out by hand below) with the sums of their details, and the business
// history's filters.
#include "backoffice/masterdata/masterdata_fixture.h"
#include "backoffice/finance/money_accounts_seed.h"
#include "support/case_names.h"

#include "backoffice/finance/finance_sql.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "server/store/account_sets.h"
#include "server/store/database.h"
#include "support/test_server.h"

#include <array>
#include <functional>

using namespace backoffice_testing;

namespace {

// The ledger, in December 2026 unless said:
//   accounts   现金 opening 1000, 银行 opening 0
//   purchases  RK1 12-10 paid 300 from 现金; RK0 11-05 paid 50 from 银行; CT1 12-12 24 paid back into 现金
//   sales      CK1 12-10 due 250, discount 10, received 200 in 现金, cost 120
//              LS1 12-12 till sale 100: 30 stored value, 5 points, 65 cash; cost 60
//              XT1 12-12 return -40 paid back from 现金, cost -20; SK1 12-11 customer receipt 70 into 银行
//   movements  CR 12-11 deposit 500 into 银行; ZZ 12-12 100 from 现金 to 银行
//   records    expense 房租 80 from 现金 12-10; income 利息 15 into 银行 12-12
//   members    top-up 100 into 现金 12-11; counted service JC1 60 in 现金 12-12, JC2 40 from stored value
//   stock      overflow BY1 12-10 (5 x 2 + 3 x 1 = 13), BY0 11-20 (7); loss BS1 12-12 (4 x 3 = 12);
//              purchase return CT1 12-12 ((12 - 10) x 2 = 4)
//   cost       up 12-12 (10 - 8) x 5 = 10; down 12-10 (7 - 6) x 4 = 4
class FinanceLedgers : public MasterDataSession {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        // Some rows exist to catch a careless statement. JC2 names 现金 but has CzkFk 1, so the cash
        // account gains 60 and not 100. SK1 has null for stored value and points, yet its 70 must
        // reach 银行, which a plain subtraction of null would lose. LS1 has SS 100 but brings only
        // 100 - 30 - 5 = 65 in cash. The 10 in M_Yh_Money belongs to no expected figure.
        sql(std::string(kCashAndBankSql) +
            "insert into PJ_RK (id, Dj_zt, Date_Time, Settlement, SF, YF_je, SF_je, Provide_Name, Personnel_Name, sm) values "
            "('RK1', 1, '2026-12-10 09:00:00', '现金', 300, 500, 300, '宝宝乐', '张丽', '采购入库'),"
            "('RK0', 1, '2026-11-05 09:00:00', '银行', 50, 50, 50, '宝宝乐', '张丽', '采购入库'),"
            "('CT1', 2, '2026-12-12 14:00:00', '现金', -24, -24, -24, '宝宝乐', '张丽', '进货退货');"
            "insert into PJ_CK (id, Dj_zt, Date_Time, Settlement, SS, YS_je, SS_je, YH_je, XS_CB, FK_Czk, FK_JF, C_Name, sm) values "
            "('CK1', 1, '2026-12-10 10:00:00', '现金', 200, 250, 200, 10, 120, 0, 0, '王芳', '销售'),"
            "('LS1', 1, '2026-12-12 11:00:00', '现金', 100, 100, 100, 0, 60, 30, 5, '李娜', 'POS销售'),"
            "('XT1', 2, '2026-12-12 15:00:00', '现金', -40, -40, -40, 0, -20, 0, 0, '王芳', '销售退货'),"
            "('SK1', 3, '2026-12-11 10:00:00', '银行', 70, 0, 70, 0, 5, null, null, '王芳', '收款');"
            "insert into Xj_Yh_jl (mc, je, rq, jrrq, sm, T_ID) values "
            "('银行', 500, '2026-12-11', '2026-12-11 08:00:00', '银行入款', 'CR202612110001'),"
            "('现金', -100, '2026-12-12', '2026-12-12 08:00:00', '现金转出', 'ZZ202612120001'),"
            "('银行', 100, '2026-12-12', '2026-12-12 08:00:00', '银行转入', 'ZZ202612120001');"
            "insert into Fy_Sr_jl (mc, je, rq, Settlement, zt, Personnel_Name, jrrq) values "
            "('房租', 80, '2026-12-10', '现金', 0, '张丽', '2026-12-10 12:00:00'),"
            "('利息', 15, '2026-12-12', '银行', 1, '张丽', '2026-12-12 12:00:00');"
            "insert into M_Money (M_ID, M_DataTime, M_M_Money, M_Yh_Money, Settlement) values ('M1', '2026-12-11 09:30:00', 100, 10, '现金');"
            "insert into M_Jckjf (id, Date_Time, M_ID, Ysje, Ssje, Settlement, CzkFk) values "
            "('JC1', '2026-12-12 16:00:00', 'M1', 60, 60, '现金', 0), ('JC2', '2026-12-12 16:30:00', 'M1', 40, 40, '现金', 1);"
            "insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Dj, Sl, Cb, Date_Time, Personnel_Name, DW_Name, Chain_ID, InvoiceNO) values "
            "('BY1', 10, '商品报溢', 'P1', '主仓库', 5, 2, 4, '2026-12-10 13:00:00', '张丽', '', '01', ''),"
            "('BY1', 10, '商品报溢', 'P2', '主仓库', 3, 1, 2, '2026-12-10 13:00:00', '张丽', '', '01', ''),"
            "('BY0', 10, '商品报溢', 'P1', '主仓库', 7, 1, 4, '2026-11-20 13:00:00', '张丽', '', '01', ''),"
            "('BS1', 9, '商品报损', 'P1', '主仓库', 4, -3, 4, '2026-12-12 13:00:00', '李强', '', '01', ''),"
            "('CT1', 3, '进货退货', 'P1', '主仓库', 12, -2, 10, '2026-12-12 14:00:00', '张丽', '宝宝乐', '01', 'FP-77'),"
            "('RK1', 2, '采购入库', 'P1', '主仓库', 10, 50, 10, '2026-12-10 09:00:00', '张丽', '宝宝乐', '01', ''),"
            "('CK1', 4, '销售出库', 'P1', '二号仓', 25, -10, 10, '2026-12-10 10:00:00', '李强', '宝宝乐', '02', ''),"
            "('XT1', 5, '销售退货', 'P1', '主仓库', 20, 2, 10, '2026-12-12 15:00:00', '张丽', '王芳', '01', ''),"
            "('DB1', 7, '调拔出库', 'P1', '主仓库', 10, -1, 10, '2026-12-11 09:00:00', '张丽', '', '01', ''),"
            "('DB1', 8, '调拔入库', 'P1', '二号仓', 10, 1, 10, '2026-12-11 09:00:00', '张丽', '', '01', ''),"
            "('CF1', 11, '拆分出库', 'P1', '主仓库', 30, -1, 10, '2026-12-11 10:00:00', '张丽', '', '01', ''),"
            "('CF1', 12, '拆分入库', 'P2', '主仓库', 10, 3, 3, '2026-12-11 10:00:00', '张丽', '', '01', ''),"
            "('KB1', 13, '捆绑入库', 'P3', '主仓库', 40, 1, 20, '2026-12-11 11:00:00', '张丽', '', '01', ''),"
            "('KB1', 14, '捆绑出库', 'P1', '主仓库', 10, -4, 10, '2026-12-11 11:00:00', '张丽', '', '01', ''),"
            "('LS9', 4, 'POS销售', 'P1', '主仓库', 10, -1, 10, '2026-12-11 11:00:00', '张丽', '', '01', '');"
            "insert into CB_Change (P_ID, W_Name, Date_Time, y_cb, h_cb, sl) values "
            "('P1', '主仓库', '2026-12-12 17:00:00', 10, 8, 5), ('P2', '主仓库', '2026-12-10 17:00:00', 6, 7, 4);"
            "insert into CustomerBasic (C_ID, C_Name, C_Stop) values ('K9', '宝宝乐', 0);");
    }
    // The rows of a statement, each as its fields joined by ':', sorted.
    std::string rows(const QString& query, const QStringList& fields)
    {
        TClientDataSet cds;
        // The word "failed" keeps a statement that did not run apart from one that found nothing,
        // which gives an empty text.
        if (!Select_SQL(query, cds)) return "failed";
        QStringList out;
        for (cds.First(); !cds.Eof(); cds.Next()) {
            QStringList cells;
            for (const QString& f : fields) cells << cds.FieldByName(f).AsString();
            out << cells.join(QLatin1Char(':'));
        }
        // Sorting takes the statement's own row order out of the comparison, so these tests say
        // nothing about that order.
        out.sort();
        return out.join(QLatin1Char(' ')).toStdString();
    }
    // The words of an expected list in the order rows() gives them.
    static std::string sorted(const char* words)
    {
        // Words are split at blanks, so no expected field may contain one. Sorting with the same
        // QStringList order as rows() lets the case tables list their rows in any readable order.
        QStringList list = QString::fromUtf8(words).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        list.sort();
        return list.join(QLatin1Char(' ')).toStdString();
    }
    engine::Money sumOf(const QString& query, const char* field)
    {
        TClientDataSet cds;
        // ASSERT_TRUE cannot stand in a function that returns a value, so a failed query is
        // recorded here and the test goes on.
        EXPECT_TRUE(Select_SQL(query, cds));
        engine::Money sum;
        // Added as Money and not as double, so the comparison with a whole amount needs no
        // tolerance.
        for (cds.First(); !cds.Eof(); cds.Next()) sum += cds.FieldByName(QString::fromLatin1(field)).AsMoney();
        return sum;
    }
};

// --- the accounts ---------------------------------------------------------------------------------------

struct AccountCase {
    const char* what;
    QDate from, to;
    const char* account; // "" for every account
    const char* before;  // statements run first
    // Settlement:je for each account, the opening balance plus what moved in the range.
    const char* summary;
    const char* journal; // Settlement:sm:zje of every journal row
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the bytes of the struct.
void PrintTo(const AccountCase& c, std::ostream* os) { *os << c.what; }

class AccountSources : public FinanceLedgers, public ::testing::WithParamInterface<AccountCase> {};

// Summary and journal get the same range and account, and in each case the journal amounts of an
// account add up to its summary figure, the opening row included. A source added to one statement
// alone therefore breaks the pair.
TEST_P(AccountSources, SumAndListEverySourceOfTheAccounts)
{
    const AccountCase& c = GetParam();
    // Runs after SetUp has seeded the ledger, so it can delete or add to those rows; the next case
    // starts from a fresh seed.
    if (*c.before) sql(c.before);
    const QString account = QString::fromUtf8(c.account);
    EXPECT_EQ(rows(AccountSummarySql(c.from, c.to, account), {"Settlement", "je"}), sorted(c.summary));
    EXPECT_EQ(rows(AccountJournalSql(c.from, c.to, account), {"Settlement", "sm", "zje"}), sorted(c.journal));
}

// The same ten cash rows as in the first case below: asking for one account must drop the bank's
// rows without changing these.
constexpr const char* kDecemberCash = "现金:POS销售:65 现金:会员交费:100 现金:现金转出:-100 现金:期初建账:1000 现金:计次交费:60 "
                                      "现金:费用支出:-80 现金:采购入库:-300 现金:进货退货:24 现金:销售:200 现金:销售退货:-40";

// Cash in December is 1000 - 300 + 24 + 200 + 65 - 40 - 100 - 80 + 100 + 60 = 929, and the bank is
// 0 + 70 + 500 + 100 + 15 = 685. The whole year takes RK0's 50 off the bank, giving 635. On the
// 12th alone cash is 1000 + 65 - 100 + 60 + 24 - 40 = 1009: the opening balance counts whatever
// the range is, even in October, where nothing moved. The transfer takes 100 from one account and
// adds it to the other, so it cancels out over both.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccountSources,
    ::testing::Values(
        AccountCase{"december every source in range", QDate(2026, 12, 1), QDate(2026, 12, 31), "", "", "现金:929 银行:685",
                    "现金:POS销售:65 现金:会员交费:100 现金:现金转出:-100 现金:期初建账:1000 现金:计次交费:60 现金:费用支出:-80 "
                    "现金:采购入库:-300 现金:进货退货:24 现金:销售:200 现金:销售退货:-40 "
                    "银行:其它收入:15 银行:收款:70 银行:期初建账:0 银行:银行入款:500 银行:银行转入:100"},
        AccountCase{"the whole year takes the november payment too", QDate(2026, 1, 1), QDate(2026, 12, 31), "银行", "", "银行:635",
                    "银行:其它收入:15 银行:收款:70 银行:期初建账:0 银行:采购入库:-50 银行:银行入款:500 银行:银行转入:100"},
        AccountCase{"out of range leaves the opening balances alone", QDate(2026, 10, 1), QDate(2026, 10, 31), "", "",
                    "现金:1000 银行:0", "现金:期初建账:1000 银行:期初建账:0"},
        AccountCase{"one account shows only its own rows", QDate(2026, 12, 1), QDate(2026, 12, 31), "现金", "", "现金:929", kDecemberCash},
        AccountCase{"one day has the transfer's two legs", QDate(2026, 12, 12), QDate(2026, 12, 12), "", "", "现金:1009 银行:115",
                    "现金:POS销售:65 现金:期初建账:1000 现金:现金转出:-100 现金:计次交费:60 现金:进货退货:24 现金:销售退货:-40 银行:其它收入:15 "
                    "银行:期初建账:0 银行:银行转入:100"},
        AccountCase{"a deleted movement is gone from both", QDate(2026, 12, 11), QDate(2026, 12, 11), "银行",
                    "delete from Xj_Yh_jl where T_ID = 'CR202612110001'", "银行:70", "银行:收款:70 银行:期初建账:0"},
        AccountCase{"an account without any movement keeps its opening row", QDate(2026, 12, 1), QDate(2026, 12, 31), "支付宝",
                    "insert into Settlement (Settlement, S_Money) values ('支付宝', 12.5)", "支付宝:12.5", "支付宝:期初建账:12.5"}),
    testing_support::NamedBy<&AccountCase::what>());

// --- the profit statement -------------------------------------------------------------------------------

struct ProfitCase {
    const char* what;
    TProfitColumn column;
    // The month column takes the whole month around this date, the day column just the date
    // itself.
    QDate date;
    // A case that gives {} expects sixteen zeros, since the elements left out are
    // zero-initialised.
    std::array<int, 16> amounts; // lines 0 .. 15, whole yuan
};

void PrintTo(const ProfitCase& c, std::ostream* os) { *os << c.what; }

class ProfitLines : public FinanceLedgers, public ::testing::WithParamInterface<ProfitCase> {};

TEST_P(ProfitLines, EveryLineAndTotalAsWorkedOutByHand)
{
    const ProfitCase& c = GetParam();
    TClientDataSet sums;
    ASSERT_TRUE(Select_SQL(ProfitLeafSumsSql(c.column, c.date), sums));
    // One row must come back even for a day without documents, which the last case depends on.
    ASSERT_EQ(sums.RecordCount(), 1);
    engine::finance::ProfitAmounts leaves;
    // Read by position: the columns of the statement must stand in the order of the profit lines.
    for (int i = 0; i < 16; ++i) leaves[static_cast<std::size_t>(i)] = sums.Field(i).AsMoney();
    const engine::finance::ProfitAmounts amounts = engine::finance::completeProfit(leaves);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(amounts[static_cast<std::size_t>(i)], engine::Money::fromUnits(c.amounts[static_cast<std::size_t>(i)]))
            << engine::finance::profitLines()[static_cast<std::size_t>(i)].name;
}

// Sales income is due less discount less stored value: 240 for CK1, 70 for LS1 and -40 for XT1
// make 270, and the 5 points are not taken off. Sales cost is 120 + 60 - 20 = 160, without the 5
// on the receipt SK1. Member money is the top-up 100 plus JC1's 60. For all time, income is 270 +
// 34 + 15 + 160 = 479, expense 160 + 16 + 80 = 256 and profit 223. The month loses BY0's 7, so 472
// and 216.
INSTANTIATE_TEST_SUITE_P(
    Columns, ProfitLines,
    ::testing::Values(
        // 0 收入类, 1 销售收入, 2 商品类收入, 3 报溢, 4 调价收入, 5 退货差价, 6 其它收入, 7 会员充值,
        // 8 支出类, 9 销售成本, 10 商品类支出, 11 报损, 12 调价支出, 13 (none), 14 费用, 15 利润
        ProfitCase{"all time", TProfitColumn::AllTime, QDate(2026, 12, 12),
                   {479, 270, 34, 20, 10, 4, 15, 160, 256, 160, 16, 12, 4, 0, 80, 223}},
        ProfitCase{"the month leaves november out", TProfitColumn::Month, QDate(2026, 12, 12),
                   {472, 270, 27, 13, 10, 4, 15, 160, 256, 160, 16, 12, 4, 0, 80, 216}},
        ProfitCase{"one day", TProfitColumn::Day, QDate(2026, 12, 12), {119, 30, 14, 0, 10, 4, 15, 60, 52, 40, 12, 12, 0, 0, 0, 67}},
        ProfitCase{"a day of nothing", TProfitColumn::Day, QDate(2026, 12, 13), {}}),
    testing_support::NamedBy<&ProfitCase::what>());

TEST_F(FinanceLedgers, ExpensesBeyondIncomeMakeTheProfitNegative)
{
    // Nothing is seeded on the 13th, so this one expense is the whole statement of that day.
    sql("insert into Fy_Sr_jl (mc, je, rq, Settlement, zt) values ('装修', 1000.5, '2026-12-13', '现金', 0)");
    TClientDataSet sums;
    ASSERT_TRUE(Select_SQL(ProfitLeafSumsSql(TProfitColumn::Day, QDate(2026, 12, 13)), sums));
    engine::finance::ProfitAmounts leaves;
    for (int i = 0; i < 16; ++i) leaves[static_cast<std::size_t>(i)] = sums.Field(i).AsMoney();
    EXPECT_EQ(engine::finance::yuanText(engine::finance::completeProfit(leaves)[15]), "￥-1000.50");
}

struct LedgerDetailCase {
    const char* what;
    int line;
    QDate day;
    int sum; // the detail's footer, whole yuan
    // Rows as listed: BY1 has two stock lines but counts once, with 5 x 2 + 3 x 1 = 13.
    int rows;
};

void PrintTo(const LedgerDetailCase& c, std::ostream* os) { *os << c.what; }

class ProfitDetails : public FinanceLedgers, public ::testing::WithParamInterface<LedgerDetailCase> {};

TEST_P(ProfitDetails, SumToTheirLineExceptWhereTheLineSaysOtherwise)
{
    const LedgerDetailCase& c = GetParam();
    const QString query = ProfitDetailSql(c.line, c.day);
    // A line without a detail may give no statement at all, or one that finds nothing. The first
    // ends here, and only if the case expects no rows; an empty query for any other case goes on
    // and fails.
    if (c.rows == 0 && query.isEmpty()) return;
    TClientDataSet cds;
    ASSERT_TRUE(Select_SQL(query, cds));
    EXPECT_EQ(cds.RecordCount(), c.rows);
    // Runs the query a second time, on a data set of its own.
    EXPECT_EQ(sumOf(query, "je"), engine::Money::fromUnits(c.sum));
}

// On the 12th the income total lists LS1 100, XT1 -40, cost raised 10, return margin 4 and other
// income 15, together 89. The statement says 119 for that day: the detail has 30 of stored value
// more and 60 of member money less. The expense total agrees with its line: 60 - 20 + 12 = 52.
INSTANTIATE_TEST_SUITE_P(
    Lines, ProfitDetails,
    ::testing::Values(
        // The sales detail shows whole amounts: 30 more than its line, the stored-value part of LS1.
        LedgerDetailCase{"sales show the stored value part too", 1, QDate(2026, 12, 12), 60, 2},
        LedgerDetailCase{"an overflow document is one row", 3, QDate(2026, 12, 10), 13, 1},
        LedgerDetailCase{"cost raised times its quantity", 4, QDate(2026, 12, 12), 10, 1},
        LedgerDetailCase{"purchase return margin", 5, QDate(2026, 12, 12), 4, 1},
        LedgerDetailCase{"other income", 6, QDate(2026, 12, 12), 15, 1},
        LedgerDetailCase{"member top ups have no rows", 7, QDate(2026, 12, 12), 0, 0},
        LedgerDetailCase{"sales cost without receipts", 9, QDate(2026, 12, 12), 40, 2},
        LedgerDetailCase{"loss", 11, QDate(2026, 12, 12), 12, 1},
        LedgerDetailCase{"cost lowered times its quantity", 12, QDate(2026, 12, 10), 4, 1},
        LedgerDetailCase{"the line without a source has no rows", 13, QDate(2026, 12, 12), 0, 0},
        LedgerDetailCase{"expenses", 14, QDate(2026, 12, 10), 80, 1},
        LedgerDetailCase{"income total lists its leaves without the top ups", 0, QDate(2026, 12, 12), 89, 5},
        LedgerDetailCase{"goods income total", 2, QDate(2026, 12, 12), 14, 2},
        LedgerDetailCase{"expense total", 8, QDate(2026, 12, 12), 52, 3},
        LedgerDetailCase{"goods expense total", 10, QDate(2026, 12, 10), 4, 1},
        LedgerDetailCase{"the profit has no detail", 15, QDate(2026, 12, 12), 0, 0}),
    testing_support::NamedBy<&LedgerDetailCase::what>());

// --- the business history -------------------------------------------------------------------------------

struct HistoryCase {
    const char* what;
    // Changes the filters the test has already set, so a case names only what differs from the
    // whole month in both warehouses.
    std::function<void(THistoryFilters&)> filter;
    // Compared without sorted(), so the text itself must be in the order rows() produces.
    const char* rows; // id:zt:ys:ss:qkje, sorted
};

void PrintTo(const HistoryCase& c, std::ostream* os) { *os << c.what; }

class HistoryFilters : public FinanceLedgers, public ::testing::WithParamInterface<HistoryCase> {};

TEST_P(HistoryFilters, ListTheDocumentsTheFiltersLeave)
{
    THistoryFilters f;
    f.from = QDate(2026, 12, 1);
    f.to = QDate(2026, 12, 31);
    // A ready list of quoted names in SQL form, unlike the single names the other filters take.
    f.warehouseList = QStringLiteral("'主仓库','二号仓'");
    // Called after the defaults, which lets a case replace the dates or the warehouse list.
    GetParam().filter(f);
    // A filter text that broke the statement would not pass as an empty list here, because rows()
    // answers "failed" when Select_SQL does.
    EXPECT_EQ(rows(BusinessHistorySql(f), {"id", "zt", "ys", "ss", "qkje"}), GetParam().rows);
}

// Purchases and sales take their amounts from the ledgers, and qkje is what stays unpaid: CK1 250
// - 200 - 10 = 40, RK1 500 - 300 = 200. The kinds from 7 up have price times quantity without its
// sign, such as BS1 with 4 x 3 = 12. One document gives one row per kind, so BY1's two lines are
// one row and DB1 has two.
constexpr const char* kEveryDocument = "BS1:9:12:12:0 BY1:10:13:13:0 CF1:11:30:30:0 CF1:12:30:30:0 CK1:4:250:200:40 CT1:3:-24:-24:0 "
                                       "DB1:7:10:10:0 DB1:8:10:10:0 KB1:13:40:40:0 KB1:14:40:40:0 RK1:2:500:300:200 XT1:5:-40:-40:0";

// The type filter has its own numbers, not the movement kinds: 3 finds kind 4, 5 finds 7 and 8,
// and 8 finds 11 and 12. The list follows stock movements, so SK1 and LS1, which have none, never
// appear. The partner is given with blanks around it and still finds CK1 by the name on its
// movement, although the sales ledger has 王芳. FP-7 finds the invoice FP-77, so part of a number is
// enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryFilters,
    ::testing::Values(
        // LS9 has no sales-ledger row: kinds 1 to 6 come only with their ledger's row.
        HistoryCase{"every document of the month", [](THistoryFilters&) {}, kEveryDocument},
        HistoryCase{"a split is both its kinds", [](THistoryFilters& f) { f.type = 8; }, "CF1:11:30:30:0 CF1:12:30:30:0"},
        HistoryCase{"transfers", [](THistoryFilters& f) { f.type = 5; }, "DB1:7:10:10:0 DB1:8:10:10:0"},
        HistoryCase{"sales", [](THistoryFilters& f) { f.type = 3; }, "CK1:4:250:200:40"},
        HistoryCase{"a counterpart shared by a supplier and a customer", [](THistoryFilters& f) { f.partner = QStringLiteral(" 宝宝乐 "); },
                    "CK1:4:250:200:40 CT1:3:-24:-24:0 RK1:2:500:300:200"},
        HistoryCase{"a number or an invoice", [](THistoryFilters& f) { f.number = QStringLiteral("FP-7"); }, "CT1:3:-24:-24:0"},
        HistoryCase{"a quote in the number is only text", [](THistoryFilters& f) { f.number = QStringLiteral("' or '1'='1"); }, ""},
        HistoryCase{"one warehouse", [](THistoryFilters& f) { f.warehouse = QStringLiteral("二号仓"); }, "CK1:4:250:200:40 DB1:8:10:10:0"},
        HistoryCase{"an operator without warehouses", [](THistoryFilters& f) { f.warehouseList = QStringLiteral("'无'"); }, ""},
        HistoryCase{"one employee", [](THistoryFilters& f) { f.clerk = QStringLiteral("李强"); }, "BS1:9:12:12:0 CK1:4:250:200:40"},
        HistoryCase{"one branch", [](THistoryFilters& f) { f.chainId = QStringLiteral("02"); }, "CK1:4:250:200:40"},
        HistoryCase{"one day", [](THistoryFilters& f) { f.from = f.to = QDate(2026, 12, 12); },
                    "BS1:9:12:12:0 CT1:3:-24:-24:0 XT1:5:-40:-40:0"}),
    testing_support::NamedBy<&HistoryCase::what>());

TEST(HistoryPrintKinds, EachListedKindOpensItsDocumentAndOthersNothing)
{
    // Both halves of a transfer open the same document, as do kinds 1 and 2; an empty prefix means
    // there is none to open.
    const std::pair<int, const char*> kinds[] = {{1, "RK"}, {2, "RK"}, {3, "CT"}, {4, "CK"}, {5, "XT"}, {6, ""}, {7, "DB"},
                                                 {8, "DB"}, {9, "BS"}, {10, "BY"}, {11, ""}, {12, ""}, {13, ""}, {14, ""}};
    for (const auto& [kind, prefix] : kinds) EXPECT_EQ(engine::finance::historyPrintKind(kind), prefix) << kind;
}

// The two big ledgers of the account summary are read per account from an index alone, for all time
// as for a day, on a new account set (no statistics) as once SQLite has them.
TEST(AccountSummaryPlan, ReadsTheSalesAndPurchaseLedgersPerAccountFromTheirIndexAlone)
{
    // A server of its own without the seeded ledger, because the plan is asked for and not the
    // rows.
    testing_support::TestServer server;
    // The pass without statistics must come first: analyze stores them in the database, where they
    // stay for the passes after it.
    for (bool analyzed : {false, true})
        for (const auto& [from, to] : {std::pair{QDate(2000, 1, 1), QDate(2026, 12, 31)}, std::pair{QDate(2026, 12, 1), QDate(2026, 12, 1)}})
            server.app().accounts().find("shop")->write([&](server::store::Database& db) {
                if (analyzed) db.exec("analyze");
                // With this prefix SQLite describes how it would run the statement instead of
                // running it.
                server::store::Statement st(db.handle(), "explain query plan " + AccountSummarySql(from, to, QString()).toStdString());
                // Column 3 of a plan row is its description; the line break added after it marks
                // where each one ends.
                std::string plan;
                while (st.step()) plan += st.text(3) + "\n";
                for (const char* index : {"COVERING INDEX PJ_CK_by_account_day", "COVERING INDEX PJ_RK_by_account_day"})
                    EXPECT_NE(plan.find(index), std::string::npos) << index << (analyzed ? " analyzed " : " ") << from.toString().toStdString() << "\n"
                                                                  << plan;
                // The line break limits this to a scan of the bare table, as a scan through an
                // index has more text after the table name.
                EXPECT_EQ(plan.find("SCAN PJ_CK\n"), std::string::npos) << plan;
            });
}

} // namespace
