#pragma once
// Windows that open at a size of their own (print previews, screens shown as dialogs) are kept on the
// screen they open on: no larger than its free area (the desktop's frame and task bar allowed for),
// and placed inside it.
#include <QSize>

class QWidget;

// The room a top-level window may take on the screen of `near` (or the primary screen): the screen's
// available area less the window frame.
QSize WindowRoom(const QWidget* near);

// Gives `window` the size it asks for, as far as the room of its screen allows, never below
// `minimum`, and moves it inside that screen's free area.
void FitToScreen(QWidget* window, QSize wanted, QSize minimum = QSize());
