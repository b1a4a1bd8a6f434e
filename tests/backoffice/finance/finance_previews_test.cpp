// "查看单据" of the profit statement's detail and of the business history driven as a clerk drives
// them against a real server: a row chosen with the mouse, F4 pressed, and the preview of that
// document opened with its own lines (seen through the report layer's test sink); a row without a
// document, a kind without one and an empty list open nothing. The detail's "打印" previews its grid.
#include "backoffice/finance/finance_fixture.h"

#include "backoffice/finance/history/f_zhcx.h"
#include "backoffice/finance/profit/f_money_mx.h"
#include "common/grid/db_grid_eh.h"
#include "support/case_names.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

namespace {

using backoffice_testing::FinanceSession;

// A row of a list and what F4 on it opens.
struct PreviewCase {
    const char* what;
    int line;          // the statement line of the detail (profit detail) or the kind of the row (history)
    const char* id;    // the row chosen ("" the row without a number)
    const char* shown; // template:number:lines of the preview, "" for none
};

void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.what; }

// On 10 December: a sale CK1 of two lines, a sales return XT1, a goods receipt RK1, a purchase return
// CT1, a transfer DB1 (out and in), a loss BS1, an overflow BY1 of two lines, a split CF1, and an
// income record (no document) in the books.
class FinancePreviews : public FinanceSession {
public:
    void SetUp() override
    {
        FinanceSession::SetUp();
        QDir().mkpath(ReportFolder());
        for (const char* base : {"xsd", "xsthd", "rkd", "thd", "dbd", "bsd", "byd"})
            QFile::copy(QStringLiteral(DK_FIXTURES "/../../report/%1.dkr").arg(QString::fromLatin1(base)), ReportFile(QString::fromLatin1(base)));
        sql("insert into PartBasic (P_ID, P_Name, P_Unit) values ('P1', '奶粉', '罐'), ('P2', '尿不湿', '包');"
            "insert into PJ_CK (id, Dj_zt, Date_Time, W_Name, YS_je, SS_je, YH_je, yfk_je, xs_cb, C_Name, Settlement) values "
            "('CK1', 1, '2026-12-10 10:00:00', '主仓库', 250, 250, 0, 0, 120, '王芳', '现金'),"
            "('XT1', 2, '2026-12-10 15:00:00', '主仓库', -40, -40, 0, 0, -20, '王芳', '现金');"
            "insert into PJ_RK (id, Dj_zt, Date_Time, W_Name, YF_je, SF_je, YH_je, yfk_je, Provide_Name, Settlement) values "
            "('RK1', 1, '2026-12-10 09:00:00', '主仓库', 500, 500, 0, 0, '宝宝乐', '现金'),"
            "('CT1', 2, '2026-12-10 14:00:00', '主仓库', -24, -24, 0, 0, '宝宝乐', '现金');"
            "insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Dj, Sl, dzl, Cb, Date_Time, U_Name, Chain_ID, DW_Name) values "
            "('CK1', 4, '销售出库', 'P1', '主仓库', 100, -2, 1, 50, '2026-12-10 10:00:00', 'admin', '01', '王芳'),"
            "('CK1', 4, '销售出库', 'P2', '主仓库', 50, -1, 1, 20, '2026-12-10 10:00:00', 'admin', '01', '王芳'),"
            "('XT1', 5, '销售退货', 'P1', '主仓库', 40, 1, 1, 20, '2026-12-10 15:00:00', 'admin', '01', '王芳'),"
            "('RK1', 2, '采购入库', 'P1', '主仓库', 50, 10, 1, 50, '2026-12-10 09:00:00', 'admin', '01', '宝宝乐'),"
            "('CT1', 3, '进货退货', 'P1', '主仓库', 12, -2, 1, 10, '2026-12-10 14:00:00', 'admin', '01', '宝宝乐'),"
            "('DB1', 7, '调拔出库', 'P1', '主仓库', 50, -1, 1, 50, '2026-12-10 11:00:00', 'admin', '01', ''),"
            "('DB1', 8, '调拔入库', 'P1', '分仓库', 50, 1, 1, 50, '2026-12-10 11:00:00', 'admin', '01', ''),"
            "('BS1', 9, '商品报损', 'P1', '主仓库', 50, -1, 1, 50, '2026-12-10 12:00:00', 'admin', '01', ''),"
            "('BY1', 10, '商品报溢', 'P1', '主仓库', 50, 1, 1, 50, '2026-12-10 13:00:00', 'admin', '01', ''),"
            "('BY1', 10, '商品报溢', 'P2', '主仓库', 20, 2, 1, 20, '2026-12-10 13:00:00', 'admin', '01', ''),"
            "('CF1', 11, '拆分出库', 'P1', '主仓库', 50, -1, 1, 50, '2026-12-10 16:00:00', 'admin', '01', ''),"
            "('CF1', 12, '拆分入库', 'P2', '主仓库', 25, 2, 1, 25, '2026-12-10 16:00:00', 'admin', '01', '');"
            "insert into Fy_Sr_jl (mc, je, rq, Settlement, zt) values ('利息', 15, '2026-12-10', '现金', 1);");
    }
    // Chooses the row whose `field` shows `text` (and whose kind is `kind`, when given) as a person
    // does: a click on one of its cells.
    static bool clickRow(TDBGridEh* grid, const QString& text, int kind = -1)
    {
        const int column = grid->ColumnOfField(QStringLiteral("id"));
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            if (grid->model()->index(row, column).data().toString() != text) continue;
            grid->DataSet()->MoveTo(row);
            if (kind >= 0 && grid->DataSet()->FieldByName(QStringLiteral("zt")).AsInteger() != kind) continue;
            grid->DataSet()->MoveTo(row == 0 ? grid->model()->rowCount() - 1 : 0); // the click is what chooses it
            const QModelIndex cell = grid->model()->index(row, grid->ColumnCount() - 1);
            static_cast<QTableView*>(grid)->scrollTo(cell);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
            return grid->DataSet()->CurrentRow() == row;
        }
        return false;
    }
    // Chooses the case's row (of that kind, when given), presses F4 and checks what opened.
    void expectF4Opens(TDBGridEh* grid, const PreviewCase& c, int kind = -1)
    {
        ASSERT_TRUE(clickRow(grid, QString::fromUtf8(c.id), kind));
        QTest::keyClick(grid, Qt::Key_F4);
        EXPECT_EQ(opened(), QString::fromUtf8(c.shown));
        EXPECT_TRUE(ui.messages().isEmpty());
    }
    // The preview that opened, as "template:单号:lines"; "" when none did.
    QString opened() const
    {
        if (jobs.empty()) return QString();
        const TReportJob& job = jobs.back().job;
        const TClientDataSet* lines = job.data.Source(QStringLiteral("DataSet1"));
        return QFileInfo(job.templateFile).completeBaseName() + QLatin1Char(':') + job.data.Variable(QStringLiteral("单号")) + QLatin1Char(':') +
               QString::number(lines ? lines->RecordCount() : -1) + (job.showPreview ? QString() : QStringLiteral(":printed"));
    }
};

