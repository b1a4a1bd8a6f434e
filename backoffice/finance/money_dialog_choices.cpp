/*
 * Fills, restores and checks the combos of the money entry dialogs and sets their date boxes. A
 * remembered choice is kept as text, so it survives a change in the order of the list.
 */
#include "backoffice/finance/money_dialog_choices.h"

#include "common/lists/combo_fillers.h"
#include "common/settings/ini_file.h"
#include "common/ui/messages.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>

void LoadAccounts(QComboBox* combo)
{
    QList<bool> sideFlags;
    Load_Settlement(combo, sideFlags, 1);
}

// Call this once the combo is filled and both objects are named. findText gives -1, no selection,
// for a text that is gone, and activated answers only to the user, so restoring writes nothing
// back.
void RememberMoneyChoice(QWidget* form, QComboBox* combo)
{
    const QString key = combo->objectName();
    combo->setCurrentIndex(combo->findText(TIniFile(QStringLiteral("SysSetup.ini")).ReadString(form->objectName(), key)));
    QObject::connect(combo, &QComboBox::activated, form, [form, combo, key] {
        TIniFile(QStringLiteral("SysSetup.ini")).WriteString(form->objectName(), key, combo->currentText());
    });
}

bool RequireMoneyChoice(QComboBox* combo, const QString& message)
{
    if (combo->currentIndex() >= 0 && !combo->currentText().isEmpty()) return true;
    ShowMessageBox({QStringLiteral("系统信息"), message, QMessageBox::Information});
    combo->setFocus();
    return false;
}

// A text whose first ten characters are no valid date leaves the box as it was.
void ShowMoneyDate(QDateEdit* box, const QString& date)
{
    const QDate day = QDate::fromString(date.left(10), QStringLiteral("yyyy-MM-dd"));
    if (day.isValid()) box->setDate(day);
}
