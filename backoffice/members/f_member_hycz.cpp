/*
 * Builds a screen with two pages: a member list from which money is added to a card, and a history
 * of those top-ups. Buttons, grid menus and activating a member lead to the same few handlers, so
 * the rights checks sit in the handlers and not in the controls. TopUp works on the current member
 * of the list and reloads the list after an accepted dialog; Reprint works on the current row of
 * the history.
 */
#include "backoffice/members/f_member_hycz.h"

#include "backoffice/core/rights.h"
#include "backoffice/members/member_history_page.h"
#include "backoffice/members/member_dialog_hooks.h"
#include "backoffice/members/member_queries.h"
#include "common/core/public_globals.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/print_grid.h"
#include "common/grid/save_excel.h"
#include "common/grid/set_db_grid.h"
#include "common/members/f_m_money.h"
#include "common/members/member_fees.h"
#include "common/members/member_list.h"
#include "common/print/print_records.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

TF_member_hycz* F_member_hycz = nullptr;

namespace {
}

// The global pointer is handed to the base class together with this screen, and neither the
// constructor nor the destructor here assigns it.
TF_member_hycz::TF_member_hycz() : TTabScreen(F_member_hycz, this)
{
    InstallMemberDialogHooks();
    setObjectName(QStringLiteral("F_member_hycz"));
    setWindowTitle(QStringLiteral("会员储值管理"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    Members = new TMemberList(TabSheet1, "DBGridEh1");
    Button1 = NewButton(TabSheet1, QStringLiteral("会员储值"), "Button1");
    Button2 = NewButton(TabSheet1, QStringLiteral("导出"), "Button2");
    Button3 = NewButton(TabSheet1, QStringLiteral("打印"), "Button3");
    Button4 = NewButton(TabSheet1, QStringLiteral("退出"), "Button4");
    for (QPushButton* b : {Button1, Button2, Button3, Button4}) Members->Bar()->addWidget(b);
    (new QVBoxLayout(TabSheet1))->addWidget(Members);
    PageControl1->addTab(TabSheet1, QStringLiteral("会员储值"));

    // The history page calls this function with its dates and search text to get its SQL. Chain_ID
    // is read at each call, not when the screen is built.
    History = new THistoryPage(PageControl1, QStringLiteral("会员储值查询"), "DBGridEh2", true,
                               [](const QDate& from, const QDate& to, const QString& search) {
                                   return TopUpHistorySql(from, to, search, Chain_ID);
                               });
    History->setObjectName(QStringLiteral("TabSheet2"));
    AddTopUpHistoryColumns(History->Grid);
    PageControl1->addTab(History, QStringLiteral("会员储值查询"));
    (new QVBoxLayout(this))->addWidget(PageControl1);

    // Shared by the button and the grid menu, so both ways ask for the same right; printing the
    // members asks for it as well.
    auto exportMembers = [this] {
        if (CheckRight(qxSetup, 12)) SaveExcel(Members->Grid);
    };
    auto printMembers = [this] {
        if (CheckRight(qxSetup, 12)) PrintGrid(Members->Grid, QStringLiteral("会员储值"));
    };
    connect(Button1, &QPushButton::clicked, this, &TF_member_hycz::TopUp);
    connect(Button2, &QPushButton::clicked, this, exportMembers);
    connect(Button3, &QPushButton::clicked, this, printMembers);
    connect(Button4, &QPushButton::clicked, this, &QWidget::close);
    connect(History, &THistoryPage::closeRequested, this, &QWidget::close);
    connect(Members, &TMemberList::memberActivated, this, &TF_member_hycz::TopUp);
    GridMenu(Members->Grid, {{QStringLiteral("会员储值"), [this] { TopUp(); }}, {QStringLiteral("导出"), exportMembers},
                             {QStringLiteral("打印"), printMembers}});
    GridMenu(History->Grid, {{QStringLiteral("导出"), [this] { SaveExcel(History->Grid); }},
                             {QStringLiteral("打印"), [this] { PrintGrid(History->Grid, QStringLiteral("会员储值查询")); }},
                             {QStringLiteral("补打小票"), [this] { Reprint(); }}});
    // Comes last, when both grids exist and have their columns and menus.
    SetDBGrid(this);
}

TF_member_hycz::~TF_member_hycz() = default;

void TF_member_hycz::TopUp()
{
    // The right is checked before the selection, so a user without it gets no further whether or
    // not a member is selected.
    if (!CheckRight(qxMember, 7) || !Members->HasMember()) return;
    TF_M_Money dialog(this);
    dialog.SetMember(Members->Text("M_ID"), Members->Text("M_Name"), Members->Text("M_Type"), Members->Money("M_Money"));
    // The balance shown in the list is out of date after a top-up, hence the new query; a
    // cancelled dialog leaves the list as it is.
    if (ShowModal(dialog) == QDialog::Accepted) Members->Requery();
}

void TF_member_hycz::Reprint()
{
    // Without a history row there is nothing to print, and the call ends silently.
    if (History->HasRow()) ReprintTopUp(History->CDS_History);
}
