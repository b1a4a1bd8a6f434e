// The document print routines and their loaders: the variables and bound rows each hands to its
// template (seen through the test sink, not pixels), the loaders against a real server, the faults
// mended (missing template, unknown number, a deleted supplier), and the preview's exports.
#include "report_test_data.h"
#include "shop_connection.h"

#include "common/lists/upper_money.h"
#include "common/print/document_print.h"
#include "common/print/report_job.h"
#include "common/ui/controls.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QScreen>

#include <functional>

using namespace report_test;

namespace {

// What one print call handed over, copied out as plain values so that a test can examine it after
// the routine has returned.
struct TSeen {
    QString base;            // the template's base name
    QHash<QString, QString> variables;
    // Rows are kept as text, in the order in which the data set delivers them.
    std::map<QString, std::vector<QStringList>> rows;   // source -> rows of P_ID, sl, zje
    bool preview = false;
};

// Fixture for the print tests. It gives them a report folder of their own, a fixed company and a
// sink that records jobs in `seen` instead of showing or printing them. Tests that need the real
// preview or printer path clear the sink first.
class DocumentPrint : public ShopConnection {
protected:
    void SetUp() override
    {
        // The base part comes up first here and goes down last in TearDown, so the additions of
        // this fixture live inside its lifetime.
        ShopConnection::SetUp();
        // The folder has to exist before the copies, since QFile::copy does not create
        // directories.
        QDir().mkpath(QString::fromStdString(programFolder.str()) + QStringLiteral("/report"));
        // The templates are copied, so a test can delete one to provoke the missing-template
        // message without touching the shipped set.
        for (const TDocumentTemplate& t : DocumentTemplates()) {
            const QString name = QString::fromLatin1(t.baseName) + QStringLiteral(".dkr");
            QFile::copy(ShippedReportFolder() + QLatin1Char('/') + name, ReportFolder() + QLatin1Char('/') + name);
        }
        // A print routine reads the company through this function. The fixed values let the tests
        // expect exact texts, such as 澜岳母婴 for 单位名称.
        ReportCompanySource() = [] {
            return TReportCompany{QStringLiteral("澜岳母婴"), QStringLiteral("中山北路1号"), QStringLiteral("210009"),
                                  QStringLiteral("025-1"), QStringLiteral("025-2"), QStringLiteral("www.example.cn")};
        };
        // The function captures this fixture object, so TearDown has to take it out again: the
        // next test runs with a new object.
        SetReportSinkForTests([this](const TReportJob& job, const TReportTemplate&) {
            TSeen s;
            s.base = QFileInfo(job.templateFile).completeBaseName();
            s.variables = job.data.variables;
            s.preview = job.showPreview;
            for (const auto& [name, set] : job.data.sources) {
                auto& rows = s.rows[name];
                // Reading the rows moves the cursor of the job's data set to its end, so the rows
                // are taken once and stored.
                for (set->First(); !set->Eof(); set->Next()) {
                    QStringList row;
                    // A source may lack one of the three fields. An empty text then holds its
                    // place, so a recorded row has three entries and the positions stay
                    // comparable.
                    for (const char* f : {"P_ID", "sl", "zje"})
                        row << (set->HasField(QLatin1String(f)) ? set->FieldByName(QLatin1String(f)).AsString() : QString());
                    rows.push_back(row);
                }
            }
            seen.push_back(s);
        });
    }
    void TearDown() override
    {
        // The sink and the company source are global and outlive the test, so both go back to
        // neutral values for the tests that follow.
        SetReportSinkForTests({});
        ReportCompanySource() = [] { return TReportCompany{}; };
        ShopConnection::TearDown();
    }

