/*
 * Narrows down the members a look-up has found until one is chosen. It works directly on the
 * caller's data set: the grid shows it, typing refills it through Requery, and the arrow keys move
 * its cursor even while the focus stays in the box. No result is passed back separately; after OK
 * the caller reads the current row. The first list is the caller's own, as the constructor runs no
 * query.
 */
#include "pos/member/f_selecthy.h"

#include "common/data/client_data_set.h"
#include "common/grid/db_grid_eh.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "pos/sale/grid_routines.h"
#include "common/members/member_grid.h"
#include "pos/member/till_member.h"
#include "pos/till_screen.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_selecthy* F_selecthy = nullptr;

// `members` is held by reference and has to outlive the dialog; its rows are replaced as soon as
// the user types. The query text is kept as a copy.
TF_selecthy::TF_selecthy(TClientDataSet& members, const QString& hyxxSql, QWidget* parent)
    : QDialog(parent), members_(members), hyxxSql_(hyxxSql)
{
    F_selecthy = this;
    setObjectName("F_selecthy");
    setWindowTitle(QStringLiteral("选择会员"));

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    DBGridEh1 = NewMemberGrid(this, &members_, false);
    pos::SetDBGrid(this);
    Button1 = NewButton(this, QStringLiteral("选中"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");
    connect(Button1, &QPushButton::clicked, this, &TF_selecthy::Choose);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_selecthy::Choose);
    // textEdited reports changes made by the user only, so text set from code would not start a
    // search.
    connect(Edit1, &QLineEdit::textEdited, this, &TF_selecthy::Requery);

    auto* box = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("输入会员信息："), this);
    caption->setBuddy(Edit1);
    box->addWidget(caption);
    box->addWidget(Edit1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(box);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(ButtonRow({Button1, Button2}));
    FitToTillScreen(this, {760, 360});

    auto* keys = new TKeyMap(this);
    keys->onEnter(Edit1, [this] { EnterInBox(); }).onEnter(DBGridEh1, [this] { Choose(); });
    Edit1->installEventFilter(this);
    members_.First();
    Edit1->setFocus();
}

TF_selecthy::~TF_selecthy()
{
    if (F_selecthy == this) F_selecthy = nullptr;
}

// Up and Down in the box walk the list; the box keeps the focus.
bool TF_selecthy::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Moving the shared data set moves the choice, and returning true keeps the key from
            // the edit box.
            if (key == Qt::Key_Up) members_.Prior();
            else members_.Next();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Each search starts again from the stored base query, so conditions never pile up from one
// keystroke to the next. An emptied box searches for '%%', which matches any text.
void TF_selecthy::Requery()
{
    TCursorGuard cursor;
    Select_SQL(MemberMatchSql(hyxxSql_, Edit1->text().trimmed(), false), members_);
    members_.First();
}

// Closes with OK only when a current row exists for the caller to read.
void TF_selecthy::Choose()
{
    if (members_.Active() && !members_.IsEmpty()) accept();
}

// No rows: nothing happens. One row: it is taken at once. With three rows the focus goes to the
// list, where a second Enter chooses the current one.
void TF_selecthy::EnterInBox()
{
    if (members_.RecordCount() == 1) accept();
    else if (members_.RecordCount() > 1) DBGridEh1->setFocus();
}
