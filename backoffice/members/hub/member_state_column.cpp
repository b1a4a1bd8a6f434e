/*
 * Draws a cell as a bare check box, ticked when its raw value is not 0.
 */
#include "backoffice/members/hub/member_state_column.h"

#include "common/data/data_set_model.h"

QStyleOptionViewItem TMemberStateCheckDelegate::ShownOption(const QModelIndex& index) const
{
    QStyleOptionViewItem option;
    initStyleOption(&option, index);
    return option;
}

void TMemberStateCheckDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base call comes first, since it would otherwise overwrite the check state and put the
    // text back.
    QStyledItemDelegate::initStyleOption(option, index);
    option->features |= QStyleOptionViewItem::HasCheckIndicator;
    option->checkState = index.data(TDataSetModel::RawValueRole).toInt() != 0 ? Qt::Checked : Qt::Unchecked;
    option->text.clear();
}
