// The sales and purchase summary reports and the daily and monthly sales reports driven as a manager
// drives them, against the real server on a seeded ledger with hand-worked figures: each tab's rows
// and footers, the detail of a clicked row, the kind filter, the charts, export (read back with
// openpyxl) and print of the active list, the refusals and a failed query.
#include "backoffice/sales/document_fixture.h"

#include "backoffice/core/chart_colours.h"
#include "backoffice/core/dm.h"
#include "backoffice/reports/f_p_cghz.h"
#include "backoffice/reports/f_s_xshz.h"
#include "backoffice/reports/f_s_xsrb.h"
#include "backoffice/reports/f_s_xsyb.h"
#include "backoffice/reports/report_chart.h"
#include "common/grid/save_excel.h"
#include "common/grid/select_date.h"
#include "common/net/server_gateway.h"

#include <QDateEdit>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

using backoffice_testing::DocumentScreenSession;

// The rows of a list in the order it shows them, each "a|b|c" of the fields as AsString gives them.
QStringList ListRows(TClientDataSet& ds, const std::vector<const char*>& fields)
{
    // A data set that was not queried yields an empty list, so a comparison with expected rows
    // fails on the difference instead of reading closed data. The walk moves the data set's own
    // cursor and does not put it back: afterwards it stands at the end, and a test that needs a
    // certain row has to position it again.
    QStringList rows;
    if (!ds.Active()) return rows;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QStringList values;
        for (const char* f : fields) values << ds.FieldByName(QString::fromLatin1(f)).AsString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// One id for each line, not for each document: a receipt with two lines reads "RK2,RK2". The order
// is that of the data set, so the comparisons check the sorting as well.
QString ReportIds(TClientDataSet& ds) { return ListRows(ds, {"id"}).join(QLatin1Char(',')); }

// Finds the column by its field, so the tests do not depend on the column order. A footer that
// does not convert to a number reads as 0.
double FooterOf(TDBGridEh* grid, const char* field)
{
    return grid->Model()->FooterValue(grid->ColumnOfField(QString::fromLatin1(field))).toDouble();
}

// A click on the first cell of a row, as the mouse gives it.
void ClickReportRow(TDBGridEh* grid, int row)
{
    // Pending layout and model changes are handled first, otherwise visualRect could give the
    // place the cell had before the last query. The rectangle is in viewport coordinates, which is
    // why the click goes to the viewport and not to the grid.
    QApplication::processEvents();
    const QRect cell = grid->visualRect(grid->Model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// Searches all menus below the owner, at any depth, and takes the first action whose text is
// exactly the caption. An empty menuName accepts every menu; give one, or a narrower owner, where
// the same caption may occur twice. Returns null if nothing matches, so callers assert before they
// trigger.
QAction* MenuAction(QWidget* owner, const QString& caption, const QString& menuName = QString())
{
    for (QMenu* menu : owner->findChildren<QMenu*>())
        if (menuName.isEmpty() || menu->objectName() == menuName)
            for (QAction* a : menu->actions())
                if (a->text() == caption) return a;
    return nullptr;
}

// The cells of the workbook's first sheet, a line a row, "a|b|c", read by openpyxl.
QStringList WorkbookLines(const QString& file)
{
    QProcess python;
    // The file goes in as an argument and not into the script text, so a path with Chinese
    // characters needs no quoting. Floats are printed with %g, so a cell compares as "140" whether
    // it was stored as 140 or 140.0; an empty cell leaves nothing between its bars.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, openpyxl\n"
                                 "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                 "for row in ws.iter_rows(values_only=True):\n"
                                 "    print('|'.join('' if v is None else (('%g' % v) if isinstance(v, float) else str(v)) for v in row))\n"),
                  file});
    python.waitForFinished(30000);
    // EXPECT and not ASSERT, because a function that returns a value cannot use the ASSERT macros.
    // On failure Python's own error text is shown and the caller then finds too few lines.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// With DK_SHOTS set to a folder, the screen as it stands now is saved there.
void ReportShot(const QString& name, QWidget* screen)
{
    const QString shots = qEnvironmentVariable("DK_SHOTS");
    if (shots.isEmpty()) return;
    QApplication::processEvents();
    screen->grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
}

// The common ground of the four report screens: products in two classes, a March 2024 range and
// the helpers that write stock lines and run a query. The base depends on TForm, so inherited
// members need "this->" here, while the fixtures for one fixed form can call them directly.
template <class TForm>
class ReportScreenSession : public DocumentScreenSession<TForm> {
public:
    void SetUp() override
    {
        Set_Ys();
        DocumentScreenSession<TForm>::SetUp();
        // P_Specifications holds the Child_Num of a class. P1 goes to 奶粉类, P2 and P4 to 洗护类, while
        // P3 gets 99999999, for which no class row exists; the summaries by product and by class
        // leave it out for that reason.
        this->sql("insert into Part_Class (Child_Num, NoteName, Father_Num) values ('00000002', '奶粉类', '00000001'), "
                  "('00000003', '洗护类', '00000001')");
        this->sql("update PartBasic set P_Specifications = '00000002' where P_ID = 'P1'");
        this->sql("update PartBasic set P_Specifications = '00000003' where P_ID = 'P2'");
        this->sql("insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications) values ('P3', '奶瓶', '个', '99999999'), "
                  "('P4', '奶瓶刷', '个', '00000003')");
        this->form->resize(1300, 900);
        // Both ends are whole days: a sale on 31 March at 23:59 counts, one on 1 April at 00:00
        // does not.
        this->form->DateTimePicker1->setDate(QDate(2024, 3, 1));
        this->form->DateTimePicker2->setDate(QDate(2024, 3, 31));
    }
    // Takes one or more bracketed value lists in the column order below. Zt gives the kind of
    // line: 4 is a sale, 5 a customer's return, 2 a receipt, 3 a return to the supplier; returns
    // carry negative quantities. Sl counts in the unit named by T_P_Unit and goes with the price
    // Dj, Unit_SL counts in the product's main unit, and dzl is the discount rate. Two cases of
    // six are therefore Sl 2 and Unit_SL 12.
    void stock(const std::string& values)
    {
        this->sql("insert into StockChange (id, Zt, P_ID, W_Name, Personnel_Name, DW_ID, DW_Name, Sl, Unit_SL, T_P_Unit, Dj, dzl, "
                  "Cb, Date_Time, U_Name) values " + values);
    }
    void queryTab(int tab)
    {
        // The tab is chosen first because the button queries the tab that is showing; the other
        // tabs keep what they had.
        this->form->RzPageControl1->setCurrentIndex(tab);
        this->form->QueryButton->click();
    }
};

// --- the sales summary ---------------------------------------------------------------------------

class SalesSummaryScreen : public ReportScreenSession<TF_s_xshz> {
public:
    // Worked by hand: P1 sells 10 and takes back 3, so 7 at 20 make 140, with cost 7 × 12 = 84 and
    // profit 56. P2 sells 4 at 10 with rate 0.5, which is 20, with cost 12 and profit 8. P3 sells
    // 1 for 100 at cost 50. CK2 has neither customer nor handler and feeds the rows for sales
    // without one.
    void SetUp() override
    {
        ReportScreenSession::SetUp();
        // P3's class has no row: it counts by customer and staff only. CK4 is in a warehouse not the
        // operator's, CK5 after the range.
        stock("('CK1', 4, 'P1', '主仓库', '张三', 'K01', '好孩子母婴', 10, 10, '罐', 20, 1, 12, '2024-03-05 10:00', 'admin'), "
              "('TH1', 5, 'P1', '主仓库', '张三', 'K01', '好孩子母婴', -3, -3, '罐', 20, 1, 12, '2024-03-06 09:00', 'admin'), "
              "('CK2', 4, 'P2', '主仓库', '', '', '', 4, 4, '包', 10, 0.5, 3, '2024-03-31 23:59', 'admin'), "
              "('CK3', 4, 'P3', '主仓库', '李四', 'K02', '贝贝小屋', 1, 1, '个', 100, 1, 50, '2024-03-07 10:00', 'admin'), "
              "('CK4', 4, 'P1', '二仓', '张三', 'K01', '好孩子母婴', 5, 5, '罐', 20, 1, 12, '2024-03-08 10:00', 'admin'), "
              "('CK5', 4, 'P1', '主仓库', '张三', 'K01', '好孩子母婴', 1, 1, '罐', 20, 1, 12, '2024-04-01 00:00', 'admin')");
    }
};

// One tab of a summary screen with its expected result, used for both the sales and the purchase
// summary. The values in each string of rows follow the order of fields, so the two must be
// changed together.
struct SummaryTabCase {
    const char* name;
    int tab;
    std::vector<const char*> fields;
    QStringList rows;     // largest net amount first
    double netFooter;     // the zje footer
    // All ids of the first row's detail, comma separated and in the order shown, not a single id;
    // lastDetail is built the same way.
    const char* firstDetail;
    const char* lastDetail;
    const char* lastLabel; // the detail caption after the query (the last row)
};

class SalesSummaryTabs : public SalesSummaryScreen, public ::testing::WithParamInterface<SummaryTabCase> {};

TEST_P(SalesSummaryTabs, ListTheRowsFootersAndTheDetailOfTheClickedRow)
{
    const SummaryTabCase& c = GetParam();
    queryTab(c.tab);
    TSummaryTabView& v = form->View(c.tab);
    EXPECT_EQ(ListRows(v.list, c.fields), c.rows);
    EXPECT_DOUBLE_EQ(FooterOf(v.grid, "zje"), c.netFooter);
    // Read before any click, so it shows the state the query leaves. The two clicks further down
    // go to the first row and back to the last, which proves that the detail follows the click and
    // does not merely keep its earlier content.
    EXPECT_EQ(ReportIds(v.detail), QString::fromLatin1(c.lastDetail)) << "after a query the detail is the last row's";
    EXPECT_EQ(v.current->text(), QString::fromUtf8(c.lastLabel));
    ClickReportRow(v.grid, 0);
    EXPECT_EQ(ReportIds(v.detail), QString::fromLatin1(c.firstDetail));
    ReportShot(QStringLiteral("sales_summary_%1").arg(c.tab), form.get());
    ClickReportRow(v.grid, v.list.RecordCount() - 1);
    EXPECT_EQ(ReportIds(v.detail), QString::fromLatin1(c.lastDetail));
}

// The footers differ by tab on purpose. By product and by class the total is 140 + 20 = 160,
// because P3 has no class row; by customer and by staff P3's 100 comes in and makes 260. P2 shows
// the price 5, its 20 divided by 4 pieces, not the 10 on the line. The names become part of the
// test names and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SalesSummaryTabs,
    ::testing::Values(
        SummaryTabCase{"ByProductLeavesOutAProductWithoutClass", 0,
                       {"spid", "spmc", "dw", "splx", "xssl", "thsl", "zsl", "dj", "zje", "cb", "lr"},
                       {QStringLiteral("P1|婴儿奶粉|罐|奶粉类|10|3|7|20|140|84|56"), QStringLiteral("P2|婴儿湿巾|包|洗护类|4|0|4|5|20|12|8")},
                       160, "CK1,TH1", "CK2", "商品编号：P2"},
        SummaryTabCase{"ByClass", 1, {"lxid", "splx", "xssl", "xsje", "thsl", "thje", "zsl", "zje", "cb", "lr"},
                       {QStringLiteral("00000002|奶粉类|10|200|3|60|7|140|84|56"), QStringLiteral("00000003|洗护类|4|20|0|0|4|20|12|8")},
                       160, "CK1,TH1", "CK2", "商品类型：洗护类"},
        SummaryTabCase{"ByCustomerWithTheSaleWithoutCustomer", 2, {"khid", "khmc", "xssl", "thsl", "zje", "cb", "lr"},
                       {QStringLiteral("K01|好孩子母婴|10|3|140|84|56"), QStringLiteral("K02|贝贝小屋|1|0|100|50|50"),
                        QStringLiteral("|无卡会员|4|0|20|12|8")},
                       260, "CK1,TH1", "CK2", "客户名称：无卡会员"},
        SummaryTabCase{"ByStaffWithTheSaleWithoutHandler", 3, {"ygmc", "xssl", "xsje", "thsl", "thje", "zje", "lr"},
                       {QStringLiteral("张三|10|200|3|60|140|56"), QStringLiteral("李四|1|100|0|0|100|50"),
                        QStringLiteral("无经办人|4|20|0|0|20|8")},
                       260, "CK1,TH1", "CK2", "员工名称：无经办人"}),
    [](const ::testing::TestParamInfo<SummaryTabCase>& info) { return std::string(info.param.name); });

