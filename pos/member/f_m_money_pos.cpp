/*
 * Extends the member money dialog TF_M_Money for the till with a search row and a result panel
 * that floats over the form. Typing or the list button fills CDS_Hyxx, which the grid in the panel
 * shows; choosing a row hides the panel and hands the member to the base dialog through SetMember.
 * TillTopUp runs the whole dialog and gives back the member's number.
 */
#include "pos/member/f_m_money_pos.h"

#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "pos/checkout/f_jz.h"
#include "pos/sale/grid_routines.h"

#include <QBoxLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Blank input gives every member with M_State=0; otherwise the text may stand anywhere in four
// fields, so "138" becomes '%138%'. Trimming only decides whether the input is blank: spaces typed
// around a text are searched for too. Keep the pattern as the last arg() call, since a further one
// would read the "%13" in it as a place marker.
QString TillMemberSearchSql(const QString& typed)
{
    QString sql = QStringLiteral(" select * from Member where M_State=0 ");
    if (typed.trimmed().isEmpty()) return sql;
    const QString like = QuotedStr(QLatin1Char('%') + typed + QLatin1Char('%'));
    return sql + QStringLiteral(" and (M_ID like %1 or M_Name like %1 or M_NameShort like %1 or M_Tel like %1)").arg(like);
}

} // namespace

TF_M_Money_POS::TF_M_Money_POS(QWidget* parent) : TF_M_Money(parent)
{
    CDS_Hyxx.setObjectName("CDS_Hyxx");
    SpeedButton1->setVisible(false);
    Label_Print->setVisible(false);
    // The base form's caption for Edit2 is found by its buddy. This runs before the search caption
    // is made, so only the base's labels are looked at.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->buddy() == Edit2) label->setText(QStringLiteral("优惠金额："));
    for (QLineEdit* box : {Edit1, Edit2}) box->installEventFilter(this);

    Edit_Search = new QLineEdit(this);
    Edit_Search->setObjectName("Edit_Search");
    Edit_Search->setPlaceholderText(QStringLiteral("会员编号、姓名、简码或电话"));
    Button_List = new QToolButton(this);
    Button_List->setObjectName("Button_List");
    Button_List->setText(QStringLiteral("..."));
    Button_List->setToolTip(QStringLiteral("所有会员"));
    auto* search = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("查找会员："), this);
    caption->setBuddy(Edit_Search);
    search->addWidget(caption);
    search->addWidget(Edit_Search, 1);
    search->addWidget(Button_List);
    // The cast is unchecked: the base form's top layout must stay a QBoxLayout. Index 0 puts the
    // search row above everything else.
    static_cast<QBoxLayout*>(layout())->insertLayout(0, search);

    // The panel belongs to no layout of the dialog, so that it can cover the form; ShowPanel sets
    // its place by hand.
    Panel_Hyxx = new QFrame(this);
    Panel_Hyxx->setObjectName("Panel_Hyxx");
    Panel_Hyxx->setFrameShape(QFrame::StyledPanel);
    Panel_Hyxx->setAutoFillBackground(true);
    DBGridEh1 = new TDBGridEh(Panel_Hyxx);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->SetColumns({{"M_ID", "会员编号"}, {"M_Name", "会员姓名"}, {"M_Type", "会员类型"}, {"M_Money", "卡内金额"}});
    DBGridEh1->SetDataSet(&CDS_Hyxx);
    Button_Choose = NewButton(Panel_Hyxx, QStringLiteral("选中"), "Button_Choose");
    Button_Cancel = NewButton(Panel_Hyxx, QStringLiteral("取消"), "Button_Cancel");
    auto* panel = new QVBoxLayout(Panel_Hyxx);
    panel->addWidget(DBGridEh1, 1);
    panel->addLayout(ButtonRow({Button_Choose, Button_Cancel}));
    Panel_Hyxx->setVisible(false);
    pos::SetDBGrid(this);

    // textEdited fires for the user's typing but not for setText, and each edit runs a new query.
    connect(Edit_Search, &QLineEdit::textEdited, this, &TF_M_Money_POS::Search);
    connect(Button_List, &QToolButton::clicked, this, &TF_M_Money_POS::ListAll);
    connect(Button_Choose, &QPushButton::clicked, this, &TF_M_Money_POS::ChooseMember);
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { ShowPanel(false); });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_M_Money_POS::ChooseMember);
    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, Button1).onEnter(Edit_Search, [this] { SearchEntered(); }).onEnter(DBGridEh1, [this] { ChooseMember(); });
    Edit_Search->setFocus();
}

