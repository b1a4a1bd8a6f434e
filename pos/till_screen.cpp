/*
 * Bounds a window's preferred size by the available screen less a frame allowance, with a stored
 * test size taking precedence.
 */
#include "pos/till_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

QSize& ScreenForTests()
{
    static QSize size;
    return size;
}

// A window manager's title bar and borders.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 48;

} // namespace

QSize TillScreenRoom()
{
    QSize screen = ScreenForTests();
    if (!screen.isValid()) {
        const QScreen* primary = QGuiApplication::primaryScreen();
        screen = primary ? primary->availableGeometry().size() : QSize(800, 600);
    }
    // A screen of 800x600 leaves 784x552; a very small one is raised to at least 320x240.
    return (screen - QSize(kFrameWidth, kFrameHeight)).expandedTo(QSize(320, 240));
}

void SetTillScreenForTests(QSize size) { ScreenForTests() = size; }

void FitToTillScreen(QWidget* window, QSize preferred) { window->resize(preferred.boundedTo(TillScreenRoom())); }
