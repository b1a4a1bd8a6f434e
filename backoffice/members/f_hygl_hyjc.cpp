/*
 * Builds a two-page tab screen for prepaid uses of service products. On the first page the member
 * list drives the grid below it: a change of member makes ReadItems query that member's items, and
 * Purchase and Refund open a modal dialog for the same member and then refresh the page. On the
 * second page the document list drives its lines in the same way through ReadLines. Both detail
 * grids stay bound to their data sets for the life of the screen, so the read methods only open or
 * close the sets.
 */
#include "backoffice/members/f_hygl_hyjc.h"

#include "backoffice/members/f_hygl_hyjc_dialogs.h"
#include "backoffice/members/member_history_page.h"
#include "backoffice/members/member_dialog_hooks.h"
#include "backoffice/members/member_queries.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/print_grid.h"
#include "common/grid/save_excel.h"
#include "common/grid/set_db_grid.h"
#include "common/members/member_list.h"
#include "common/net/server_gateway.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"

#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

// Handed to the TTabScreen base by the constructor; the methods of this file work through their
// own object and don't read it.
TF_Hygl_Hyjc* F_Hygl_Hyjc = nullptr;

namespace {

// Shared by both detail grids so that their columns stay alike. The data set may still be closed
// when it is bound, since the read methods open it later. withBought adds kycs, the uses at the
// time of payment, beside sycs, the uses left; the member page passes false and shows only what is
// left.
TDBGridEh* ItemsGrid(QWidget* parent, const char* name, TClientDataSet* items, bool withBought)
{
    auto* grid = new TDBGridEh(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetDataSet(items);
    grid->AddColumn(QStringLiteral("P_id"), QStringLiteral("商品编号"), 90);
    grid->AddColumn(QStringLiteral("p_name"), QStringLiteral("商品名称"), 140);
    grid->AddColumn(QStringLiteral("P_Unit"), QStringLiteral("单位"), 50);
    if (withBought) grid->AddColumn(QStringLiteral("kycs"), QStringLiteral("交费时的次数"), 90).SetFooter(TFooterKind::Sum);
    grid->AddColumn(QStringLiteral("sycs"), QStringLiteral("剩余次数"), 70).SetFooter(TFooterKind::Sum);
    grid->AddColumn(QStringLiteral("jcbz"), QStringLiteral("备注"), 140);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

} // namespace

// Builds all widgets of both pages first and connects signals last, so ReadItems and ReadLines
// can't run before the label, grids and history page they use exist.
TF_Hygl_Hyjc::TF_Hygl_Hyjc() : TTabScreen(F_Hygl_Hyjc, this)
{
    InstallMemberDialogHooks();
    setObjectName(QStringLiteral("F_Hygl_Hyjc"));
    setWindowTitle(QStringLiteral("会员计次管理"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    Members = new TMemberList(TabSheet1, "DBGridEh1");
    Button1 = NewButton(TabSheet1, QStringLiteral("计次交费"), "Button1");
    Button2 = NewButton(TabSheet1, QStringLiteral("计次退费"), "Button2");
    Button3 = NewButton(TabSheet1, QStringLiteral("导出"), "Button3");
    Button4 = NewButton(TabSheet1, QStringLiteral("打印"), "Button4");
    Button5 = NewButton(TabSheet1, QStringLiteral("退出"), "Button5");
    for (QPushButton* b : {Button1, Button2, Button3, Button4, Button5}) Members->Bar()->addWidget(b);
    Label_Items = new QLabel(TabSheet1);
    Label_Items->setObjectName(QStringLiteral("Label_Items"));
    DBGridEh2 = ItemsGrid(TabSheet1, "DBGridEh2", &CDS_Items, false);
    auto* page1 = new QVBoxLayout(TabSheet1);
    // The stretch factors 3 and 2 share the spare height: of 500 spare pixels about 300 go to the
    // members and 200 to their items.
    page1->addWidget(Members, 3);
    page1->addWidget(Label_Items);
    page1->addWidget(DBGridEh2, 2);
    PageControl1->addTab(TabSheet1, QStringLiteral("计次交费"));

    Documents = new THistoryPage(PageControl1, QStringLiteral("计次交费记录"), "DBGridEh3", false, CountedDocumentsSql);
    Documents->setObjectName(QStringLiteral("TabSheet2"));
    TDBGridEh* grid = Documents->Grid;
    grid->AddColumn(QStringLiteral("M_ID"), QStringLiteral("会员编号"), 90);
    grid->AddColumn(QStringLiteral("M_Name"), QStringLiteral("会员姓名"), 80);
    grid->AddColumn(QStringLiteral("Date_Time"), QStringLiteral("交费日期"), 140);
    grid->AddColumn(QStringLiteral("Ysje"), QStringLiteral("应收金额"), 80).SetDecimals(2).SetFooter(TFooterKind::Sum);
    grid->AddColumn(QStringLiteral("Ssje"), QStringLiteral("实收金额"), 80).SetDecimals(2).SetFooter(TFooterKind::Sum);
    grid->AddColumn(QStringLiteral("Settlement"), QStringLiteral("收款账户"), 90);
    grid->AddColumn(QStringLiteral("CzkFk"), QStringLiteral("储值卡扣除"), 70);
    grid->AddColumn(QStringLiteral("U_Name"), QStringLiteral("操作员"), 70);
    grid->AddColumn(QStringLiteral("Bz"), QStringLiteral("备注"), 120);
    // The lines grid goes into the body of the history page, so it appears under the documents
    // whose current row selects its content.
    DBGridEh4 = ItemsGrid(Documents, "DBGridEh4", &CDS_Lines, true);
    Documents->Body()->addWidget(new QLabel(QStringLiteral("本次交费的计次项目"), Documents));
    Documents->Body()->addWidget(DBGridEh4);
    PageControl1->addTab(Documents, QStringLiteral("计次交费记录"));
    (new QVBoxLayout(this))->addWidget(PageControl1);

    // Export and print are shared by buttons and context menus, so they look up the page when they
    // run: index 0 means the member grid, any other index the documents. The detail grids are not
    // exported or printed from here.
    auto exportGrid = [this] { SaveExcel(PageControl1->currentIndex() == 0 ? Members->Grid : Documents->Grid); };
    auto printGrid = [this] {
        const bool first = PageControl1->currentIndex() == 0;
        // The tab text serves as the print title, so renaming a tab renames the printout as well.
        PrintGrid(first ? Members->Grid : Documents->Grid, PageControl1->tabText(PageControl1->currentIndex()));
    };
    connect(Button1, &QPushButton::clicked, this, &TF_Hygl_Hyjc::Purchase);
    connect(Button2, &QPushButton::clicked, this, &TF_Hygl_Hyjc::Refund);
    connect(Button3, &QPushButton::clicked, this, exportGrid);
    connect(Button4, &QPushButton::clicked, this, printGrid);
    connect(Button5, &QPushButton::clicked, this, &QWidget::close);
    connect(Documents, &THistoryPage::closeRequested, this, &QWidget::close);
    // These two connections keep the master and detail grids together; without them the lower
    // grids would go on showing the previous row's data.
    connect(Members, &TMemberList::memberChanged, this, &TF_Hygl_Hyjc::ReadItems);
    connect(Documents, &THistoryPage::rowChanged, this, &TF_Hygl_Hyjc::ReadLines);
    GridMenu(Members->Grid, {{QStringLiteral("计次交费"), [this] { Purchase(); }},
                             {QStringLiteral("计次退费"), [this] { Refund(); }},
                             {QStringLiteral("导      出"), exportGrid},
                             {QStringLiteral("打      印"), printGrid}});
    GridMenu(Documents->Grid, {{QStringLiteral("导出"), exportGrid}, {QStringLiteral("打印"), printGrid}});
    // Runs last, when all the grids of the screen exist.
    SetDBGrid(this);
}

TF_Hygl_Hyjc::~TF_Hygl_Hyjc() = default;

// Follows the current member. With no member the label is emptied and the set closed, so the items
// of the former member don't remain on view.
void TF_Hygl_Hyjc::ReadItems()
{
    if (!Members->HasMember()) {
        Label_Items->clear();
        CDS_Items.Close();
        return;
    }
    Label_Items->setText(QStringLiteral("[") + Members->Text("M_Name") + QStringLiteral("]会员的计次项目"));
    Select_SQL(CountedItemsSql(Members->Text("M_ID")), CDS_Items);
}

// The documents page's counterpart of ReadItems: the ID field of the current document selects the
// lines, and without a current row the set is closed.
void TF_Hygl_Hyjc::ReadLines()
{
    if (!Documents->HasRow()) {
        CDS_Lines.Close();
        return;
    }
    Select_SQL(CountedDocumentLinesSql(Documents->CDS_History.FieldByName(QStringLiteral("ID")).AsString()), CDS_Lines);
}

// Passes the current member to the dialog before showing it, because the dialog queries its lines
// on first show and a purchase checks the balance given here. Leaving the dialog without saving
// changes nothing on the screen.
void TF_Hygl_Hyjc::Purchase()
{
    if (!Members->HasMember()) return;
    TF_Hygl_HyjcAdd dialog(this);
    dialog.SetMember(Members->Text("M_ID"), Members->Text("M_Name"), Members->Text("M_Type"), Members->Money("M_Money"));
    if (ShowModal(dialog) != QDialog::Accepted) return;
    // The member list shows the card balance, which a payment by cash or another account leaves
    // alone, so the list is queried again only after stored value was used.
    if (dialog.UsedStoredValue()) Members->Requery();
    // Called in both cases, because a purchase changes the member's items without the current
    // member having to change.
    ReadItems();
}

// Same sequence as Purchase with the refund dialog. Here stored value means that the money went
// back to the card, which also makes the balance in the list out of date.
void TF_Hygl_Hyjc::Refund()
{
    if (!Members->HasMember()) return;
    TF_Hygl_HyjcDec dialog(this);
    dialog.SetMember(Members->Text("M_ID"), Members->Text("M_Name"), Members->Text("M_Type"), Members->Money("M_Money"));
    if (ShowModal(dialog) != QDialog::Accepted) return;
    if (dialog.UsedStoredValue()) Members->Requery();
    ReadItems();
}
