/*
 * Draws push buttons inside item view cells and runs an action with the row when one is used. No
 * button widgets exist: paint() draws the shape through the style, and editorEvent() tests mouse
 * positions against the same ButtonRectIn() rectangle, so what is seen and what reacts stay
 * together. An empty caption selects the edge button, any other text the caption button, and the
 * shared code branches on that.
 */
#include "common/grid/cell_button.h"

#include "common/grid/db_grid_eh.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

// The grid as parent deletes the delegate, because views do not own the delegates set on them.
TCellButton::TCellButton(TDBGridEh* grid, const QString& caption, TAction action)
    : QStyledItemDelegate(grid), caption_(caption), action_(std::move(action))
{
}

TCellButton* TCellButton::Install(TDBGridEh* grid, int column, TAction action)
{
    auto* button = new TCellButton(grid, QString(), std::move(action));
    grid->SetColumnDelegate(column, button);
    return button;
}

TCellButton* TCellButton::InstallCaption(TDBGridEh* grid, int column, const QString& caption, TAction action)
{
    auto* button = new TCellButton(grid, caption, std::move(action));
    grid->SetColumnDelegate(column, button);
    return button;
}

// In a cell 100 wide starting at x 0 the button covers x 82 to 98; in a cell narrower than 36 the
// width is taken from half the cell instead.
QRect TCellButton::ButtonRect(const QRect& cell)
{
    const int width = qMin(18, cell.width() / 2);
    return QRect(cell.right() - width + 1, cell.top() + 1, width - 1, cell.height() - 2);
}

QRect TCellButton::ButtonRectIn(const QRect& cell) const
{
    return captionButton() ? cell.adjusted(1, 1, -1, -1) : ButtonRect(cell);
}

void TCellButton::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (captionButton()) {
        // The row's selection shows around the button, as on the other cells.
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        cell.text.clear();
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, option.widget);
    } else {
        QStyleOptionViewItem text = option;
        // The text area ends just before the button, so a long value is cut there and not painted
        // under it.
        text.rect.setRight(ButtonRect(option.rect).left() - 1);
        QStyledItemDelegate::paint(painter, text, index);
    }
    QStyleOptionButton button;
    button.rect = ButtonRectIn(option.rect);
    button.text = captionButton() ? caption_ : QStringLiteral("…");
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    if (captionButton() && (option.state & QStyle::State_HasFocus)) button.state |= QStyle::State_HasFocus;
    button.fontMetrics = option.fontMetrics;
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
}

QSize TCellButton::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // A caption 30 pixels wide asks for a column of at least 42.
    if (captionButton()) size.setWidth(std::max(size.width(), option.fontMetrics.horizontalAdvance(caption_) + 12));
    return size;
}

bool TCellButton::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                              const QModelIndex& index)
{
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (press || event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && ButtonRectIn(option.rect).contains(mouse->position().toPoint())) {
            // The action waits for the release. A press or double click on an edge button is only
            // swallowed here, so it opens no editor.
            if (event->type() == QEvent::MouseButtonRelease) action_(index.row());
            // A press on a caption button still makes its row current, as a press on any cell does.
            return !(captionButton() && event->type() == QEvent::MouseButtonPress);
        }
    }
    if (captionButton() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Space together with a modifier is left to the base class.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            action_(index.row());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