// An empty handler and a null one are different values in SQL, so a detail that compared with the
// empty text alone would lose CK6. The row adds both: 4 + 2 = 6 pieces and 20 + 20 = 40. CK6 of 20
// March comes before CK2 of 31 March.
TEST_F(SalesSummaryScreen, TheRowWithoutHandlerDetailsTheLinesWithAnEmptyAndWithANullHandler)
{
    stock("('CK6', 4, 'P2', '主仓库', null, '', '', 2, 2, '包', 10, 1, 3, '2024-03-20 10:00', 'admin')");
    queryTab(3);
    TSummaryTabView& v = form->View(3);
    EXPECT_EQ(ListRows(v.list, {"ygmc", "xssl", "zje"}),
              (QStringList{QStringLiteral("张三|10|140"), QStringLiteral("李四|1|100"), QStringLiteral("无经办人|6|40")}));
    EXPECT_EQ(ReportIds(v.detail), QStringLiteral("CK6,CK2")); // by day
    ClickReportRow(v.grid, 0);
    EXPECT_EQ(ReportIds(v.detail), QStringLiteral("CK1,TH1"));
}

TEST_F(SalesSummaryScreen, ReturnDocumentsGiveNegativeRowsAndBarsAndAnotherTabKeepsItsEarlierResult)
{
    queryTab(0);
    ASSERT_EQ(form->View(0).list.RecordCount(), 2);
    // Only TH1 is left: 3 returned at 20 give -60, less the cost of -36 gives a profit of -24. P2
    // has no return and drops out of the list.
    form->KindCombo->setCurrentIndex(2); // 退货单据: the change queries
    EXPECT_EQ(ListRows(form->View(0).list, {"spid", "xssl", "thsl", "zsl", "zje", "lr"}), QStringList{QStringLiteral("P1|0|3|-3|-60|-24")});
    // An assertion that stops the test, since the next check indexes the first bar.
    ASSERT_EQ(form->View(0).chart->Points().size(), 1u);
    EXPECT_EQ(form->View(0).chart->Points()[0].value, -60);

    form->RzPageControl1->setCurrentIndex(1);
    EXPECT_FALSE(form->View(1).list.Active() && !form->View(1).list.IsEmpty()) << "switching tabs queries nothing";
    // One row and not the two of the first query: coming back shows the last result, that of the
    // returns.
    form->RzPageControl1->setCurrentIndex(0);
    EXPECT_EQ(form->View(0).list.RecordCount(), 1);
}