    // One stored sale-side document with two lines.
    void storeSale(const QString& id, double sign, double balance)
    {
        sql(QStringLiteral("insert into CustomerBasic (C_id, C_Name, C_Linkman, C_Tel, C_Address, C_Money) values "
                           "('K01', '宝宝乐商行', '王晓明', '139', '中山北路100号', %1);"
                           "insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name, W_Name, InvoiceNO, YS_je, SS_je, YH_je, yfk_je, "
                           "Personnel_Name, Settlement, bz, U_Name, ck_jrrq) values ('%2', 1, '2026-12-15 09:30:00', 'K01', "
                           "'宝宝乐商行', '总店仓库', 'FP1', %3, %4, %5, 0, '李娜', '现金', '备注', 'admin', '2026-12-15 09:31:00');")
                .arg(balance)
                .arg(id)
                .arg(sign * 100)
                .arg(sign * 60)
                .arg(sign * 5)
                .toStdString());
        storeLines(id, sign, 0);
    }
    // Writes two lines whose amounts are price times discount times quantity: 12.5 x 1 x 2 = 25
    // and 10 x 0.9 x 3 = 27 for sign 1. `extra` raises the quantity of P2. The products are
    // inserted with "or ignore", so the helper can run twice in one test. The two %1 marks are
    // both filled by the single arg(id).
    void storeLines(const QString& id, double sign, int extra)
    {
        sql(QStringLiteral("insert or ignore into PartBasic (P_ID, P_Name, P_Type) values ('P1', '奶粉一段', '900g'), ('P2', '纸尿裤', 'L');"
                           "insert into StockChange (id, Zt, P_ID, W_Name, Dj, dzl, Sl, T_P_Unit, Date_Time, U_Name, Personnel_Name, "
                           "InvoiceNO, Ztsm) values ('%1', 4, 'P1', '总店仓库', 12.5, 1, %2, '罐', '2026-12-15 09:30:00', 'admin', "
                           "'李娜', 'FP1', ''), ('%1', 4, 'P2', '总店仓库', 10, 0.9, %3, '包', '2026-12-15 09:30:00', 'admin', "
                           "'李娜', 'FP1', '');")
                .arg(id)
                .arg(sign * 2)
                .arg(sign * (3 + extra))
                .toStdString());
    }

    std::vector<TSeen> seen;
};

// A line table of `count` rows that lives until the end of the test.
const TClientDataSet& Lines(int count)
{
    // The vector holds pointers, so a reference returned earlier stays valid when the vector
    // grows. The exchange test relies on this when it keeps two tables at once.
    static std::vector<std::unique_ptr<TClientDataSet>> kept;
    kept.push_back(std::make_unique<TClientDataSet>());
    FillLines(*kept.back(), count);
    return *kept.back();
}

} // namespace

