#pragma once
// A small "…" button drawn at the right edge of every cell of one grid column (the price list of a
// document line's price cell). Clicking the button runs the action with the clicked row; clicking the
// rest of the cell edits it as before.
#include <QStyledItemDelegate>

#include <functional>

class TDBGridEh;

class TCellButton : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Installs the button on `column` of `grid` (the grid owns it).
    static TCellButton* Install(TDBGridEh* grid, int column, std::function<void(int row)> action);

    // Where the button of a cell with that rectangle lies.
    static QRect ButtonRect(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    TCellButton(TDBGridEh* grid, std::function<void(int row)> action);
    std::function<void(int row)> action_;
};
