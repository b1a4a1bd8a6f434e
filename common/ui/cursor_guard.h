#pragma once
// The hourglass cursor for the length of a scope: set when constructed, restored when destroyed, on
// every path (return, exception). Guards nest. Does nothing without a GUI application or off the UI
// thread (worker threads never touch the cursor).
#include <Qt>

class TCursorGuard {
public:
    explicit TCursorGuard(Qt::CursorShape shape = Qt::WaitCursor);
    ~TCursorGuard();
    TCursorGuard(const TCursorGuard&) = delete;
    TCursorGuard& operator=(const TCursorGuard&) = delete;

    // Restores the cursor before the end of the scope; the destructor then does nothing.
    void restore();

private:
    bool active_ = false;
};