// Eleven bars are needed because the colours start over after nine: the tenth bar has the first
// colour again and the eleventh the second.
TEST_F(SalesSummaryScreen, ElevenBarsRepeatTheColoursAndAResortIsDrawnOnlyWhenTheValueIsChosen)
{
    QString values;
    for (int i = 0; i < 11; ++i) {
        const std::string id = "Q" + std::to_string(10 + i);
        sql("insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications) values ('" + id + "', '商品" + std::to_string(i) +
            "', '个', '00000002')");
        // Amount grows with i while quantity falls.
        if (i) values += QStringLiteral(", ");
        // The quantity is 30 - i and the price 10 × (i + 1), so i = 0 gives 30 × 10 = 300 and i =
        // 10 gives 20 × 110 = 2200. Ordering by amount and ordering by quantity are thus opposite,
        // and a chart that mixed them up would show. The marker %3 stands twice and one arg call
        // fills both, which keeps Sl and Unit_SL equal.
        values += QStringLiteral("('X%1', 4, '%2', '主仓库', '', '', '', %3, %3, '个', %4, 1, 0, '2024-03-10 10:00', 'admin')")
                      .arg(i)
                      .arg(QString::fromStdString(id))
                      .arg(30 - i)
                      .arg(10 * (i + 1));
    }
    // The lines from SetUp would add bars of their own and spoil the count of eleven.
    sql("delete from StockChange");
    stock(values.toStdString());
    queryTab(0);
    TSummaryTabView& v = form->View(0);
    const TChartPoints& bars = v.chart->Points();
    ASSERT_EQ(bars.size(), 11u);
    EXPECT_EQ(bars[0].label, QStringLiteral("商品10")) << "largest amount first";
    EXPECT_EQ(bars[0].colour, ys[0]);
    EXPECT_EQ(bars[9].colour, ys[0]);
    EXPECT_EQ(bars[10].colour, ys[1]);

    // Sorting by name changes the order of the list but not the chart, which still starts with the
    // largest amount. It takes the new order over when byQuantity is clicked below, hence the
    // comparison with the list's first row after that.
    v.grid->ClickTitle(v.grid->ColumnOfField(QStringLiteral("spmc")));
    EXPECT_EQ(v.chart->Points()[0].label, QStringLiteral("商品10")) << "a title click keeps the chart";
    form->RadioButton2->click();
    EXPECT_EQ(v.pages->currentIndex(), 1);
    EXPECT_EQ(form->View(3).pages->currentIndex(), 1) << "the chart choice holds on every tab";
    v.byQuantity->click();
    ReportShot(QStringLiteral("sales_summary_chart"), form.get());
    // Goes to the first row of the order now shown, so that name and quantity are read from the
    // row the first bar must stand for.
    v.list.First();
    const QString firstShown = v.list.FieldByName(QStringLiteral("spmc")).AsString();
    EXPECT_EQ(v.chart->Points()[0].label, firstShown);
    EXPECT_EQ(v.chart->Points()[0].value, v.list.FieldByName(QStringLiteral("zsl")).AsFloat());
    EXPECT_NE(firstShown, QStringLiteral("商品10")) << "the list was re-sorted";
}

