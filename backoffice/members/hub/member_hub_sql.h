#pragma once
// The member query of the member hub, built from its filters. Typed text enters only as a quoted literal.
#include <QString>

struct TMemberHubFilters {
    QString text;          // contained in the number, name, initials or telephone; empty: every member
    QString type;          // the member type; empty: every type
    bool showDisabled = false;
    QString chainId;       // the branch's Chain_ID; empty: every branch
};

// Every column of Member, by number.
QString MemberHubSql(const TMemberHubFilters& f);