// Each routine sets its own kind's variables, from the named fields, money as the shortest text.
TEST_F(DocumentPrint, EachRoutineSetsItsKindsVariables)
{
    // One purchase-side and one sale-side header serve all six cases. The same field can then be
    // seen under different names: yfje is 应付金额 on a receipt (rkd) but 应收金额 on a return (thd).
    TPrintrk rk;
    rk.ghsmc = QStringLiteral("供货商甲");
    rk.ckmc = QStringLiteral("一号仓");
    // Whole and fractional amounts are mixed to show the short form: 12.5 prints as "12.5", 100 as
    // "100" without decimals, and an amount left unset as "0".
    rk.yfje = TMoney::fromDouble(12.5);
    rk.sfje = TMoney::fromUnits(100);
    rk.dhje = TMoney::fromDouble(88.8);
    rk.ghsqk = QStringLiteral("我方欠款：3.00");
    rk.djid = QStringLiteral("RK1");
    TPrintck ck;
    ck.khmc = QStringLiteral("客户乙");
    ck.ckmc = QStringLiteral("二号仓");
    ck.yfje = TMoney::fromDouble(12.5);
    ck.sfje = TMoney::fromUnits(100);
    ck.ydje = TMoney::fromDouble(0.5);
    ck.khqk = QStringLiteral("客户预付：12.50");
    const TClientDataSet& lines = Lines(3);
    // `expected` holds variables with their exact text, `absent` those that belong to another kind
    // of document and must not be set at all.
    struct TCase {
        std::function<void()> print;
        const char* base;
        std::vector<std::pair<const char*, const char*>> expected;
        std::vector<const char*> absent;
    };
    // The lambdas refer to rk, ck and lines by reference, so these have to outlive the loop below.
    const std::vector<TCase> cases = {
        {[&] { Print_Cgjh(rk, lines, true); }, "rkd",
         {{"供货商", "供货商甲"}, {"收货仓库", "一号仓"}, {"应付金额", "12.5"}, {"实付金额", "100"}, {"供货商欠款", "我方欠款：3.00"},
          {"优惠金额", "0"}, {"单号", "RK1"}, {"单位名称", "澜岳母婴"}, {"网址", "www.example.cn"}},
         {"应收金额", "订货金额", "客户", "出货仓库"}},
        {[&] { Print_Cgth(rk, lines, true); }, "thd", {{"应收金额", "12.5"}, {"实收金额", "100"}, {"收货仓库", "一号仓"}}, {"应付金额"}},
        {[&] { Print_Cgdd(rk, lines, true); }, "cgdd", {{"订货金额", "88.8"}, {"预付订金", "0"}}, {"应付金额", "优惠金额", "发票号"}},
        {[&] { Print_Xsck(ck, lines, true); }, "xsd",
         {{"客户", "客户乙"}, {"出货仓库", "二号仓"}, {"应收金额", "12.5"}, {"客户欠款", "客户预付：12.50"}},
         {"收货仓库", "供货商", "应付金额"}},
        {[&] { Print_Xsth(ck, lines, true); }, "xsthd", {{"收货仓库", "二号仓"}, {"应付金额", "12.5"}, {"实付金额", "100"}},
         {"出货仓库", "应收金额"}},
        {[&] { Print_Xsdd(ck, lines, true); }, "xsdd", {{"出货仓库", "二号仓"}, {"预付订金", "0.5"}}, {"优惠金额", "收货仓库"}},
    };
    for (const TCase& c : cases) {
        // The records of the previous case are dropped, so the size check proves that this call
        // printed exactly once.
        seen.clear();
        c.print();
        ASSERT_EQ(seen.size(), 1u) << c.base;
        const TSeen& s = seen.front();
        EXPECT_EQ(s.base.toStdString(), c.base);
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(s.variables.value(QString::fromUtf8(name)).toStdString(), value) << c.base << " " << name;
        // Asks contains() because value() gives an empty text for an unknown name, which would not
        // tell a missing variable from an empty one.
        for (const char* name : c.absent) EXPECT_FALSE(s.variables.contains(QString::fromUtf8(name))) << c.base << " " << name;
        EXPECT_EQ(s.rows.at(QStringLiteral("DataSet1")).size(), 3u);
        EXPECT_TRUE(s.preview);
    }
}

TEST_F(DocumentPrint, ExchangeBindsBothTablesAndLabelsItsSettlement)
{
    TPrintck ck;
    ck.ckmc_t = QStringLiteral("退货仓");
    ck.ckmc_s = QStringLiteral("发货仓");
    ck.yfje = TMoney::fromDouble(20.5);
    ck.sfje = TMoney::fromUnits(20);
    ck.hh_tje = TMoney::fromUnits(50);
    ck.hh_sje = TMoney::fromDouble(29.5);
    // The two tables have different lengths, so swapping the returned and the issued goods would
    // show in the row counts.
    const TClientDataSet& back = Lines(2);
    const TClientDataSet& out = Lines(3);
    // hhfkzt chooses the direction of the settlement: 0 means the customer pays the difference, 1
    // means it is refunded. The figures fit together: 50 returned less 29.5 issued is 20.5.
    for (int refunded : {0, 1}) {
        seen.clear();
        ck.hhfkzt = refunded;
        Print_Xshh(ck, back, out, false);
        ASSERT_EQ(seen.size(), 1u);
        const TSeen& s = seen.front();
        EXPECT_EQ(s.base, QStringLiteral("xshhd"));
        EXPECT_FALSE(s.preview);
        EXPECT_EQ(s.rows.at(QStringLiteral("DataSet1")).size(), 2u);
        EXPECT_EQ(s.rows.at(QStringLiteral("DataSet2")).size(), 3u);
        EXPECT_EQ(s.variables.value(QStringLiteral("退回仓库")), QStringLiteral("退货仓"));
        EXPECT_EQ(s.variables.value(QStringLiteral("换出总额")), QStringLiteral("29.5"));
        // The variable's name stays the same in both directions and the wording is part of its
        // value. The template can therefore print one field for either case, as 应收金额：20.5 or
        // 应退金额：20.5.
        EXPECT_EQ(s.variables.value(QStringLiteral("应收金额")), refunded ? QStringLiteral("应退金额：20.5") : QStringLiteral("应收金额：20.5"));
        EXPECT_EQ(s.variables.value(QStringLiteral("实收金额")), refunded ? QStringLiteral("实退金额：20") : QStringLiteral("实收金额：20"));
    }
}

