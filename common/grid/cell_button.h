#pragma once
// Buttons drawn in the cells of one grid column, in two shapes:
//   - an edge button: a small "…" at the right edge of every cell (the price list of a document line's
//     price cell); the rest of the cell edits as before;
//   - a caption button: the whole cell is a button with a caption (a "删除" column of a list).
// A click on the button runs the action with the clicked row; Space on the current cell of a caption
// button column runs it as well, so the column is reachable from the keyboard.
//
//     TCellButton::Install(DBGridEh1, DBGridEh1->ColumnOfField("dj"), [this](int row) { ... });
//     DBGridEh1->AddButtonColumn("Btn_Delete", "删除", [this](int row) { ... });
#include <QStyledItemDelegate>

#include <functional>

class TDBGridEh;

class TCellButton : public QStyledItemDelegate {
    Q_OBJECT
public:
    using TAction = std::function<void(int row)>;

    // Installs the "…" edge button on `column` of `grid` (the grid owns it).
    static TCellButton* Install(TDBGridEh* grid, int column, TAction action);
    // Makes every cell of `column` a button showing `caption`.
    static TCellButton* InstallCaption(TDBGridEh* grid, int column, const QString& caption, TAction action);

    // Where the edge button of a cell with that rectangle lies.
    static QRect ButtonRect(const QRect& cell);
    // Where this delegate's button lies in a cell with that rectangle.
    QRect ButtonRectIn(const QRect& cell) const;
    QString Caption() const { return caption_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    TCellButton(TDBGridEh* grid, const QString& caption, TAction action);
    bool captionButton() const { return !caption_.isEmpty(); }

    QString caption_;   // empty: the edge button
    TAction action_;
};
