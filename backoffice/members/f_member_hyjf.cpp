/*
 * Builds a screen with two pages: a member list on which points are added or taken away by hand,
 * and the history of point changes. Both directions run through Adjust, whose flag picks the right
 * to check and the dialog to open. The dialog gets the current member's values from the list, and
 * the list is queried again only after it was accepted. Export and print handlers are shared by
 * the buttons and the grid menu.
 */
#include "backoffice/members/f_member_hyjf.h"

#include "backoffice/core/rights.h"
#include "backoffice/members/f_integral.h"
#include "backoffice/members/member_history_page.h"
#include "backoffice/members/member_dialog_hooks.h"
#include "backoffice/members/member_queries.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/print_grid.h"
#include "common/grid/save_excel.h"
#include "common/grid/set_db_grid.h"
#include "common/members/member_list.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

TF_member_hyjf* F_member_hyjf = nullptr;

namespace {

// U_Setup 29 and 30: crediting and debiting points.
constexpr int kPointsCreditRight = 29;
// Separate from the credit right, so a user can be allowed one direction without the other.
constexpr int kPointsDebitRight = 30;
}

TF_member_hyjf::TF_member_hyjf() : TTabScreen(F_member_hyjf, this)
{
    InstallMemberDialogHooks();
    setObjectName(QStringLiteral("F_member_hyjf"));
    setWindowTitle(QStringLiteral("会员积分管理"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    Members = new TMemberList(TabSheet1, "DBGridEh1");
    Button1 = NewButton(TabSheet1, QStringLiteral("积分增加"), "Button1");
    Button2 = NewButton(TabSheet1, QStringLiteral("积分减少"), "Button2");
    Button3 = NewButton(TabSheet1, QStringLiteral("导出"), "Button3");
    Button4 = NewButton(TabSheet1, QStringLiteral("打印"), "Button4");
    Button5 = NewButton(TabSheet1, QStringLiteral("退出"), "Button5");
    for (QPushButton* b : {Button1, Button2, Button3, Button4, Button5}) Members->Bar()->addWidget(b);
    (new QVBoxLayout(TabSheet1))->addWidget(Members);
    PageControl1->addTab(TabSheet1, QStringLiteral("积分管理"));

    // PointsHistorySql is passed directly as the function that builds the query, so the page's
    // dates and search text are its only input.
    History = new THistoryPage(PageControl1, QStringLiteral("会员积分记录"), "DBGridEh2", true, PointsHistorySql);
    History->setObjectName(QStringLiteral("TabSheet2"));
    AddPointsHistoryColumns(History->Grid);
    PageControl1->addTab(History, QStringLiteral("会员积分查询"));
    (new QVBoxLayout(this))->addWidget(PageControl1);

    // Held in a variable because the button and the menu entry both use it; the right is therefore
    // asked for on either way.
    auto exportMembers = [this] {
        if (CheckRight(qxSetup, 12)) SaveExcel(Members->Grid);
    };
    auto printMembers = [this] {
        if (CheckRight(qxSetup, 12)) PrintGrid(Members->Grid, QStringLiteral("会员信息"));
    };
    // The lambda supplies the direction, which the clicked signal cannot carry: true credits
    // points, false debits them.
    connect(Button1, &QPushButton::clicked, this, [this] { Adjust(true); });
    connect(Button2, &QPushButton::clicked, this, [this] { Adjust(false); });
    connect(Button3, &QPushButton::clicked, this, exportMembers);
    connect(Button4, &QPushButton::clicked, this, printMembers);
    connect(Button5, &QPushButton::clicked, this, &QWidget::close);
    connect(History, &THistoryPage::closeRequested, this, &QWidget::close);
    GridMenu(Members->Grid, {{QStringLiteral("积分增加"), [this] { Adjust(true); }},
                             {QStringLiteral("积分减少"), [this] { Adjust(false); }},
                             {QStringLiteral("导出"), exportMembers},
                             {QStringLiteral("打印"), printMembers}});
    GridMenu(History->Grid, {{QStringLiteral("导出"), [this] { SaveExcel(History->Grid); }},
                             {QStringLiteral("打印"), [this] { PrintGrid(History->Grid, QStringLiteral("会员积分记录")); }}});
    SetDBGrid(this);
}

TF_member_hyjf::~TF_member_hyjf() = default;

void TF_member_hyjf::Adjust(bool credit)
{
    if (!CheckRight(qxSetup, credit ? kPointsCreditRight : kPointsDebitRight)) return;
    if (!Members->HasMember()) return;
    // Held by the base type, since the code after the choice is the same for both. The dialog is
    // destroyed when the method ends, also after a cancel.
    std::unique_ptr<TIntegralDialog> dialog;
    if (credit) dialog = std::make_unique<TF_Integral_Add>(this);
    else dialog = std::make_unique<TF_Integral_Dec>(this);
    // Must come before the dialog is shown, as it passes in the member. The argument order is id,
    // name, total spending and points, with the spending converted from Money to the double that
    // SetMember takes.
    dialog->SetMember(Members->Text("M_ID"), Members->Text("M_Name"), Members->Money("M_Consume").toDouble(), Members->Integer("M_Integral"));
    // The points in the list are old once the dialog has been accepted, so they are fetched again.
    if (ShowModal(*dialog) == QDialog::Accepted) Members->Requery();
}