// The stored sale-side documents: signs of an exchange kept, others without sign, amounts positive,
// the balance text from the customer's balance.
TEST_F(DocumentPrint, SaleSideLoadersReadTheStoredDocument)
{
    struct TCase {
        const char* id;
        double sign;
        double balance;
        // A plain function pointer is enough, because these loaders share one signature: document
        // number and preview flag.
        void (*load)(const QString&, bool);
        const char* base;
        std::vector<QStringList> rows;
        const char* balanceText;
    };
    // The third case runs an HH number through the same loader as the first. The line signs
    // survive there, -2 and -25, while the return in the second case loses them. The balances
    // cover zero, a customer in credit (-12.5 gives 客户预付：12.50) and one in debt (8 gives
    // 客户欠款：8.00).
    const TCase cases[] = {
        {"CK20261215-0001", 1, 0, Print_Xsck_Cx, "xsd", {{"P1", "2", "25"}, {"P2", "3", "27"}}, "客户欠款：0.00"},
        {"XT20261215-0001", -1, -12.5, Print_Xsth_Cx, "xsthd", {{"P1", "2", "25"}, {"P2", "3", "27"}}, "客户预付：12.50"},
        {"HH20261215-0001", -1, 8, Print_Xsck_Cx, "xsd", {{"P1", "-2", "-25"}, {"P2", "-3", "-27"}}, "客户欠款：8.00"},
    };
    for (const TCase& c : cases) {
        // Each case stores the customer K01 again with another balance, so the rows of the case
        // before must go first.
        sql("delete from CustomerBasic; delete from PJ_CK; delete from StockChange");
        storeSale(QString::fromLatin1(c.id), c.sign, c.balance);
        seen.clear();
        c.load(QString::fromLatin1(c.id), true);
        ASSERT_EQ(seen.size(), 1u) << c.id;
        const TSeen& s = seen.front();
        EXPECT_EQ(s.base.toStdString(), c.base);
        EXPECT_EQ(s.rows.at(QStringLiteral("DataSet1")), c.rows) << c.id;
        EXPECT_EQ(s.variables.value(QStringLiteral("客户欠款")).toStdString(), c.balanceText);
        EXPECT_EQ(s.variables.value(QStringLiteral("单号")).toStdString(), c.id);
        EXPECT_EQ(s.variables.value(QStringLiteral("客户")), QStringLiteral("宝宝乐商行"));
        EXPECT_EQ(s.variables.value(QStringLiteral("联系人")), QStringLiteral("王晓明"));
        EXPECT_EQ(s.variables.value(QStringLiteral("日期")), QStringLiteral("2026-12-15 09:30:00"));
        // Due 100, paid 60, discount 5: owing 35, all printed positive.
        const QString due = QString::fromUtf8(c.base) == QLatin1String("xsd") ? QStringLiteral("应收金额") : QStringLiteral("应付金额");
        // In the second and third case the header stores -100, so this also shows that the sign is
        // dropped for the header amounts, even where an exchange keeps it on its lines.
        EXPECT_EQ(s.variables.value(due), QStringLiteral("100"));
        EXPECT_EQ(s.variables.value(QStringLiteral("欠款金额")), QStringLiteral("35"));
        EXPECT_EQ(s.variables.value(QStringLiteral("优惠金额")), QStringLiteral("5"));
    }
}