TEST_F(SalesSummaryScreen, ExportsAndPrintsTheActiveTabsList)
{
    // Nothing has been queried yet, so neither button may open a dialog or give a message.
    form->PrintButton->click();
    form->ExportButton->click();
    EXPECT_TRUE(ui.dialogs().isEmpty() && ui.messages().isEmpty()) << "an empty list exports and prints nothing";
    queryTab(2);
    testing_support::TempFolder folder;
    const QString file = QString::fromStdString((folder.path() / "客户汇总").string());
    // Stands in for the file dialog. The path it returns has no extension; the export adds .xlsx,
    // under which the workbook is read back.
    SetSaveExcelDialog([&](QWidget*) { return file; });
    ui.expectMessageContaining(QString(), QStringLiteral("导出完成"));
    form->ExportButton->click();
    // Taken out before the assertion that may leave the test early, because the function holds a
    // reference to the local file name and must not outlive it.
    SetSaveExcelDialog({});
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    const QStringList lines = WorkbookLines(file + QStringLiteral(".xlsx"));
    // The heading and three customers. The lines are compared by their beginning, so columns
    // further right do not matter here.
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("客户名称/会员|销售数量|销售总额|退货数量|退货总额|数量合计|金额合计"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("好孩子母婴|10|200|3|60|7|140"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("无卡会员|4|20"))) << lines[3].toStdString();

    QString title;
    // Registered before the click, since the preview has to be answered while the click is still
    // being handled. The document name serves as the printed title, and reject closes the preview
    // without printing.
    ui.onDialog(QStringLiteral("PrintDBGridEh1"), [&](QDialog* d) {
        title = static_cast<QPrintPreviewDialog*>(d)->printer()->docName();
        d->reject();
    });
    form->PrintButton->click();
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(title, QStringLiteral("按客户汇总"));
}