class ProfitDetailPreviews : public FinancePreviews, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(ProfitDetailPreviews, F4OnTheChosenRowOpensItsDocument)
{
    const PreviewCase& c = GetParam();
    TF_Money_Mx detail(c.line, QDate(2026, 12, 10));
    detail.show();
    QApplication::setActiveWindow(&detail);
    expectF4Opens(detail.DBGridEh1, c);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ProfitDetailPreviews,
    ::testing::Values(PreviewCase{"a sale", 0, "CK1", "xsd:CK1:2"}, PreviewCase{"a sales return", 0, "XT1", "xsthd:XT1:1"},
                      PreviewCase{"an overflow", 0, "BY1", "byd:BY1:2"}, PreviewCase{"a purchase return", 0, "CT1", "thd:CT1:1"},
                      PreviewCase{"a loss", 8, "BS1", "bsd:BS1:1"}, PreviewCase{"an income record has no document", 0, "", ""}),
    testing_support::NamedBy<&PreviewCase::what>());

TEST_F(FinancePreviews, TheDetailWithoutRowsOpensNothingAndItsPrintPreviewsTheGrid)
{
    {
        TF_Money_Mx empty(0, QDate(2026, 12, 11));
        empty.show();
        QApplication::setActiveWindow(&empty);
        ASSERT_TRUE(empty.CDS_Mx.IsEmpty());
        QTest::keyClick(&empty, Qt::Key_F4);
        QTest::mouseClick(empty.Button3, Qt::LeftButton);
        EXPECT_TRUE(jobs.empty());
        EXPECT_TRUE(ui.messages().isEmpty());
        EXPECT_TRUE(ui.dialogs().isEmpty());
    }
    TF_Money_Mx detail(0, QDate(2026, 12, 10));
    detail.show();
    QApplication::setActiveWindow(&detail);
    QString title;
    ui.onDialog(QStringLiteral("PrintDBGridEh1"), [&](QDialog* d) {
        title = static_cast<QPrintPreviewDialog*>(d)->printer()->docName();
        d->reject();
    });
    QTest::keyClick(&detail, Qt::Key_F3);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(title, QStringLiteral("经营情况明细"));
}

class HistoryPreviews : public FinancePreviews, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(HistoryPreviews, F4OnTheChosenRowOpensItsDocument)
{
    const PreviewCase& c = GetParam();
    TFzhcx screen;
    screen.show();
    QApplication::setActiveWindow(&screen);
    screen.DateTimePicker1->setDate(QDate(2026, 12, 1));
    screen.DateTimePicker2->setDate(QDate(2026, 12, 31));
    QTest::mouseClick(screen.QueryButton, Qt::LeftButton);
    expectF4Opens(screen.DBGridEh1, c, c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HistoryPreviews,
    ::testing::Values(PreviewCase{"a goods receipt", 2, "RK1", "rkd:RK1:1"}, PreviewCase{"a purchase return", 3, "CT1", "thd:CT1:1"},
                      PreviewCase{"a sale", 4, "CK1", "xsd:CK1:2"}, PreviewCase{"a sales return", 5, "XT1", "xsthd:XT1:1"},
                      PreviewCase{"a transfer out", 7, "DB1", "dbd:DB1:1"}, PreviewCase{"a transfer in", 8, "DB1", "dbd:DB1:1"},
                      PreviewCase{"a loss", 9, "BS1", "bsd:BS1:1"}, PreviewCase{"an overflow", 10, "BY1", "byd:BY1:2"},
                      PreviewCase{"a split has no document", 11, "CF1", ""}),
    testing_support::NamedBy<&PreviewCase::what>());

TEST_F(FinancePreviews, TheHistoryBeforeAQueryOpensNothing)
{
    TFzhcx screen;
    screen.show();
    QApplication::setActiveWindow(&screen);
    QTest::keyClick(screen.DBGridEh1, Qt::Key_F4);
    QTest::mouseClick(screen.ViewButton, Qt::LeftButton);
    EXPECT_TRUE(jobs.empty());
    EXPECT_TRUE(ui.messages().isEmpty());
}

} // namespace