TEST_F(DocumentPrint, PurchaseLoaderKeepsTheHeaderOfADeletedSupplier)
{
    // No supplier G99 is stored, so the name can come just from the document header itself. Both
    // documents carry the same -100 and -40, which makes the different treatment of receipt and
    // return visible.
    sql("insert into PJ_RK (id, Dj_zt, Date_Time, Provide_id, Provide_Name, W_Name, YF_je, SF_je, YH_je, yfk_je, u_name) "
        "values ('RK20261215-0001', 1, '2026-12-15 10:00:00', 'G99', '已删除的供货商', '总店仓库', -100, -40, 0, 0, 'admin'), "
        "('CT20261215-0001', 2, '2026-12-15 10:00:00', 'G99', '已删除的供货商', '总店仓库', -100, -40, 0, 0, 'admin')");
    storeLines(QStringLiteral("RK20261215-0001"), 1, 0);
    storeLines(QStringLiteral("CT20261215-0001"), -1, 0);
    Print_Cgjh_Cx(QStringLiteral("RK20261215-0001"), false);
    Print_Cgth_Cx(QStringLiteral("CT20261215-0001"), false);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].variables.value(QStringLiteral("供货商")), QStringLiteral("已删除的供货商"));
    EXPECT_EQ(seen[0].variables.value(QStringLiteral("收货仓库")), QStringLiteral("总店仓库"));
    // With no supplier record there is no balance to read, and the text falls back to zero instead
    // of stopping the print.
    EXPECT_EQ(seen[0].variables.value(QStringLiteral("供货商欠款")), QStringLiteral("我方欠款：0.00"));
    EXPECT_EQ(seen[0].variables.value(QStringLiteral("应付金额")), QStringLiteral("-100"));   // a goods receipt as stored
    // Follows from the stored signs: -100 - (-40) - 0 = -60.
    EXPECT_EQ(seen[0].variables.value(QStringLiteral("欠款金额")), QStringLiteral("-60"));
    EXPECT_EQ(seen[1].variables.value(QStringLiteral("应收金额")), QStringLiteral("100"));    // a return without sign
    // The return's lines were stored as -2 and -3, and both quantities and amounts print without
    // the minus.
    EXPECT_EQ(seen[1].rows.at(QStringLiteral("DataSet1")), (std::vector<QStringList>{{"P1", "2", "25"}, {"P2", "3", "27"}}));
    EXPECT_FALSE(seen[0].preview);
}

