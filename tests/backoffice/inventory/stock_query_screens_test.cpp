// The loss and overflow query and the transfer query over a seeded ledger, driven as a clerk drives
// them against the real server: the filters, the documents with the lines of the current one, the
// export read back, the document viewed through its template.
#include "backoffice/sales/document_fixture.h"

#include "backoffice/inventory/f_bsbycx.h"
#include "common/excel/excel_workbook.h"
#include "backoffice/inventory/stock_query_sql.h"
#include "common/grid/save_excel.h"
#include "server/store/database.h"
#include "support/test_server.h"

#include <QComboBox>
#include <QLabel>

namespace {

std::string QueryToday() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString(); }

template <class TForm>
class StockQueryScreen : public backoffice_testing::DocumentScreenSession<TForm> {
public:
    void SetUp() override
    {
        backoffice_testing::DocumentScreenSession<TForm>::SetUp();
        for (const char* base : {"bsd", "byd", "dbd"})
            QFile::copy(QStringLiteral(DK_FIXTURES "/../../report/%1.dkr").arg(QString::fromLatin1(base)),
                        ReportFile(QString::fromLatin1(base)));
    }
    // A ledger row of a posted document.
    void row(const char* id, int kind, const char* ztsm, const char* warehouse, const char* product, double sl, double dj,
             double dzl, const std::string& day, const char* receiving = "")
    {
        this->sql(std::string("insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, w_name_kcdb, Sl, Unit_SL, Dj, dzl, Date_Time, "
                              "Personnel_Name, InvoiceNO) values ('") +
                  id + "', " + std::to_string(kind) + ", '" + ztsm + "', '" + product + "', '" + warehouse + "', '" + receiving +
                  "', " + std::to_string(sl) + ", " + std::to_string(sl) + ", " + std::to_string(dj) + ", " + std::to_string(dzl) +
                  ", '" + day + " 10:00', '张三', '" + id + "的备注')");
    }
    QStringList column(TClientDataSet& data, const char* field)
    {
        QStringList out;
        for (data.First(); !data.Eof(); data.Next()) out << data.FieldByName(QString::fromLatin1(field)).AsString();
        data.First();
        return out;
    }
    // The list exported as a clerk exports it (F2), read back: each row's cells joined by "|".
    QStringList exported()
    {
        testing_support::TempFolder folder;
        const QString file = QString::fromStdString((folder.path() / "list").string());
        SetSaveExcelDialog([&](QWidget*) { return file; });
        this->ui.expectMessageContaining(QString(), QStringLiteral("导出完成"));
        QTest::keyClick(this->form->DBGridEh1, Qt::Key_F2);
        SetSaveExcelDialog({});
        EXPECT_TRUE(this->ui.done()) << this->ui.pendingSteps().join(" | ").toStdString();
        ExcelWorkbook book;
        EXPECT_TRUE(book.open(file + QStringLiteral(".xlsx"))) << book.errorString().toStdString();
        QStringList rows;
        for (int r = 1; r <= book.lastRow(); ++r) {
            QStringList cells;
            for (int c = 1; c <= 8; ++c) cells << book.cell(r, c);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
};

using LossOverflowQuery = StockQueryScreen<TF_BsByCX>;
using TransferQuery = StockQueryScreen<TF_KC_ChangeCX>;

TEST_F(LossOverflowQuery, ListsTheOperatorsDocumentsOfTheRangeWithAmountsAtFullPriceAndTheirLines)
{
    const std::string today = QueryToday();
    row("BS1", 9, "报损单", "主仓库", "P1", -2, 210, 0.5, today);
    row("BS1", 9, "报损单", "主仓库", "P2", -1, 9.9, 1, today);
    row("BY1", 10, "报溢单", "主仓库", "P2", 4, 4.5, 1, today);
    row("BS2", 9, "报损单", "万达店仓库", "P2", -1, 9.9, 1, today); // not one of the operator's warehouses
    row("BS3", 9, "报损单", "主仓库", "P2", -1, 9.9, 1, "2020-01-01");  // before the range
    row("CK1", 4, "销售单", "主仓库", "P2", 1, 9.9, 1, today);
    EXPECT_TRUE(form->Documents.IsEmpty()) << "nothing was posted when the screen opened";

    form->QueryButton->click();
    EXPECT_EQ(column(form->Documents, "id"), (QStringList{"BS1", "BY1"}));
    // Quantities without sign; amounts are price x quantity, the 奶粉 at its full price though its line
    // had the rate 0.5 (the printed document applies the rate).
    EXPECT_EQ(column(form->Documents, "zsl"), (QStringList{"3", "4"}));
    EXPECT_EQ(column(form->Documents, "zje"), (QStringList{"429.9", "18"}));
    EXPECT_EQ(form->NumberLabel->text(), QStringLiteral("该单据的商品明细  单据号：BS1"));
    EXPECT_EQ(column(form->Lines, "sl"), (QStringList{"2", "1"}));
    EXPECT_EQ(column(form->Lines, "zje"), (QStringList{"420", "9.9"}));

    form->resize(1200, 650);
    form->grab().save(QStringLiteral("/tmp/inv-shots/lossquery.png"));
    const QStringList rows = exported();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], QStringLiteral("单据号|日期|说明|仓库名称|经办人|数量|总金额|备注"));
    EXPECT_EQ(rows[1], QString::fromStdString("BS1|" + today + " 10:00|报损单|主仓库|张三|3|429.9|BS1的备注"));
    EXPECT_EQ(rows[3], QStringLiteral("记录数：|2||||7|447.9|")) << "the footer with its sums";

