/*
 * Runs the staff list: the filters become a query, its result fills CDS_Ygxx, and the grid shows
 * that data set directly. The buttons, function keys, popup menu and double click all lead to the
 * same few methods, which work on the current row and do nothing when there is none. Adding and
 * changing go through the employee dialog, then query again and look up the row by its id.
 * Disabling, deleting and setting commission update the local row in place instead, so the list
 * keeps its position.
 */
#include "backoffice/masterdata/organisation/f_set_personnel.h"

#include "backoffice/masterdata/organisation/f_set_personnel_add.h"
#include "backoffice/masterdata/organisation/f_ygtc.h"
#include "backoffice/masterdata/forms/list_menus.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

TF_Set_Personnel* F_Set_Personnel = nullptr;

// The global pointer is handed to the base class together with this object instead of being
// assigned here.
TF_Set_Personnel::TF_Set_Personnel() : TTabScreen(F_Set_Personnel, this)
{
    setObjectName(QStringLiteral("F_Set_Personnel"));
    setWindowTitle(QStringLiteral("员工设置"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    CheckBox1 = new QCheckBox(QStringLiteral("显示禁用员工"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Button1 = NewButton(this, QStringLiteral("查询"), "Button1");
    Button2 = NewButton(this, QStringLiteral("添加员工"), "Button2");
    Button3 = NewButton(this, QStringLiteral("修改员工"), "Button3");
    Button4 = NewButton(this, QStringLiteral("删除员工"), "Button4");
    Button5 = NewButton(this, QStringLiteral("导出员工"), "Button5");
    Button6 = NewButton(this, QStringLiteral("打印"), "Button6");
    Button7 = NewButton(this, QStringLiteral("设置提成"), "Button7");
    Button8 = NewButton(this, QStringLiteral("退出"), "Button8");

    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->SetTag(0);
    // The grid reads the member data set itself, so Locate, Edit and Delete on CDS_Ygxx act on the
    // list the user sees.
    DBGridEh1->SetDataSet(&CDS_Ygxx);
    DBGridEh1->AddColumn(QStringLiteral("Personnel_id"), QStringLiteral("员工编号"), 90).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh1->AddColumn(QStringLiteral("Personnel_Name"), QStringLiteral("员工姓名"), 110).SetFooter(TFooterKind::Count);
    DBGridEh1->AddColumn(QStringLiteral("Personnel_Section"), QStringLiteral("所在部门"), 110);
    DBGridEh1->AddColumn(QStringLiteral("Personnel_Stop"), QStringLiteral("是否禁用"), 70).SetReadOnly();
    DBGridEh1->AddColumn(QStringLiteral("Chain_Name"), QStringLiteral("所属分店"), 110);
    DBGridEh1->AddColumn(QStringLiteral("Personnel_BZ"), QStringLiteral("备注"), 200);
    StatusLine = new QLabel(QStringLiteral("  F2-添加员工 F3-修改员工 F4-删除员工 F5-导出员工 F6-打印 F7-设置提成 Esc-退出"), this);

    PopupMenu1 = ListPopupMenu(DBGridEh1, {{QStringLiteral("添加员工"), Button2}, {QStringLiteral("修改员工"), Button3},
                                           {QStringLiteral("删除员工"), Button4}, {QStringLiteral("提成设置"), Button7}},
                               windowTitle());
    N_Stop = new QAction(QStringLiteral("是否禁用"), PopupMenu1);
    N_Stop->setCheckable(true);
    // Inserts before the sixth action, so the menu must have at least six. Only four entries are
    // passed in above; the rest come from ListPopupMenu, and a change to its layout moves this
    // entry or makes the index invalid.
    PopupMenu1->insertAction(PopupMenu1->actions().at(5), N_Stop);
    connect(N_Stop, &QAction::triggered, this, &TF_Set_Personnel::ToggleDisabled);
    // The tick is set again each time the menu opens, because the current row may have changed and
    // triggering a checkable action flips its tick by itself.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        N_Stop->setChecked(HasCurrentRow() && CDS_Ygxx.FieldByName(QStringLiteral("Personnel_Stop")).AsInteger() != 0);
    });

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("员工编号或名称："), this));
    filters->addWidget(Edit1);
    filters->addWidget(CheckBox1);
    filters->addWidget(Button1);
    filters->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Button2, Button3, Button4, Button5, Button6, Button7, Button8}) buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(filters);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(StatusLine);

    connect(Button1, &QPushButton::clicked, this, &TF_Set_Personnel::Query);
    // The clicked signal reacts to the user only; setting the box from code would not start a
    // query.
    connect(CheckBox1, &QCheckBox::clicked, this, &TF_Set_Personnel::Query);
    connect(Button2, &QPushButton::clicked, this, &TF_Set_Personnel::AddEmployee);
    connect(Button3, &QPushButton::clicked, this, &TF_Set_Personnel::ChangeEmployee);
    connect(Button4, &QPushButton::clicked, this, &TF_Set_Personnel::DeleteEmployee);
    connect(Button5, &QPushButton::clicked, this, [this] { ExportList(DBGridEh1); });
    connect(Button6, &QPushButton::clicked, this, [this] { PrintList(DBGridEh1, windowTitle()); });
    connect(Button7, &QPushButton::clicked, this, &TF_Set_Personnel::SetCommission);
    connect(Button8, &QPushButton::clicked, this, &QWidget::close);
    // A double click outside the rows carries an invalid index and is ignored.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) ChangeEmployee();
    });
    // Each key stands for its button, so both take the same path. The text of StatusLine names
    // these keys and has to be changed with them.
    Keys().on(Qt::Key_F2, Button2).on(Qt::Key_F3, Button3).on(Qt::Key_F4, Button4).on(Qt::Key_F5, Button5)
        .on(Qt::Key_F6, Button6).on(Qt::Key_F7, Button7).onEnter(Edit1, Button1);

    SetDBGrid(this);
}

