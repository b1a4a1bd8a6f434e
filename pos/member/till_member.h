#pragma once
// The member of a till sale without a window: the look-up's SQL text, the consumption password check,
// the counted-service items still free to use on this sale, and the swipe-only entry guard.
#include "common/members/member_grid.h"

#include <QObject>
#include <QString>

#include <functional>

class QTimer;
class TClientDataSet;

// The member query Hyxx_SQL: members in use joined with their type (the type's rate dzl and points
// rate M_T_Jf), with the contact columns the choice list shows.
QString MemberQuerySql();

// The member query Hyxx_SQL extended by the match of a typed text (entered as a quoted literal).
// Exact: telephone or member number equal to the text; otherwise telephone, number, name or name
// initials containing it.
QString MemberMatchSql(const QString& hyxxSql, const QString& text, bool exact);

// The typed consumption password against M_Pass as stored (an Argon2id hash, on the server and in the
// till's local copy alike): a member without a password needs none; a stored value that is no hash
// accepts nothing.
bool MemberPasswordMatches(const QString& typed, const QString& storedHash);

// The member's counted-service items with uses left on the server's record.
QString CountedServiceSql(const QString& memberId);

// Uses of the counted-service item (M_JckjfMx.id) the lines already take.
int CountedUsesOnSale(const TClientDataSet& lines, int itemId);

// Swipe-only member entry: a card reader types the number and Enter within a moment, a hand cannot.
// The first key of an entry starts the timer, Enter ends the entry and stops it; when the timer runs
// out first, the entry was typed by hand and the member fields are emptied. A swipe is therefore
// never cut, however its keys fall against the timer.
class TSwipeGuard : public QObject {
public:
    explicit TSwipeGuard(std::function<void()> clearFields, QObject* parent = nullptr);

    // 500 ms; tests shorten it.
    void setInterval(int ms);
    int interval() const;
    // Whether entries must be swiped (the parameter hysk); off: keys never start the timer.
    void setSwipeOnly(bool on);
    bool swipeOnly() const { return swipeOnly_; }

    // A key other than Enter in a member field.
    void KeyTyped();
    // Enter in a member field: the entry is complete.
    void EntryFinished();
    bool running() const;

private:
    QTimer* timer_;
    std::function<void()> clearFields_;
    bool swipeOnly_ = false;
};