TEST_F(DocumentPrint, TransferListsItsReceivingRowsAndTheSendingWarehouse)
{
    // A transfer stores two rows for each product: Zt 7 takes the quantity from the sending
    // warehouse with a minus, Zt 8 adds it to the receiving one. The loss document has a single Zt
    // 9 row with a negative quantity.
    sql("insert into PartBasic (P_ID, P_Name) values ('P1', '奶粉'), ('P2', '纸尿裤');"
        "insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Dj, dzl, Sl, Date_Time, U_Name, Personnel_Name, InvoiceNO) values "
        "('DB20261215-0001', 7, '调拔出库', 'P1', '总店仓库', 10, 1, -2, '2026-12-15', 'admin', '李娜', ''),"
        "('DB20261215-0001', 8, '调拔入库', 'P1', '分店仓库', 10, 1, 2, '2026-12-15', 'admin', '李娜', ''),"
        "('DB20261215-0001', 7, '调拔出库', 'P2', '总店仓库', 5, 1, -4, '2026-12-15', 'admin', '李娜', ''),"
        "('DB20261215-0001', 8, '调拔入库', 'P2', '分店仓库', 5, 1, 4, '2026-12-15', 'admin', '李娜', '');"
        "insert into StockChange (id, Zt, P_ID, W_Name, Dj, dzl, Sl, Date_Time, U_Name, Personnel_Name, InvoiceNO) values "
        "('BS20261215-0001', 9, 'P1', '总店仓库', 10, 1, -1, '2026-12-15', 'admin', '张三', 'BZ1')");
    Print_Kcdb_Cx(QStringLiteral("DB20261215-0001"), true);
    Print_Kcbs_Cx(QStringLiteral("BS20261215-0001"), true);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].base, QStringLiteral("dbd"));
    // Two rows for four stored ones: the Zt 8 rows are listed, and the Zt 7 rows supply the name
    // of the sending warehouse. The amounts are 2 x 10 and 4 x 5, both 20.
    EXPECT_EQ(seen[0].rows.at(QStringLiteral("DataSet1")), (std::vector<QStringList>{{"P1", "2", "20"}, {"P2", "4", "20"}}));
    EXPECT_EQ(seen[0].variables.value(QStringLiteral("发货仓库")), QStringLiteral("总店仓库"));
    EXPECT_EQ(seen[0].variables.value(QStringLiteral("收货仓库")), QStringLiteral("分店仓库"));
    EXPECT_EQ(seen[1].base, QStringLiteral("bsd"));
    EXPECT_EQ(seen[1].variables.value(QStringLiteral("报损仓库")), QStringLiteral("总店仓库"));
    EXPECT_EQ(seen[1].variables.value(QStringLiteral("经办人")), QStringLiteral("张三"));
    // The stored -1 prints as a loss of 1 worth 10.
    EXPECT_EQ(seen[1].rows.at(QStringLiteral("DataSet1")), (std::vector<QStringList>{{"P1", "1", "10"}}));
}

TEST_F(DocumentPrint, OrderLoaderReadsTheOrderLinesWithTheCallersHeader)
{
    // Stores the order's line in TempSheet but no header, so the header values have to come from
    // the `ck` that the caller passes.
    sql("insert into PartBasic (P_ID, P_Name) values ('P1', '奶粉');"
        "insert into TempSheet (id, zt, P_ID, sl, dj, T_P_Unit) values ('DD20261215-0001', 44, 'P1', 3, 12.5, '罐')");
    TPrintck ck;
    ck.khmc = QStringLiteral("客户乙");
    ck.dhje = TMoney::fromDouble(37.5);
    Print_Xsdd_Cx(ck, QStringLiteral("DD20261215-0001"), true);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].base, QStringLiteral("xsdd"));
    EXPECT_EQ(seen[0].variables.value(QStringLiteral("订货金额")), QStringLiteral("37.5"));
    // The line amount is worked out from the stored quantity and price: 3 x 12.5 = 37.5.
    EXPECT_EQ(seen[0].rows.at(QStringLiteral("DataSet1")), (std::vector<QStringList>{{"P1", "3", "37.5"}}));
}

