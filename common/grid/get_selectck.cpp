/*
 * Quotes and joins the combo's entries from index 1, with a fallback literal because SQL rejects
 * an empty in-list.
 */
#include "common/grid/get_selectck.h"

#include "common/core/sql_text.h"

#include <QComboBox>

QString Get_Selectck(const QComboBox* AdvComboBox)
{
    if (!AdvComboBox || AdvComboBox->count() <= 1) return QuotedStr(QStringLiteral("无"));
    QString list;
    for (int i = 1; i < AdvComboBox->count(); ++i) {
        if (!list.isEmpty()) list += QLatin1Char(',');
        list += QuotedStr(AdvComboBox->itemText(i));
    }
    return list;
}
