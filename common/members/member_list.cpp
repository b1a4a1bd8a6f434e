/*
 * Search box, type combo and button all lead to Query, which has a replaceable function build the
 * statement, loads the answer into one data set and tells the screen through signals. The grid
 * shows that same data set and the typed readers take their values from its current row, so
 * search, selection and readers share one state. Requery repeats the search and returns to the old
 * position.
 */
#include "common/members/member_list.h"

#include "common/grid/db_grid_eh.h"
#include "common/lists/combo_fillers.h"
#include "common/members/member_grid.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TMemberList::TMemberList(QWidget* parent, const char* gridName, bool withDates, bool withState)
    : QWidget(parent), query_(MemberSearchSql)
{
    CDS_Member.setObjectName(QStringLiteral("CDS_Member"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setPlaceholderText(QStringLiteral("可以输入会员编号、姓名、姓名简码进行查询"));
    Edit1->setToolTip(Edit1->placeholderText());
    Button_Cx = NewButton(this, QStringLiteral("查询"), "Button_Cx");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Load_Hylx(ComboBox1);
    // Inserted after the types are loaded so that it stands at index 0; Query takes index 0 to
    // mean no type filter, whatever its text.
    ComboBox1->insertItem(0, QStringLiteral("所有类型"));
    ComboBox1->setCurrentIndex(0);
    Grid = NewMemberGrid(this, &CDS_Member, withDates, withState);
    Grid->setObjectName(QString::fromLatin1(gridName));

    bar_ = new QHBoxLayout;
    auto* search = new QLabel(QStringLiteral("会员编号或姓名："), this);
    search->setBuddy(Edit1);
    auto* type = new QLabel(QStringLiteral("会员类型："), this);
    type->setBuddy(ComboBox1);
    bar_->addWidget(search);
    bar_->addWidget(Edit1, 1);
    bar_->addWidget(Button_Cx);
    bar_->addWidget(type);
    bar_->addWidget(ComboBox1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar_);
    layout->addWidget(Grid, 1);

    connect(Button_Cx, &QPushButton::clicked, this, [this] { Query(); });
    TKeyMap::OnEnterOfBox(Edit1, [this] { Query(); });
    // activated comes only from the user's choice, so setting the index in code does not start a
    // query.
    connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, [this] { Query(); });
    connect(&CDS_Member, &TClientDataSet::currentChanged, this, &TMemberList::memberChanged);
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && HasMember()) emit memberActivated();
    });
}

// Without a current member the three readers answer an empty or zero value and do not touch the
// data set's fields, so a screen may call them before the first query.
QString TMemberList::Text(const char* field) const
{
    return HasMember() ? CDS_Member.FieldByName(QString::fromLatin1(field)).AsString() : QString();
}

engine::Money TMemberList::Money(const char* field) const
{
    return HasMember() ? CDS_Member.FieldByName(QString::fromLatin1(field)).AsMoney() : engine::Money();
}

int TMemberList::Integer(const char* field) const
{
    return HasMember() ? CDS_Member.FieldByName(QString::fromLatin1(field)).AsInteger() : 0;
}

bool TMemberList::Query()
{
    const QString type = ComboBox1->currentIndex() > 0 ? ComboBox1->currentText() : QString();
    TCursorGuard cursor;
    const bool ok = Select_SQL(query_(Edit1->text().trimmed(), type), CDS_Member);
    if (ok) CDS_Member.First();
    // Sent after a failed select too, so that the screen refreshes in either case; memberChanged
    // goes before queried.
    emit memberChanged();
    emit queried();
    return ok;
}

void TMemberList::Requery()
{
    // Taken before Query, which moves to the first row. It restores a position, not a member: row
    // 5 is chosen again whichever member now stands there. With no current row, or after a failed
    // query, nothing is restored.
    const int row = CDS_Member.RecNo();
    if (Query() && row > 0) CDS_Member.SetRecNo(row);
}
