/*
 * Pushes one override cursor and pops it at most once, with active_ recording whether a pop is
 * still due.
 */
#include "common/ui/cursor_guard.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

TCursorGuard::TCursorGuard(Qt::CursorShape shape)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return;
    QGuiApplication::setOverrideCursor(QCursor(shape));
    active_ = true;
}

TCursorGuard::~TCursorGuard() { restore(); }

void TCursorGuard::restore()
{
    if (!active_)
        return;
    // Without this, the destructor after an early restore() would pop an outer guard's cursor.
    active_ = false;
    QGuiApplication::restoreOverrideCursor();
}
