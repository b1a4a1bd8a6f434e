/*
 * Sizes and places a window within the free area of its screen. FitToScreen takes the screen from
 * the parent, or from the window itself when it has none, limits the size to WindowRoom and then
 * moves the window so that its estimated frame lies inside.
 */
#include "common/ui/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// What a desktop's window frame takes around the client area: borders and the title bar.
constexpr QSize kFrame(16, 40);

QScreen* ScreenOf(const QWidget* near)
{
    if (near) {
        if (QScreen* s = near->screen()) return s;
    }
    return QGuiApplication::primaryScreen();
}

} // namespace

QSize WindowRoom(const QWidget* near)
{
    const QScreen* screen = ScreenOf(near);
    if (!screen) return QSize(1024, 768) - kFrame;
    return (screen->availableGeometry().size() - kFrame).expandedTo(QSize(320, 240));
}

void FitToScreen(QWidget* window, QSize wanted, QSize minimum)
{
    const QWidget* near = window->parentWidget() ? window->parentWidget() : window;
    // The minimum is applied last, so it wins over the room of a small screen.
    const QSize size = wanted.boundedTo(WindowRoom(near)).expandedTo(minimum);
    window->resize(size);
    const QScreen* screen = ScreenOf(near);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QRect frame(window->pos(), size + kFrame);
    if (window->parentWidget()) frame.moveCenter(window->parentWidget()->window()->frameGeometry().center());
    // qMax keeps the upper bound from falling below the lower one. With an area from 0 to 1023 and
    // a frame 1100 wide, 1023 - 1100 + 1 = -76 becomes 0, and the window sits at the left edge.
    frame.moveLeft(qBound(area.left(), frame.left(), qMax(area.left(), area.right() - frame.width() + 1)));
    frame.moveTop(qBound(area.top(), frame.top(), qMax(area.top(), area.bottom() - frame.height() + 1)));
    window->move(frame.topLeft());
}
