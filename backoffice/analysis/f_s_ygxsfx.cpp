/*
 * Shows what each employee sold, as a summary, as single lines and as commission. QueryTab takes
 * the filters from StaffFilters and fills the data set of the current tab; the commission tab
 * combines four loads into one table through QueryCommission. A click on a row of that table calls
 * LoadCommissionLines, which fills the lower grid for the employee of that row. It therefore
 * depends on ClientDataSet1 having been filled by a query first.
 */
#include "backoffice/analysis/f_s_ygxsfx.h"

#include "backoffice/analysis/sales_analysis.h"
#include "backoffice/reports/report_layouts.h"
#include "backoffice/reports/summary_report.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/lists/combo_fillers.h"
#include "common/net/server_gateway.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TF_s_ygxsfx* F_s_ygxsfx = nullptr;

namespace {

// The position in tabs is the number that MainGrid, QueryTab and TabChanged switch on.
const TQueryFrameOptions kStaffSalesFrame{.formName = "F_s_ygxsfx",
                                          .caption = "员工销售能力分析",
                                          .tabs = {"员工销售汇总", "员工销售明细", "员工销售提成"},
                                          .classBox = "AdvEditBtn1",
                                          .textBox = nullptr,
                                          .viewButton = false,
                                          .status = "  F2-导出 F3-打印 Esc-退出"};

} // namespace

TF_s_ygxsfx::TF_s_ygxsfx() : TQueryScreen(F_s_ygxsfx, this, kStaffSalesFrame)
{
    ClientDataSet4.setObjectName(QStringLiteral("ClientDataSet4"));
    CDS_Mx.setObjectName(QStringLiteral("CDS_Mx"));
    ClientDataSet1.setObjectName(QStringLiteral("ClientDataSet1"));
    CDS_Tcmx.setObjectName(QStringLiteral("CDS_Tcmx"));
    DateTimePicker1->setDate(QDate::currentDate());

    EmployeeCombo = new QComboBox(this);
    EmployeeCombo->setObjectName(QStringLiteral("AdvComboBox1"));
    EmployeeCombo->setMinimumWidth(110);
    // Loaded before the entry for all employees is put on top, so that entry has index 0 even when
    // the connection test fails and the list is otherwise empty. StaffFilters relies on this.
    if (Test_Net()) Load_Ygxx(EmployeeCombo, 1);
    EmployeeCombo->insertItem(0, QStringLiteral("所有员工"));
    // Inserting above a current entry moves the current index along with it, so the choice is set
    // back to the top explicitly.
    EmployeeCombo->setCurrentIndex(0);
    AddFilter(QStringLiteral("员工名称："), EmployeeCombo);
    // Comes after the list is filled and its index set, so that these steps do not count as a
    // change by the user.
    QueryOnChange(EmployeeCombo);
    // After a class is chosen the focus goes to the employee list (the frame gives it to the text box,
    // which this screen does not show).
    TextBox->setFocusProxy(EmployeeCombo);

    DBGridEh8 = NewGrid(Page(0), "DBGridEh8", &ClientDataSet4,
                        {{"ygmc", "员工名称"}, {"xssl", "销售数量", true}, {"xsje", "销售总额", true}, {"thsl", "退货数量", true},
                         {"thje", "退货总额", true}, {"zsl", "数量合计", true}, {"zje", "金额合计", true}, {"cb", "销售成本", true},
                         {"lr", "销售利润", true}});
    DBGridEh2 = NewGrid(Page(1), "DBGridEh2", &CDS_Mx, SalesLineColumns(true));
    DBGridEh1 = NewGrid(Page(2), "DBGridEh1", &ClientDataSet1,
                        {{"ygmc", "员工名称"}, {"xsje", "销售总额", true}, {"xslr", "销售利润", true}, {"tcms", "提成模式", false, false, 180},
                         {"tcje", "提成金额", true}, {"bz", "说明", false, false, 220}});
    auto* lines = new QLabel(QStringLiteral("员工提成明细(只显示按商品销售提成明细)"), Page(2));
    QFont bold = lines->font();
    bold.setBold(true);
    lines->setFont(bold);
    Page(2)->layout()->addWidget(lines);
    EmployeeLabel = new QLabel(QStringLiteral("员工名称："), Page(2));
    EmployeeLabel->setObjectName(QStringLiteral("EmployeeLabel"));
    Page(2)->layout()->addWidget(EmployeeLabel);
    DBGridEh3 = NewGrid(Page(2), "DBGridEh3", &CDS_Tcmx,
                        {{"P_ID", "商品编号"}, {"P_Name", "商品名称", false, false, 150}, {"T_P_Unit", "单位", false, false, 50},
                         {"dj", "单价"}, {"sl", "数量", true}, {"zje", "总金额", true}, {"tcje", "提成金额", true}});
    // The layout holds the commission table at 0, two labels at 1 and 2, and the lines at 3. The
    // stretches 3 and 2 share the height left by the labels: of 500 pixels, about 300 go to the
    // table and 200 to the lines.
    static_cast<QVBoxLayout*>(Page(2)->layout())->setStretch(0, 3);
    static_cast<QVBoxLayout*>(Page(2)->layout())->setStretch(3, 2);
    connect(DBGridEh1, &QAbstractItemView::clicked, this, [this](const QModelIndex& at) { LoadCommissionLines(at.row()); });

    // The lower grid of the commission tab, DBGridEh3, gets no export or print entries here;
    // MainGrid does not return it either.
    for (TDBGridEh* grid : {DBGridEh8, DBGridEh2, DBGridEh1}) {
        QMenu* menu = GridMenu(grid);
        menu->addSeparator();
        connect(menu->addAction(QStringLiteral("导出")), &QAction::triggered, this, &TQueryScreen::ExportList);
        connect(menu->addAction(QStringLiteral("打印")), &QAction::triggered, this, &TQueryScreen::PrintList);
    }
    SetDBGrid(this);
}

