#pragma once
// TMemberList: the member list of the member screens (stored value, points, counted services): the
// search box "会员编号或姓名：" (Enter queries), "查询", "会员类型：" ("所有类型" and the types; a change
// queries) and the member grid. Members in use only; the screen adds its own buttons beside the filters.
#include "common/data/client_data_set.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class TDBGridEh;

class TMemberList : public QWidget {
    Q_OBJECT
public:
    // `gridName`: the grid's control name, under which its layout is kept; `withDates` adds the join
    // date, sex, birthday and expiry columns, `withState` the member's state.
    TMemberList(QWidget* parent, const char* gridName, bool withDates = false, bool withState = false);

    // The statement of the search text (trimmed) and the type (empty: every type); by default the
    // members in use (MemberSearchSql). A screen with filters of its own states its own.
    using TMemberQuery = std::function<QString(const QString& text, const QString& type)>;
    void SetMemberQuery(TMemberQuery query) { query_ = std::move(query); }

    TClientDataSet CDS_Member;
    QLineEdit* Edit1;      // 会员编号或姓名：
    QPushButton* Button_Cx;// 查询
    QComboBox* ComboBox1;  // 会员类型：
    TDBGridEh* Grid;
    // The row of filters and buttons; a screen appends its buttons.
    QHBoxLayout* Bar() const { return bar_; }

    bool HasMember() const { return CDS_Member.Active() && !CDS_Member.IsEmpty(); }
    QString Text(const char* field) const;
    engine::Money Money(const char* field) const;
    int Integer(const char* field) const;

    bool Query();
    // The query again, back on the same row number (after a posting changed the current member).
    void Requery();

signals:
    void memberChanged();
    void memberActivated();
    // A query has run (whether or not it succeeded).
    void queried();

private:
    QHBoxLayout* bar_;
    TMemberQuery query_;
};
