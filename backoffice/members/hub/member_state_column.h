#pragma once
// The member list's "会员状态": the member's state (0 usable, 1 or -1 disabled) shown as a check box,
// ticked for a disabled member. The list only shows it; the member editor changes it.
#include <QStyledItemDelegate>

class TMemberStateCheckDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override { return false; }
    // How the cell is drawn: its check box and state, no text.
    QStyleOptionViewItem ShownOption(const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
