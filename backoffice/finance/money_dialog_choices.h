#pragma once
// What the entry dialogs of the money records share: the accounts in a combo, a combo choice kept in
// SysSetup.ini, the date of a changed record, and the check of a required combo.
#include <QString>

class QComboBox;
class QDateEdit;
class QWidget;

void LoadAccounts(QComboBox* combo);
// The combo chooses what SysSetup.ini remembers for it under the form's name (none when gone) and
// keeps each choice of the user.
void RememberMoneyChoice(QWidget* form, QComboBox* combo);
// False (after the message, with the focus on the combo) when nothing is chosen.
bool RequireMoneyChoice(QComboBox* combo, const QString& message);
void ShowMoneyDate(QDateEdit* box, const QString& date);