TF_s_ygxsfx::~TF_s_ygxsfx() = default;

TDBGridEh* TF_s_ygxsfx::MainGrid(int tab) const { return tab == 0 ? DBGridEh8 : tab == 1 ? DBGridEh2 : DBGridEh1; }

TQueryFilters TF_s_ygxsfx::StaffFilters() const
{
    TQueryFilters f = Filters();
    // Index 0 is the entry for all employees and leaves the clerk filter as Filters set it.
    // Otherwise the filter is the name shown in the list, not a code.
    if (EmployeeCombo->currentIndex() > 0) f.clerk = EmployeeCombo->currentText();
    return f;
}

void TF_s_ygxsfx::QueryTab(int tab)
{
    const TQueryFilters f = StaffFilters();
    if (tab == 1) {
        // A failed load closes the lines, so that rows of earlier filters do not remain on show.
        if (!Load(StaffLinesSql(f), CDS_Mx)) CDS_Mx.Close();
        return;
    }
    if (tab == 2) {
        QueryCommission(f);
        return;
    }
    {
        // The result of Load is not tested: after a failure the fold gets no rows and empties the
        // summary, instead of leaving the figures of earlier filters.
        TClientDataSet grouped;
        Load(StaffSummarySql(f), grouped);
        FoldSummary(SalesSummarySide(), StaffSummaryTab(), grouped, ClientDataSet4);
    }
    if (!ClientDataSet4.IsEmpty()) ClientDataSet4.SetIndexFieldNames(QStringLiteral("zje"), QStringLiteral("zje"));
}

void TF_s_ygxsfx::QueryCommission(const TQueryFilters& f)
{
    // Employees and tiers are chosen by the clerk alone, the two sales sets by all the filters.
    // The loads run in this order and stop at the first failure; ClientDataSet1 is written only
    // once all four are there.
    TClientDataSet employees, sales, perLine, tiers;
    // A failed statement stops the run after its message and leaves the table as it was.
    if (!Load(CommissionEmployeesSql(f.clerk), employees) || !Load(CommissionSalesSql(f), sales) ||
        !Load(CommissionPerLineSql(f), perLine) || !Load(CommissionTiersSql(f.clerk), tiers))
        return;
    FillCommissionTable(employees, sales, perLine, tiers, ClientDataSet1);
}

void TF_s_ygxsfx::LoadCommissionLines(int row)
{
    // Without a table, a row in it or a valid index, the name and the lines of an earlier click
    // are cleared.
    if (!ClientDataSet1.Active() || ClientDataSet1.IsEmpty() || row < 0) {
        EmployeeLabel->setText(QStringLiteral("员工名称："));
        CDS_Tcmx.Close();
        return;
    }
    // The clicked grid row is used as the record position, and the fields below are read from that
    // record.
    ClientDataSet1.MoveTo(row);
    // Only a row with tczt 1 gets lines, in keeping with the page's label that only per-product
    // commission is detailed. For other rows the name and the lower grid are cleared.
    if (ClientDataSet1.FieldByName(QStringLiteral("tczt")).AsInteger() != 1) {
        EmployeeLabel->setText(QStringLiteral("员工名称："));
        CDS_Tcmx.Close();
        return;
    }
    const QString name = ClientDataSet1.FieldByName(QStringLiteral("ygmc")).AsString();
    EmployeeLabel->setText(QStringLiteral("员工名称：") + name);
    // Closed on failure, so that the name just set does not stand above another employee's lines.
    if (!Load(CommissionLinesSql(name, StaffFilters()), CDS_Tcmx)) CDS_Tcmx.Close();
}

void TF_s_ygxsfx::TabChanged(int tab)
{
    // Box and button are disabled together on the commission tab and enabled again on the other
    // two; a class already chosen is kept.
    ClassBox->setEnabled(tab != 2);
    ClassButton->setEnabled(tab != 2);
}

// The same grids in the same order as in SaveGridLayouts; the two lists have to be changed
// together.
void TF_s_ygxsfx::RestoreGridLayouts() { RestoreReportGridLayouts(this, {DBGridEh8, DBGridEh2, DBGridEh1}); }

void TF_s_ygxsfx::SaveGridLayouts() { SaveReportGridLayouts(this, {DBGridEh8, DBGridEh2, DBGridEh1}); }
