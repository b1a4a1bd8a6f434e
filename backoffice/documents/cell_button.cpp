/*
 * Draws a small push button at the right end of a grid column's cells and calls the given action
 * with the row when it is clicked. Painting and mouse handling both take the button's place from
 * ButtonRect, so the drawn area and the clickable area stay the same.
 */
#include "backoffice/documents/cell_button.h"

#include "common/grid/db_grid_eh.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

TCellButton::TCellButton(TDBGridEh* grid, std::function<void(int row)> action) : QStyledItemDelegate(grid), action_(std::move(action)) {}

TCellButton* TCellButton::Install(TDBGridEh* grid, int column, std::function<void(int row)> action)
{
    // The grid is the delegate's parent and frees it; setItemDelegateForColumn does not take
    // ownership.
    auto* button = new TCellButton(grid, std::move(action));
    grid->setItemDelegateForColumn(column, button);
    return button;
}

// For a cell with left 0 and width 100, right() is 99 and the button covers x 82 to 98. Cells
// narrower than 36 give it at most half their width, so text keeps some room.
QRect TCellButton::ButtonRect(const QRect& cell)
{
    const int width = qMin(18, cell.width() / 2);
    return QRect(cell.right() - width + 1, cell.top() + 1, width - 1, cell.height() - 2);
}

void TCellButton::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem text = option;
    text.rect.setRight(ButtonRect(option.rect).left() - 1);
    QStyledItemDelegate::paint(painter, text, index);
    QStyleOptionButton button;
    button.rect = ButtonRect(option.rect);
    button.text = QStringLiteral("…");
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
}

bool TCellButton::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                              const QModelIndex& index)
{
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (press || event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && ButtonRect(option.rect).contains(mouse->position().toPoint())) {
            // The press is consumed without acting, which keeps it from the base delegate; the
            // action waits for the release.
            if (event->type() == QEvent::MouseButtonRelease) action_(index.row());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
