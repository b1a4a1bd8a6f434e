/*
 * Finds a member for the till by text, type or card, and hands the choice back as the current row
 * of CDS_Member. Typing, choosing a type, reading a card and saving in the editor all end in
 * Query, which refills that one set; the grid shows it and ChosenId reads it. The constructor
 * loads the types and runs a first query, so the dialog opens with a list. Choosing closes the
 * dialog only when there is a row to take. Adding and changing go through the member editor, which
 * is refused while the till is offline.
 */
#include "pos/member/f_select_member.h"

#include "common/card/read_ic.h"
#include "common/grid/db_grid_eh.h"
#include "common/members/f_memberbasic.h"
#include "common/ui/dialogs.h"
#include "common/ui/messages.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "pos/sale/grid_routines.h"
#include "common/members/member_grid.h"
#include "pos/member/till_member.h"
#include "pos/till_globals.h"
#include "pos/till_screen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_SelectMember* F_SelectMember = nullptr;

namespace {
// Always the entry at index 0 of the type box. Query tests the index, not this text, to decide
// whether to filter.
const QString kAllTypes = QStringLiteral("所有类型");
}

TF_SelectMember::TF_SelectMember(QWidget* parent) : QDialog(parent)
{
    F_SelectMember = this;
    setObjectName("F_SelectMember");
    setWindowTitle(QStringLiteral("选择会员"));
    CDS_Member.setObjectName("CDS_Member");

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Button_Cx = NewButton(this, QStringLiteral("查询"), "Button_Cx");
    DBGridEh1 = NewMemberGrid(this, &CDS_Member, true);
    pos::SetDBGrid(this);
    Button1 = NewButton(this, QStringLiteral("选中"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");
    Button3 = NewButton(this, QStringLiteral("添加会员"), "Button3");
    Button4 = NewButton(this, QStringLiteral("修改会员"), "Button4");

    auto* filters = new QHBoxLayout;
    auto* typeCaption = new QLabel(QStringLiteral("会员类型："), this);
    typeCaption->setBuddy(ComboBox1);
    auto* memberCaption = new QLabel(QStringLiteral("会员编号或姓名："), this);
    memberCaption->setBuddy(Edit1);
    filters->addWidget(typeCaption);
    filters->addWidget(ComboBox1);
    filters->addWidget(memberCaption);
    filters->addWidget(Edit1, 1);
    filters->addWidget(Button_Cx);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(new QLabel(QStringLiteral("读会员卡：F12"), this));
    layout->addWidget(DBGridEh1, 1);
    auto* buttons = ButtonRow({Button1, Button2});
    buttons->insertWidget(0, Button4);
    buttons->insertWidget(0, Button3);
    layout->addLayout(buttons);
    FitToTillScreen(this, {900, 460});

    connect(Button_Cx, &QPushButton::clicked, this, &TF_SelectMember::Query);
    // The activated signal comes only from a choice by the user, so filling the box in LoadTypes
    // does not start a query.
    connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, &TF_SelectMember::Query);
    connect(Button1, &QPushButton::clicked, this, &TF_SelectMember::Choose);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, &TF_SelectMember::AddMember);
    connect(Button4, &QPushButton::clicked, this, &TF_SelectMember::ChangeMember);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_SelectMember::Choose);
    auto* keys = new TKeyMap(this);
    keys->onEnter(Edit1, Button_Cx).onEnter(DBGridEh1, [this] { Choose(); }).on(Qt::Key_F12, [this] { ReadCard(); });

    // The order matters: Query reads the type box, which LoadTypes has to fill and set to its
    // first entry.
    LoadTypes();
    Query();
}

TF_SelectMember::~TF_SelectMember()
{
    if (F_SelectMember == this) F_SelectMember = nullptr;
}

// When the select fails, the box keeps just the entry for all types and the search still works
// without a type filter.
void TF_SelectMember::LoadTypes()
{
    ComboBox1->clear();
    ComboBox1->addItem(kAllTypes);
    TClientDataSet types;
    if (Select_SQL(QStringLiteral("select * from Member_Type order by id"), types))
        for (types.First(); !types.Eof(); types.Next()) ComboBox1->addItem(types.FieldByName(QStringLiteral("M_T_Name")).AsString());
    ComboBox1->setCurrentIndex(0);
}

// The text is trimmed, and an empty type stands for no filter. Focus returns to the box, so the
// next search can be typed at once.
void TF_SelectMember::Query()
{
    const QString type = ComboBox1->currentIndex() > 0 ? ComboBox1->currentText() : QString();
    {
        // The inner block ends the guard as soon as the select is done.
        TCursorGuard cursor;
        Select_SQL(MemberSearchSql(Edit1->text().trimmed(), type), CDS_Member);
    }
    CDS_Member.First();
    Edit1->setFocus();
}

// A read that reports failure starts no query and leaves the present list as it was.
void TF_SelectMember::ReadCard()
{
    if (Read_IC(this, Edit1)) Query();
}

// On an empty or unopened list nothing happens and the dialog stays open, so OK implies a current
// row.
void TF_SelectMember::Choose()
{
    if (CDS_Member.Active() && !CDS_Member.IsEmpty()) accept();
}

// The number of the current row, or an empty string when there is none; callers can test for that
// instead of the data set's state.
QString TF_SelectMember::ChosenId() const
{
    if (!CDS_Member.Active() || CDS_Member.IsEmpty()) return QString();
    return CDS_Member.FieldByName(QStringLiteral("M_ID")).AsString();
}

// The editor writes to the server: offline the till keeps only its downloaded copy of the members.
bool TF_SelectMember::EditorAllowed()
{
    if (Net_zt != kNetOffline) return true;
    InfoBox(QStringLiteral("断网状态下不能添加或修改会员！"));
    return false;
}

// Setting the text starts no search by itself, hence the explicit Query. The search matches parts
// of a number, so 12 may also list 112; Locate then makes the row with exactly this number
// current.
void TF_SelectMember::ShowSaved(const QString& memberId)
{
    Edit1->setText(memberId);
    Query();
    CDS_Member.Locate(QStringLiteral("M_ID"), memberId, {});
}

// The saved number is checked as well as the result: a member saved before the editor was closed
// without OK is still listed.
void TF_SelectMember::AddMember()
{
    if (!EditorAllowed()) return;
    TF_MemberBasic editor(this);
    if (ShowModal(editor) == QDialog::Accepted || !editor.SavedId().isEmpty()) ShowSaved(editor.SavedId());
}

// The row is tested before the connection, so an empty list gives no offline message. The editor
// is loaded from the current row before it is shown.
void TF_SelectMember::ChangeMember()
{
    if (!CDS_Member.Active() || CDS_Member.IsEmpty() || !EditorAllowed()) return;
    TF_MemberBasic editor(this);
    editor.ShowMember(CDS_Member);
    if (ShowModal(editor) == QDialog::Accepted) ShowSaved(editor.SavedId());
}
