#pragma once
// The member list of every member screen and of the till's member choosers: number (with the row
// count), name, type, points, stored value and spending (summed), and the contact columns; and the
// search that fills it.
#include <QString>

class QWidget;
class TClientDataSet;
class TDBGridEh;

// The search dialog's list adds the join date, sex, birthday and expiry date after the spending; the
// member hub's list the member's state (read-only) before them.
TDBGridEh* NewMemberGrid(QWidget* parent, TClientDataSet* members, bool withDates, bool withState = false);

// Members in use, matching the text by number, name, initials or telephone (empty: all), of the given
// type (empty: every type); every column of Member.
QString MemberSearchSql(const QString& text, const QString& memberType);
// " and (...)": the member's number, name, initials or telephone contains the text; empty for no text.
QString MemberTextCondition(const QString& text);