    // The type list alone queries again, and the detail follows the new current row.
    form->TypeCombo->setCurrentIndex(2);
    EXPECT_EQ(column(form->Documents, "id"), (QStringList{"BY1"}));
    EXPECT_EQ(form->NumberLabel->text(), QStringLiteral("该单据的商品明细  单据号：BY1"));
    QTest::keyClick(form->DBGridEh1, Qt::Key_F4);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].base, QStringLiteral("byd"));
    EXPECT_TRUE(printed[0].preview);
    EXPECT_EQ(printed[0].lines, (QStringList{QStringLiteral("P2×4")}));
}

TEST_F(TransferQuery, ListsTheOutgoingSideAndShowsTheReceivingLines)
{
    Ware_Name = QStringList{QStringLiteral("主仓库"), QStringLiteral("分仓库")};
    sql("insert into WareBasic (W_Name, Chain_ID) values ('分仓库', '01')");
    form.reset();
    form = std::make_unique<TF_KC_ChangeCX>();
    form->show();
    const std::string today = QueryToday();
    row("DB1", 7, "调拔出库", "主仓库", "P1", -3, 100, 1, today, "分仓库");
    row("DB1", 8, "调拔入库", "分仓库", "P1", 3, 100, 1, today, "分仓库");
    row("BS1", 9, "报损单", "主仓库", "P2", -1, 9.9, 1, today);

    form->QueryButton->click();
    EXPECT_EQ(column(form->Documents, "id"), (QStringList{"DB1"}));
    EXPECT_EQ(column(form->Documents, "w_name_kcdb"), (QStringList{"分仓库"}));
    EXPECT_EQ(column(form->Documents, "zsl"), (QStringList{"3"}));
    EXPECT_EQ(column(form->Lines, "W_Name"), (QStringList{"分仓库"}));
    EXPECT_EQ(column(form->Lines, "sl"), (QStringList{"3"}));
    const QStringList rows = exported();
    ASSERT_EQ(rows.size(), 3); // the titles, the transfer, the footer
    EXPECT_EQ(rows[1], QString::fromStdString("DB1|" + today + " 10:00|主仓库|分仓库|张三|3|DB1的备注|"));

    // Into 主仓库 nothing was moved: the list and the detail empty, the number blank.
    form->ReceivingCombo->setCurrentIndex(1);
    EXPECT_TRUE(form->Documents.IsEmpty());
    EXPECT_TRUE(form->Lines.IsEmpty());
    EXPECT_EQ(form->NumberLabel->text(), QStringLiteral("该调拨单的商品明细  单据号："));
}

// The list of a year holds every loss and overflow line of it: each of its three forms reads the
// partial index of those kinds alone, grouping in the index's order.
TEST(LossOverflowListPlan, EveryKindChoiceReadsTheLossAndOverflowIndexAloneWithoutSortingTheGroups)
{
    testing_support::TestServer server;
    TQueryFilters f;
    f.from = QDate(2026, 1, 1);
    f.to = QDate(2026, 12, 31);
    f.warehouseList = QStringLiteral("'主仓库','A仓'");
    f.clerk = QStringLiteral("张三");
    f.text = QStringLiteral("BS");
    for (int type : {0, 1, 2}) {
        server.app().accounts().find("shop")->write([&](server::store::Database& db) {
            server::store::Statement st(db.handle(), "explain query plan " + LossOverflowDocumentsSql(f, type).toStdString());
            std::string plan;
            while (st.step()) plan += st.text(3) + "\n";
            EXPECT_NE(plan.find("COVERING INDEX StockChange_loss_overflow_documents"), std::string::npos) << type << "\n" << plan;
            EXPECT_EQ(plan.find("GROUP BY"), std::string::npos) << type << "\n" << plan;
        });
    }
}

} // namespace
