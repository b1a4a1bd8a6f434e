/*
 * Shows members' till purchases on two pages, line by line and as totals per member, from one set
 * of filters. The constructor hands the frame description to the base class, adds the member box
 * and a grid for each page, and queries last, once everything the query reads exists. QueryTab
 * takes the filters once and fills CDS_Mx and CDS_Hz from them, so the two pages describe the same
 * days and members.
 */
#include "backoffice/members/statistics/f_memberxf.h"

#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/ui/key_map.h"

#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

TF_MemberXF* F_MemberXF = nullptr;

namespace {

const TQueryFrameOptions kMemberConsumptionFrame{.formName = "F_MemberXF",
                                                 .caption = "会员消费统计",
                                                 .tabs = {"会员消费明细", "会员消费汇总"},
                                                 .dateLabel = "统计日期：",
                                                 .textBox = "Edit2",
                                                 .textLabel = "商品编码：",
                                                 .textHint = "可以输入商品编码、名称查询",
                                                 .viewButton = false,
                                                 .status = "  F2-导出 F3-打印 Esc-退出"};

// The field names must match the column aliases of MemberConsumptionDetailSql. zhj is the unit
// price after discount and zje the line amount: dj 10.00, dzl 0.9 and sl 3 give zhj 9.00 and zje
// 27.00.
const std::vector<TQueryColumn> kConsumptionLines{
    {"id", "单据号"},           {"Date_Time", "消费日期"}, {"DW_ID", "会员编号"}, {"DW_Name", "会员姓名"},
    {"InvoiceNO", "联系电话"}, {"P_ID", "商品编码"},      {"P_Name", "商品名称"}, {"T_P_Unit", "单位"},
    {"dj", "单价"},             {"dzl", "折扣率"},         {"zhj", "售价"},        {"sl", "数量", true},
    {"zje", "总金额", true}};

// lr equals xsje less xscb: 3 pieces at 9.00 after discount with a cost of 6.00 give xsje 27.00,
// xscb 18.00 and lr 9.00.
const std::vector<TQueryColumn> kConsumptionTotals{{"DW_ID", "会员编号"},     {"DW_Name", "会员姓名"},  {"xssl", "销售数量", true},
                                                   {"xsje", "销售总额", true}, {"xscb", "销售成本", true}, {"lr", "利润", true}};

} // namespace

TF_MemberXF::TF_MemberXF() : TQueryScreen(F_MemberXF, this, kMemberConsumptionFrame)
{
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("可以输入会员编号、姓名查询"));
    Edit1->setPlaceholderText(Edit1->toolTip());
    Edit1->setMinimumWidth(140);
    AddFilter(QStringLiteral("会员编号："), Edit1);
    TextBox->setPlaceholderText(TextBox->toolTip());
    Keys().onEnter(Edit1, [this] { Query(); });

    DBGridEh1 = NewGrid(Page(0), "DBGridEh1", &CDS_Mx, kConsumptionLines);
    DBGridEh1->SetTag(0);
    DBGridEh2 = NewGrid(Page(1), "DBGridEh2", &CDS_Hz, kConsumptionTotals);
    DBGridEh2->SetTag(0);
    for (TDBGridEh* grid : {DBGridEh1, DBGridEh2}) {
        QMenu* menu = GridMenu(grid);
        menu->addAction(QStringLiteral("导    出"), this, [this] { ExportList(); });
        menu->addAction(QStringLiteral("打    印"), this, [this] { PrintList(); });
    }
    SetDBGrid(this);
    Query();
}

TF_MemberXF::~TF_MemberXF() = default;

TMemberConsumptionFilters TF_MemberXF::ConsumptionFilters() const
{
    return {DateTimePicker1->date(), DateTimePicker2->date(), Edit1->text(), TextBox->text()};
}

// The page number is ignored because both pages are loaded together. The loads are independent: if
// the first fails, the second is still tried.
void TF_MemberXF::QueryTab(int)
{
    const TMemberConsumptionFilters f = ConsumptionFilters();
    if (Load(MemberConsumptionDetailSql(f), CDS_Mx)) CDS_Mx.First();
    if (Load(MemberConsumptionSummarySql(f), CDS_Hz)) CDS_Hz.First();
}

// Page 1 is the totals; every other index falls back to the detail grid.
TDBGridEh* TF_MemberXF::MainGrid(int tab) const { return tab == 1 ? DBGridEh2 : DBGridEh1; }