// --- the purchase summary ------------------------------------------------------------------------

class PurchaseSummaryScreen : public ReportScreenSession<TF_P_cghz> {
public:
    // P2 comes as 2 cases at 60 and 6 packs at 10: 12 + 6 = 18 packs for 120 + 60 = 180. P1
    // receives 20 at 5 with rate 0.9, which is 90, and sends back 4 for 20, leaving 70; without
    // the rate it would be 100 - 20 = 80. CK1 is a sale and must not show in any purchase figure
    // or detail.
    void SetUp() override
    {
        ReportScreenSession::SetUp();
        // 湿巾 received in cases of 6 and in packs; a receipt at rate 0.9; a line of quantity 0; a
        // supplier without name.
        stock("('RK1', 2, 'P1', '主仓库', '张三', 'G01', '优贝母婴用品', 20, 20, '罐', 5, 0.9, 5, '2024-03-02 10:00', 'admin'), "
              "('CT1', 3, 'P1', '主仓库', '张三', 'G01', '优贝母婴用品', -4, -4, '罐', 5, 1, 5, '2024-03-03 10:00', 'admin'), "
              "('RK2', 2, 'P2', '主仓库', '张三', 'G02', '乐乐玩具', 2, 12, '箱', 60, 1, 10, '2024-03-04 10:00', 'admin'), "
              "('RK2', 2, 'P2', '主仓库', '张三', 'G02', '乐乐玩具', 6, 6, '包', 10, 1, 10, '2024-03-04 10:00', 'admin'), "
              "('RK3', 2, 'P4', '主仓库', '', 'G09', '', 0, 0, '个', 7, 1, 7, '2024-03-05 10:00', 'admin'), "
              "('CK1', 4, 'P1', '主仓库', '张三', 'K01', '好孩子母婴', 1, 1, '罐', 20, 1, 12, '2024-03-05 10:00', 'admin')");
    }
};

class PurchaseSummaryTabs : public PurchaseSummaryScreen, public ::testing::WithParamInterface<SummaryTabCase> {};

TEST_P(PurchaseSummaryTabs, ListTheRowsFootersAndTheDetailOfTheClickedRow)
{
    const SummaryTabCase& c = GetParam();
    queryTab(c.tab);
    TSummaryTabView& v = form->View(c.tab);
    EXPECT_EQ(ListRows(v.list, c.fields), c.rows);
    EXPECT_DOUBLE_EQ(FooterOf(v.grid, "zje"), c.netFooter);
    EXPECT_EQ(v.current->text(), QString::fromUtf8(c.lastLabel));
    EXPECT_EQ(ReportIds(v.detail), QString::fromLatin1(c.lastDetail));
    ClickReportRow(v.grid, 0);
    EXPECT_EQ(ReportIds(v.detail), QString::fromLatin1(c.firstDetail));
}