TF_Set_Personnel::~TF_Set_Personnel() = default;


// Gives an empty string without a current row, so callers that build SQL check HasCurrentRow
// first.
QString TF_Set_Personnel::Current(const char* field) const
{
    return HasCurrentRow() ? CDS_Ygxx.FieldByName(QLatin1String(field)).AsString() : QString();
}

QString TF_Set_Personnel::QueryText() const
{
    // This condition leaves out rows with an empty id and also gives the statement its where, so
    // the filters below can simply add "and".
    QString sql = QStringLiteral("select * from PersonnelBasic Where Personnel_id<>''");
    if (!CheckBox1->isChecked()) sql += QStringLiteral(" and Personnel_Stop=0");
    const QString t = Edit1->text().trimmed();
    if (!t.isEmpty()) {
        const QString like = QuotedStr(QStringLiteral("%") + t + QStringLiteral("%"));
        // The brackets keep the three alternatives together; without them an "or" would let
        // disabled employees past the Personnel_Stop filter. Typing li gives (Personnel_id like
        // '%li%' or Personnel_Name like '%li%' or Personnel_NameShort like '%li%').
        sql += QStringLiteral(" and (Personnel_id like ") + like + QStringLiteral(" or Personnel_Name like ") + like
             + QStringLiteral(" or Personnel_NameShort like ") + like + QStringLiteral(")");
    }
    return sql;
}

void TF_Set_Personnel::Query() { Select_SQL(QueryText(), CDS_Ygxx); }

void TF_Set_Personnel::AddEmployee()
{
    TF_Set_PersonnelAdd dialog(this);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    // Trimmed in the same way as the dialog's packet, so the lookup uses the id as it was sent.
    const QString id = dialog.AdvEdit1->text().trimmed();
    Query();
    // The filters still apply: an employee added as disabled while CheckBox1 is unticked is not in
    // the result, and nothing is located.
    CDS_Ygxx.Locate(QStringLiteral("Personnel_id"), id);
}

void TF_Set_Personnel::ChangeEmployee()
{
    if (!HasCurrentRow()) return;
    TF_Set_PersonnelAdd dialog(this);
    dialog.ShowEmployee(CDS_Ygxx);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    // Taken from the dialog, since Query replaces the rows and the current row can no longer be
    // relied on.
    const QString id = dialog.AdvEdit1->text().trimmed();
    Query();
    CDS_Ygxx.Locate(QStringLiteral("Personnel_id"), id);
}

// Flips the flag in the database first and in the local row only when that worked. The list is not
// queried again, so an employee just disabled stays visible until the next query even if the
// filter hides disabled staff.
void TF_Set_Personnel::ToggleDisabled()
{
    if (!HasCurrentRow()) return;
    // Flags hold 0 and 1: the toggle writes the other one of the two.
    if (!Exec_SQL(QStringLiteral("update PersonnelBasic set Personnel_Stop=case when Personnel_Stop<>0 then 0 else 1 end "
                                 "where Personnel_id=")
                  + QuotedStr(Current("Personnel_id"))))
        return;
    const bool stopped = CDS_Ygxx.FieldByName(QStringLiteral("Personnel_Stop")).AsInteger() != 0;
    CDS_Ygxx.Edit();
    CDS_Ygxx.FieldByName(QStringLiteral("Personnel_Stop")).SetAsInteger(stopped ? 0 : 1);
    CDS_Ygxx.Post();
}

void TF_Set_Personnel::DeleteEmployee()
{
    if (!HasCurrentRow()) return;
    TClientDataSet count;
    // StockChange refers to employees by name, so the count uses the name while the delete below
    // uses the id. A failed count ends the method, so an employee is not deleted unchecked.
    if (!Select_SQL(QStringLiteral("select count(Personnel_Name) from StockChange where Personnel_Name=")
                        + QuotedStr(Current("Personnel_Name")),
                    count))
        return;
    count.First();
    // A count of 0 goes on to the question; 1 or more stops here.
    if (!count.IsEmpty() && count.Field(0).AsInteger() > 0) {
        InfoBox(QStringLiteral("该员工已经发生过业务，不能删除！"));
        return;
    }
    // Asked after the count, so the user is not asked to confirm a deletion that would then be
    // refused. The local row goes only when the server has carried out the delete.
    if (!AskYesNo(QStringLiteral("是否要删除该员工信息吗?"))) return;
    // The server also refuses while a customer or an operator names the employee.
    if (Exec_SQL(QStringLiteral("delete from PersonnelBasic where Personnel_id=") + QuotedStr(Current("Personnel_id"))))
        CDS_Ygxx.Delete();
}

// Runs no SQL of its own: after the dialog is accepted it only brings the local row up to date
// with the dialog's mode and amount.
void TF_Set_Personnel::SetCommission()
{
    if (!HasCurrentRow()) return;
    TF_ygtc dialog(this);
    dialog.ShowEmployee(CDS_Ygxx);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    CDS_Ygxx.Edit();
    CDS_Ygxx.FieldByName(QStringLiteral("Personnel_Tc")).SetAsInteger(dialog.Mode());
    const engine::Packet header = dialog.HeaderPacket();
    // Takes the fourth value of the packet's first row as it stands, so it depends on the field
    // order in HeaderPacket; a field added before it there would put the wrong value into the
    // commission amount.
    CDS_Ygxx.FieldByName(QStringLiteral("Personnel_Tc_Je")).SetRawValue(header.rows.front()[3]);
    CDS_Ygxx.Post();
}
