#pragma once
// The choices the member dialogs keep in SysSetup.ini under the form's name: a combo's text (written
// at every change, chosen again at the next opening, the first item when the remembered one is gone)
// and a check box (written at every click).
class QCheckBox;
class QComboBox;
class QString;
class QWidget;

void RememberComboChoice(QWidget* form, QComboBox* combo, const QString& key);
void RememberCheckBox(QWidget* form, QCheckBox* box, const QString& key, bool defaultValue);
// Only reads the box's remembered state (a dialog that shows it but does not keep its changes).
void RestoreCheckBox(QWidget* form, QCheckBox* box, const QString& key, bool defaultValue);