// The product tab ignores the rate and gives 180 + 80 = 260, the other two apply it and give 180 +
// 70 = 250. P4 has quantity 0, so its price shows as 0 and not as the 7 on its line, yet the row
// stays in the list. G09 has no name and its caption ends after the colon.
INSTANTIATE_TEST_SUITE_P(
    Cases, PurchaseSummaryTabs,
    ::testing::Values(
        SummaryTabCase{"ByProductInTheMainUnitAtTheListPrice", 0, {"spid", "dw", "jhsl", "thsl", "zsl", "dj", "zje"},
                       {QStringLiteral("P2|包|18|0|18|10|180"), QStringLiteral("P1|罐|20|4|16|5|80"), QStringLiteral("P4|个|0|0|0|0|0")},
                       260, "RK2,RK2", "RK3", "商品编号：P4"},
        SummaryTabCase{"ByClassWithTheDiscount", 1, {"splx", "jhsl", "jhje", "thsl", "thje", "zsl", "zje"},
                       {QStringLiteral("洗护类|18|180|0|0|18|180"), QStringLiteral("奶粉类|20|90|4|20|16|70")}, 250, "RK2,RK2,RK3",
                       "RK1,CT1", "商品类型：奶粉类"},
        SummaryTabCase{"BySupplierWithAnEmptyName", 2, {"ghsid", "ghsmc", "jhsl", "jhje", "thsl", "zje"},
                       {QStringLiteral("G02|乐乐玩具|18|180|0|180"), QStringLiteral("G01|优贝母婴用品|20|90|4|70"), QStringLiteral("G09||0|0|0|0")},
                       250, "RK2,RK2", "RK3", "供货商名称："}),
    [](const ::testing::TestParamInfo<SummaryTabCase>& info) { return std::string(info.param.name); });

TEST_F(PurchaseSummaryScreen, PrintsTheSupplierListUnderItsTabsCaption)
{
    queryTab(2);
    QString title;
    ui.onDialog(QStringLiteral("PrintDBGridEh1"), [&](QDialog* d) {
        title = static_cast<QPrintPreviewDialog*>(d)->printer()->docName();
        d->reject();
    });
    // F3 pressed in the grid prints the list just as the button does, under the caption of the
    // tab.
    QTest::keyClick(form->View(2).grid, Qt::Key_F3);
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(title, QStringLiteral("按供货商汇总"));
    EXPECT_EQ(form->ClassBox->text(), QStringLiteral("所有类型"));
}

// --- the daily and monthly reports ---------------------------------------------------------------

