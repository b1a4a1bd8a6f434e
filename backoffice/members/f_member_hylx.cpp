/*
 * Lists the member types and lets the user add, change and delete them. Query fills CDS_Hylx,
 * which the grid shows and the handlers read. Each handler first asks MayChange, if one is set,
 * then does its work and emits a signal with the type's name so that listeners can follow. Adding
 * and changing reload the list, while deleting removes just the local row.
 */
#include "backoffice/members/f_member_hylx.h"

#include "backoffice/members/f_m_typebasic.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QLineEdit>
#include <QVBoxLayout>

TF_member_hylx* F_member_hylx = nullptr;

QString MemberTypesQuery() { return QStringLiteral("select * from Member_Type order by id"); }

// With full false the rate and the range text are hidden and the footers are left out, leaving the
// name and the yuan per point visible. The two range ends are hidden in both cases.
void AddMemberTypeColumns(TDBGridEh* grid, bool full)
{
    TColumnEh name = grid->AddColumn(QStringLiteral("M_T_Name"), QStringLiteral("会员类型名称"), 140);
    TColumnEh rate = grid->AddColumn(QStringLiteral("Dzl"), QStringLiteral("折扣率"), 70).SetDecimals(2).SetVisible(full);
    if (full) {
        name.SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
        rate.SetFooter(TFooterKind::Count);
    }
    grid->AddColumn(QStringLiteral("M_T_Jf"), QStringLiteral("多少元积一分"), 100).SetDecimals(2);
    grid->AddColumn(QStringLiteral("sjbz"), QStringLiteral("升级区间"), 260).SetVisible(full);
    grid->AddColumn(QStringLiteral("xx"), QStringLiteral("上限"), 70).SetVisible(false);
    grid->AddColumn(QStringLiteral("sx"), QStringLiteral("下限"), 70).SetVisible(false);
}

TF_member_hylx::TF_member_hylx() : TTabScreen(F_member_hylx, this)
{
    setObjectName(QStringLiteral("F_member_hylx"));
    setWindowTitle(QStringLiteral("会员类型设置"));
    Button1 = NewButton(this, QStringLiteral("添加"), "Button1");
    Button2 = NewButton(this, QStringLiteral("修改"), "Button2");
    Button3 = NewButton(this, QStringLiteral("删除"), "Button3");
    Button4 = NewButton(this, QStringLiteral("退出"), "Button4");
    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->SetTag(0);
    // The grid points at the same data set that Query refills, so the screen keeps no second copy
    // of the rows.
    DBGridEh1->SetDataSet(&CDS_Hylx);
    AddMemberTypeColumns(DBGridEh1, true);

    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Button1, Button2, Button3, Button4}) buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(DBGridEh1, 1);

    connect(Button1, &QPushButton::clicked, this, &TF_member_hylx::AddType);
    connect(Button2, &QPushButton::clicked, this, &TF_member_hylx::ChangeType);
    connect(Button3, &QPushButton::clicked, this, &TF_member_hylx::DeleteType);
    connect(Button4, &QPushButton::clicked, this, &QWidget::close);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) ChangeType();
    });

    SetDBGrid(this);
    Query();
}

TF_member_hylx::~TF_member_hylx() = default;

bool TF_member_hylx::Query() { return Select_SQL(MemberTypesQuery(), CDS_Hylx); }

void TF_member_hylx::AddType()
{
    // An unset MayChange permits the change; a set one can veto it before the dialog opens.
    if (MayChange && !MayChange()) return;
    TF_M_TypeBasic dialog(this);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    // The query sorts by id, so the last row is the new type as long as new ids are the highest.
    if (Query()) CDS_Hylx.Last();
    emit typeAdded(dialog.Edit1->text().trimmed());
}

void TF_member_hylx::ChangeType()
{
    if (!HasCurrentRow() || (MayChange && !MayChange())) return;
    // Position, id and old name are read before the dialog and the reload, because Query replaces
    // the rows they come from.
    const int row = CDS_Hylx.RecNo();
    const QString id = CDS_Hylx.FieldByName(QStringLiteral("id")).AsString();
    const QString oldName = CDS_Hylx.FieldByName(QStringLiteral("M_T_Name")).AsString();
    if (!ChangeMemberType(this, CDS_Hylx)) return;
    if (!Query()) return;
    // The type keeps its id and with it its place in the list.
    if (!CDS_Hylx.Locate(QStringLiteral("id"), id)) {
        // If the id is no longer in the list, the cursor goes back to the earlier position, such
        // as row 3, and no signal is sent, as there is no new name to read.
        CDS_Hylx.SetRecNo(row);
        return;
    }
    emit typeChanged(oldName, CDS_Hylx.FieldByName(QStringLiteral("M_T_Name")).AsString());
}

void TF_member_hylx::DeleteType()
{
    if (!HasCurrentRow() || (MayChange && !MayChange())) return;
    if (!AskYesNo(QStringLiteral("是否要删除该会员类型?"))) return;
    // Both values are needed after the row is gone: the id for the server call, the name for the
    // signal.
    const QString id = CDS_Hylx.FieldByName(QStringLiteral("id")).AsString();
    const QString name = CDS_Hylx.FieldByName(QStringLiteral("M_T_Name")).AsString();
    if (!CallServer([&](TServerMethods1Client& server, QString& message) { return server.Delete_hylx(Client_Database, message, id); }))
        return;
    // Runs only after the server call has succeeded, so a failed deletion leaves the row in the
    // list.
    CDS_Hylx.Delete();
    emit typeDeleted(name);
}