TEST_F(DocumentPrint, VouchersShowTheAmountInWordsAndFiguresAndAlwaysPreview)
{
    // The receipt takes its amount from PJ_CK.SS and the payment from PJ_RK.SF. The two amounts,
    // 1234.5 and 99, show the padding to two decimals.
    sql("insert into PJ_CK (id, Dj_zt, Date_Time, C_Name, SS, Personnel_Name, Settlement, U_Name, bz) values "
        "('SK20261215-0001', 3, '2026-12-15', '宝宝乐商行', 1234.5, '李娜', '银行', 'admin', '十一月货款');"
        "insert into PJ_RK (id, Dj_zt, Date_Time, Provide_Name, SF, Personnel_Name, Settlement, u_name, bz) values "
        "('FK20261215-0001', 3, '2026-12-16', '供货商甲', 99, '李娜', '现金', 'admin', '')");
    // The voucher loaders take no preview flag, so the `preview` value checked below is their own
    // choice.
    Print_Khskd_Cx(QStringLiteral("SK20261215-0001"));
    Print_Ghsfkd_Cx(QStringLiteral("FK20261215-0001"));
    ASSERT_EQ(seen.size(), 2u);
    const TSeen& sk = seen[0];
    EXPECT_EQ(sk.base, QStringLiteral("skd"));
    EXPECT_TRUE(sk.preview);
    // Vouchers use a fixed form with two decimals and a currency sign, unlike the short amounts of
    // the other documents.
    EXPECT_EQ(sk.variables.value(QStringLiteral("金额小写")), QStringLiteral("￥1234.50"));
    EXPECT_EQ(sk.variables.value(QStringLiteral("金额大写")), UpperMoney(1234.5));
    EXPECT_EQ(sk.variables.value(QStringLiteral("收款单位")), QStringLiteral("澜岳母婴"));
    EXPECT_EQ(sk.variables.value(QStringLiteral("付款单位")), QStringLiteral("宝宝乐商行"));
    EXPECT_EQ(sk.variables.value(QStringLiteral("收款日期")), QStringLiteral("2026-12-15"));
    EXPECT_FALSE(sk.variables.contains(QStringLiteral("单位地址")));   // vouchers set no company variables
    const TSeen& fk = seen[1];
    EXPECT_EQ(fk.base, QStringLiteral("fkd"));
    // The roles swap against the receipt: here the company pays and the supplier receives, so the
    // company name moves from 收款单位 to 付款单位.
    EXPECT_EQ(fk.variables.value(QStringLiteral("付款单位")), QStringLiteral("澜岳母婴"));
    EXPECT_EQ(fk.variables.value(QStringLiteral("收款单位")), QStringLiteral("供货商甲"));
    EXPECT_EQ(fk.variables.value(QStringLiteral("金额小写")), QStringLiteral("￥99.00"));
    EXPECT_EQ(fk.variables.value(QStringLiteral("付款日期")), QStringLiteral("2026-12-16"));
}

TEST_F(DocumentPrint, UnknownNumberAndMissingTemplateShowAMessageAndPrintNothing)
{
    TScriptedUiHandler ui;
    const char* unknown[] = {"CK-NONE", "RK-NONE", "DB-NONE"};
    // The messages are queued before the print calls and in the same order as those calls.
    for (const char* id : unknown) ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("单据“%1”不存在，没有打印！").arg(QLatin1String(id)));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("单据“O'Brien”不存在，没有打印！"));
    Print_Xsck_Cx(QStringLiteral("CK-NONE"), true);
    Print_Cgjh_Cx(QStringLiteral("RK-NONE"), true);
    Print_Kcdb_Cx(QStringLiteral("DB-NONE"), false);
    Print_Khskd_Cx(QStringLiteral("O'Brien"));   // a quote in the number is only text
    // An empty list shows that the loaders stop at the missing header and do not hand over an
    // empty document.
    EXPECT_TRUE(seen.empty());

    // Deletes the copy in this test's report folder, and SetUp brings it back for the next test.
    QFile::remove(ReportFile(QStringLiteral("bsd")));
    ui.expectMessageContaining(QStringLiteral("系统信息"), QStringLiteral("报表模板文件不存在"));
    Print_Kcbs(TPrint_Kcbs_by{}, Lines(1), true);
    // The template check has to come before the job reaches the sink; otherwise the sink would
    // have recorded this call.
    EXPECT_TRUE(seen.empty());
    // True once the queued messages have all been shown, so a silent failure would be noticed
    // here.
    EXPECT_TRUE(ui.done());
}