template <class TForm>
class PeriodReportSession : public ReportScreenSession<TForm> {
public:
    // Called by the base SetUp once the server runs and before any form exists, so the operators
    // can be stored and loaded into CDS_Czy first. The daily test later picks 王敏 from the form's
    // operator list.
    std::unique_ptr<TForm> MakeForm() override
    {
        // The operators of the list, as the login left them in the data module.
        for (const char* name : {"王敏", "刘洋"}) {
            backoffice_testing::TOperatorSeed op;
            op.id = QString::fromUtf8(name);
            op.name = QString::fromUtf8(name);
            this->addOperator(op);
        }
        EXPECT_TRUE(Select_SQL(QStringLiteral("select * from Users where u_ht <> 0 order by id"), DM->CDS_Czy));
        return std::make_unique<TForm>();
    }
    // On 4 March D1 sells 2 × 20 = 40 and D2 sells 10 × 0.9 = 9, together 49 at cost 24 + 4 = 28.
    // D4 is a receipt and must not count as a sale. D5 lies in January and serves the monthly
    // report.
    void SetUp() override
    {
        ReportScreenSession<TForm>::SetUp();
        this->stock("('D1', 4, 'P1', '主仓库', '张三', '', '', 2, 2, '罐', 20, 1, 12, '2024-03-04 10:00', '王敏'), "
                    "('D2', 4, 'P2', '主仓库', '张三', '', '', 1, 1, '包', 10, 0.9, 4, '2024-03-04 15:00', '刘洋'), "
                    "('D3', 5, 'P1', '主仓库', '张三', '', '', -1, -1, '罐', 20, 1, 12, '2024-03-06 09:00', '王敏'), "
                    "('D4', 2, 'P1', '主仓库', '张三', '', '', 50, 50, '罐', 9, 1, 9, '2024-03-04 09:00', '王敏'), "
                    "('D5', 4, 'P1', '主仓库', '张三', '', '', 1, 1, '罐', 20, 1, 12, '2024-01-31 18:00', '王敏')");
        // The payment side of the same documents. SK1 is of another kind, Dj_zt 3, and its 100
        // must stay out: 4 March shows 30 + 8 = 38 received and 20 in cash. What is owing there is
        // 40 - 30 - 5 for D1 and 9 - 8 - 1 for D2, so 5.
        this->sql("insert into PJ_CK (id, Dj_zt, Date_Time, U_Name, YS_je, SS_je, YH_je, yfk_je, FK_Xj, FK_Czk, FK_Xyk, FK_Djq, FK_jf) "
                  "values ('D1', 1, '2024-03-04 10:00', '王敏', 40, 30, 0, 5, 20, 0, 10, 0, 0), "
                  "('D2', 1, '2024-03-04 15:00', '刘洋', 9, 8, 1, 0, 0, 8, 0, 0, 0), "
                  "('D3', 2, '2024-03-06 09:00', '王敏', -20, -20, 0, 0, -20, 0, 0, 0, 0), "
                  "('SK1', 3, '2024-03-04 11:00', '王敏', 0, 100, 0, 0, 100, 0, 0, 0, 0), "
                  "('D5', 1, '2024-01-31 18:00', '王敏', 20, 20, 0, 0, 0, 0, 0, 0, 20)");
    }
    QStringList periodRows() { return ListRows(this->form->ClientDataSet1, kPeriodFields); }
    // The expected strings follow this order. Quantity, amount, cost and profit come from the
    // stock lines, everything from ysje on from the payment records.
    inline static const std::vector<const char*> kPeriodFields{"rq",   "xssl", "xsje", "xscb", "xslr", "ysje", "ssje", "yhje",
                                                               "qkje", "yfkje", "xj",  "czk",  "xyk",  "djq",  "jf"};
};

using DailySalesReport = PeriodReportSession<TF_s_xsrb>;
using MonthlySalesReport = PeriodReportSession<TF_s_xsyb>;

// 5 March has no document and still gets its row of zeros, so the chart has a point for each day.
// The return on 6 March gives negative figures in both ledgers.
TEST_F(DailySalesReport, LaysEveryDayWithBothLedgersAndListsTheClickedDaysLines)
{
    form->DateTimePicker1->setDate(QDate(2024, 3, 4));
    form->DateTimePicker2->setDate(QDate(2024, 3, 6));
    form->QueryButton->click();
    EXPECT_EQ(periodRows(), (QStringList{QStringLiteral("2024-03-04|3|49|28|21|49|38|1|5|5|20|8|10|0|0"),
                                         QStringLiteral("2024-03-05|0|0|0|0|0|0|0|0|0|0|0|0|0|0"),
                                         QStringLiteral("2024-03-06|-1|-20|-12|-8|-20|-20|0|0|0|-20|0|0|0|0")}));
    EXPECT_EQ(form->DBGridEh1->Model()->FooterText(0), QStringLiteral("记录数：3"));
    // 49 + 0 - 20.
    EXPECT_DOUBLE_EQ(FooterOf(form->DBGridEh1, "xsje"), 29);

    const TChartPoints& points = form->Chart->Points();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[2].label, QStringLiteral("2024-03-06"));
    EXPECT_EQ(points[2].value, -20);
    EXPECT_EQ(points[1].colour, ys[1]);
    // The chart changes from amount to profit at once, without a new query: 49 - 28 = 21 for the
    // first day. The points are fetched again instead of using the reference taken before the
    // click.
    form->ProfitRadio->click();
    EXPECT_EQ(form->Chart->Points()[0].value, 21);
    form->RadioButton2->click();
    ReportShot(QStringLiteral("daily_chart"), form.get());
    // Back to the table, so that the row can be clicked.
    form->RadioButton1->click();

    ClickReportRow(form->DBGridEh1, 0);
    EXPECT_EQ(form->DateLabel->text(), QStringLiteral("当前日期：2024-03-04"));
    EXPECT_EQ(ReportIds(form->CDS_Mx), QStringLiteral("D1,D2"));

    // One operator: both ledgers are his alone; the lines of a day stay everyone's.
    form->OperatorCombo->setCurrentIndex(form->OperatorCombo->findText(QStringLiteral("王敏")));
    EXPECT_EQ(periodRows().first(), QStringLiteral("2024-03-04|2|40|24|16|40|30|0|5|5|20|0|10|0|0"));
    ClickReportRow(form->DBGridEh1, 0);
    EXPECT_EQ(ReportIds(form->CDS_Mx), QStringLiteral("D1,D2"));
}

