#pragma once
// The room a till window has on the till's screen, from 800x600 up: a dialog takes the size it would
// like, bounded by the screen's available area less the window frame, so that its buttons are always
// on the screen. Tests set the screen's size in place of the real one.
#include <QSize>

class QWidget;

QSize TillScreenRoom();
// An empty size: the real screen again.
void SetTillScreenForTests(QSize size);
// Resizes the window to `preferred`, bounded by TillScreenRoom().
void FitToTillScreen(QWidget* window, QSize preferred);