// The preview a person sees: its export actions write a PDF and a workbook.
TEST_F(DocumentPrint, PreviewExportsToPdfAndExcel)
{
    // Without a sink the job goes on to the real preview dialog.
    SetReportSinkForTests({});
    const QString pdf = QString::fromStdString(programFolder.str()) + QStringLiteral("/out.pdf");
    const QString xlsx = QString::fromStdString(programFolder.str()) + QStringLiteral("/out.xlsx");
    TScriptedUiHandler ui;
    // The handler is registered before printing, because it has to act while the preview is open.
    // Its reject() at the end closes the dialog and lets Print_Xsck return.
    ui.onDialog(QStringLiteral("RMPreview"), [&](QDialog* d) {
        // Saves a picture of the preview if the environment variable names a folder; the test
        // result does not depend on it.
        if (const QString shots = qEnvironmentVariable("DK_REPORT_SHOTS"); !shots.isEmpty()) {
            d->show();
            d->grab().save(shots + QStringLiteral("/preview.png"));
        }
        // Sets the target before each trigger, so the export writes to a known path without asking
        // for a file.
        SetReportExportFileForTests(pdf);
        d->findChild<QAction*>(QStringLiteral("ExportPdf"))->trigger();
        SetReportExportFileForTests(xlsx);
        d->findChild<QAction*>(QStringLiteral("ExportXlsx"))->trigger();
        d->reject();
    });
    ui.expectMessage(QString(), QStringLiteral("导出完成！"));
    TPrintck ck;
    ck.djid = QStringLiteral("CK1");
    // 45 lines do not fit on one page, so the export must carry the page break: the last product,
    // P00045, is expected on page 2.
    Print_Xsck(ck, Lines(45), true);
    // The export path is global, so it is cleared before the checks and does not reach a later
    // test.
    SetReportExportFileForTests(QString());
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(PdfPageCount(pdf), 2);
    EXPECT_TRUE(PdfPageText(pdf, 2).contains(QStringLiteral("P00045")));
    // The workbook's texts, read straight from its parts.
    const QString sheet = RunTool(QStringLiteral("python3"), {QStringLiteral("-c"),
        QStringLiteral("import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); print(z.read('xl/sharedStrings.xml').decode())"), xlsx});
    // An xlsx file is a zip archive that keeps its cell texts in xl/sharedStrings.xml. Finding the
    // title and the last product there shows that the export covers the whole document, not just
    // the first page.
    EXPECT_TRUE(sheet.contains(QStringLiteral("销售单"))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("P00045")));
}

// The preview of a document opens inside the free area of its screen, however small the screen is.
TEST_F(DocumentPrint, ThePreviewOpensInsideTheScreen)
{
    SetReportSinkForTests({});
    TScriptedUiHandler ui;
    QRect frame, area;
    ui.onDialog(QStringLiteral("RMPreview"), [&](QDialog* d) {
        // Lets pending events run first, so that the position and size are read after the dialog
        // has settled.
        QCoreApplication::processEvents();
        // size() leaves out the window's own frame, so the rectangle is made 16 wider and 40
        // higher before it is compared with the screen.
        frame = QRect(d->pos(), d->size() + QSize(16, 40));
        // The available area leaves out parts of the screen reserved by the desktop, such as a
        // task bar.
        area = d->screen()->availableGeometry();
        d->reject();
    });
    TPrintck ck;
    ck.djid = QStringLiteral("CK1");
    Print_Xsck(ck, Lines(3), true);
    EXPECT_TRUE(ui.done());
    // Both rectangles are filled inside the dialog handler. An empty area means there is nothing
    // to compare, so the test stops here.
    ASSERT_FALSE(area.isEmpty());
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " on "
                                      << area.width() << "x" << area.height();
    // Keeps the preview from passing by being tiny. On a free height of 1040 at least 500 is
    // required; on a free height of 400 the frame has to use all 400, as it may not exceed it
    // either.
    EXPECT_GE(frame.height(), std::min(area.height(), 500)) << "the preview still gets the room the screen has";
}

// Printing at once with no printer on the machine says so; nothing else happens.
TEST_F(DocumentPrint, PrintingAtOnceWithoutAPrinterSaysSo)
{
    // With a default printer the call below would really print, so the test is skipped on such a
    // machine.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a printer";
    SetReportSinkForTests({});
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("没有可用的打印机，单据没有打印！"));
    TPrintck ck;
    // With preview off the job goes straight to the printer, so the missing printer is reported in
    // a message and no dialog opens.
    Print_Xsck(ck, Lines(2), false);
    EXPECT_TRUE(ui.done());
}