TEST_F(DailySalesReport, OneDayGivesOneRowAndAStartAfterTheEndIsRefused)
{
    form->DateTimePicker1->setDate(QDate(2024, 3, 4));
    form->DateTimePicker2->setDate(QDate(2024, 3, 4));
    form->QueryButton->click();
    ASSERT_EQ(periodRows().size(), 1);
    form->DateTimePicker1->setDate(QDate(2024, 3, 5));
    // The expected message is set up before the click, because it appears while the click is being
    // handled.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("开始日期不能大于截止日期！")).withIcon(QMessageBox::Information);
    form->QueryButton->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(periodRows().size(), 1) << "the refusal changes nothing";
}

TEST_F(DailySalesReport, AFailedQueryKeepsTheTableAsItWas)
{
    form->DateTimePicker1->setDate(QDate(2024, 3, 4));
    form->DateTimePicker2->setDate(QDate(2024, 3, 6));
    form->QueryButton->click();
    const QStringList before = periodRows();
    ASSERT_EQ(before.size(), 3);
    // The sales ledger's day totals, which the report reads, gone.
    sql("alter table DailySalesTotal rename to DailySalesTotal_away");
    // A wider range, so that a successful query would give six rows; the three old rows can
    // therefore be there only because the failure left them alone.
    form->DateTimePicker1->setDate(QDate(2024, 3, 1));
    ui.expectMessageContaining(QString(), QStringLiteral("DailySalesTotal"));
    form->QueryButton->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(periodRows(), before) << "no rows of zeros that read as days without sales";
    sql("alter table DailySalesTotal_away rename to DailySalesTotal");
}

// The dates pick months, not days. The range ends on 1 March, yet March shows D1 to D3 from the
// 4th and 6th: 2 + 1 - 1 = 2 pieces and 40 + 9 - 20 = 29. February has no sales and gets zeros.
TEST_F(MonthlySalesReport, LaysEveryMonthTheRangeTouchesAndLastMonthIsOneRow)
{
    form->DateTimePicker1->setDate(QDate(2024, 1, 31));
    form->DateTimePicker2->setDate(QDate(2024, 3, 1));
    form->QueryButton->click();
    EXPECT_EQ(ListRows(form->ClientDataSet1, {"rq", "xssl", "xsje", "ysje", "jf"}),
              (QStringList{QStringLiteral("2024-01|1|20|20|20"), QStringLiteral("2024-02|0|0|0|0"), QStringLiteral("2024-03|2|29|29|0")}));
    ClickReportRow(form->DBGridEh1, 2);
    EXPECT_EQ(ReportIds(form->CDS_Mx), QStringLiteral("D1,D2,D3"));

    // Fixes today at 15 April 2024, so that 上月 means March whenever the test runs. Picking it also
    // queries, as no button is pressed, and the clock is given back before the result is checked.
    SetSelectDateTodayForTests([] { return QDate(2024, 4, 15); });
    QAction* lastMonth = MenuAction(form.get(), QStringLiteral("上月"), QStringLiteral("MonthPicks"));
    ASSERT_NE(lastMonth, nullptr);
    lastMonth->trigger();
    SetSelectDateTodayForTests({});
    EXPECT_EQ(ListRows(form->ClientDataSet1, {"rq", "xsje"}), QStringList{QStringLiteral("2024-03|29")});
}

TEST_F(MonthlySalesReport, ThePopupExportExportsAsTheToolbarDoes)
{
    form->QueryButton->click();
    testing_support::TempFolder folder;
    const QString file = QString::fromStdString((folder.path() / "月报").string());
    SetSaveExcelDialog([&](QWidget*) { return file; });
    ui.expectMessageContaining(QString(), QStringLiteral("导出完成"));
    // Searched below the grid and not below the form, so the item found belongs to the grid's own
    // popup.
    QAction* exportItem = MenuAction(form->DBGridEh1, QStringLiteral("导出"));
    ASSERT_NE(exportItem, nullptr);
    exportItem->trigger();
    SetSaveExcelDialog({});
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    const QStringList lines = WorkbookLines(file + QStringLiteral(".xlsx"));
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("日期|销售数量|销售金额|销售成本|销售利润|应收金额"))) << lines[0].toStdString();
    // March as a whole: cost 28 - 12 = 16, profit 29 - 16 = 13, and received 38 - 20 = 18.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("2024-03|2|29|16|13|29|18"))) << lines[1].toStdString();
}

} // namespace