// Fits the panel below the search box with a margin of 8 at the sides and bottom. In a dialog 600
// by 400 with the box ending at 40, it starts at 44, is 584 wide and 348 high, and so ends at 392.
void TF_M_Money_POS::ShowPanel(bool shown)
{
    Panel_Hyxx->setVisible(shown);
    if (!shown) return;
    const QRect search = Edit_Search->geometry();
    Panel_Hyxx->setGeometry(8, search.bottom() + 4, width() - 16, height() - search.bottom() - 12);
    Panel_Hyxx->raise();
}

void TF_M_Money_POS::resizeEvent(QResizeEvent* event)
{
    TF_M_Money::resizeEvent(event);
    // No layout moves the panel, so an open one is placed again after the base has handled the new
    // size.
    if (Panel_Hyxx->isVisible()) ShowPanel(true);
}

void TF_M_Money_POS::Search()
{
    {
        // The inner block ends the cursor guard before the panel appears. If the query throws, the
        // panel stays as it was.
        TCursorGuard cursor;
        Select_SQL(TillMemberSearchSql(Edit_Search->text()), CDS_Hyxx);
    }
    CDS_Hyxx.First();
    ShowPanel(true);
}

void TF_M_Money_POS::ListAll()
{
    {
        TCursorGuard cursor;
        Select_SQL(QStringLiteral("select * from Member where M_State=0"), CDS_Hyxx);
    }
    CDS_Hyxx.First();
    ShowPanel(true);
}

// With the panel hidden, Enter lists all members, whatever the box holds. With it open, a single
// hit is chosen at once, several move the focus to the grid, where Enter picks the current row,
// and none does nothing.
void TF_M_Money_POS::SearchEntered()
{
    if (!Panel_Hyxx->isVisible()) {
        ListAll();
        return;
    }
    if (CDS_Hyxx.IsEmpty()) return;
    if (CDS_Hyxx.RecordCount() == 1) ChooseMember();
    else DBGridEh1->setFocus();
}

void TF_M_Money_POS::ChooseMember()
{
    if (CDS_Hyxx.IsEmpty()) return;
    auto field = [this](const char* name) { return CDS_Hyxx.FieldByName(QString::fromLatin1(name)); };
    lxdh = field("M_Tel").AsString();
    // The amount is the one the last query loaded; it is not read again at the moment of choosing.
    knje = field("M_Money").AsMoney();
    ShowPanel(false);
    SetMember(field("M_ID").AsString(), field("M_Name").AsString(), field("M_Type").AsString(), knje);
}

bool TF_M_Money_POS::eventFilter(QObject* watched, QEvent* event)
{
    // The cast gives null for a watched object that is not a line edit, and such events go on to
    // the base. Returning true swallows a refused key before the box sees it.
    auto* box = qobject_cast<QLineEdit*>(watched);
    if ((box == Edit1 || box == Edit2) && event->type() == QEvent::KeyPress && TillMoneyKeyRefused(*box, *static_cast<QKeyEvent*>(event)))
        return true;
    return TF_M_Money::eventFilter(watched, event);
}

// memberId is written only when the dialog is accepted; after a cancel the caller's value is
// unchanged.
bool TillTopUp(QWidget* parent, QString& memberId)
{
    TF_M_Money_POS dialog(parent);
    if (ShowModal(dialog) != QDialog::Accepted) return false;
    memberId = dialog.MemberId();
    return true;
}
