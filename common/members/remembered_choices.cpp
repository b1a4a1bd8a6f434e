/*
 * Restores a combo or check box from the settings file and writes it back when it changes. The
 * form's object name is the section, so it must be set before these functions are called.
 */
#include "common/members/remembered_choices.h"

#include "common/settings/ini_file.h"

#include <QCheckBox>
#include <QComboBox>

namespace {
const QString kSettingsFile = QStringLiteral("SysSetup.ini");
}

void RememberComboChoice(QWidget* form, QComboBox* combo, const QString& key)
{
    const int remembered = combo->findText(TIniFile(kSettingsFile).ReadString(form->objectName(), key));
    combo->setCurrentIndex(remembered >= 0 ? remembered : (combo->count() > 0 ? 0 : -1));
    // Connected after the restore, so falling back to the first item does not overwrite the
    // remembered text.
    QObject::connect(combo, &QComboBox::currentTextChanged, form, [form, key](const QString& text) {
        TIniFile(kSettingsFile).WriteString(form->objectName(), key, text);
    });
}

void RestoreCheckBox(QWidget* form, QCheckBox* box, const QString& key, bool defaultValue)
{
    box->setChecked(TIniFile(kSettingsFile).ReadBool(form->objectName(), key, defaultValue));
}

void RememberCheckBox(QWidget* form, QCheckBox* box, const QString& key, bool defaultValue)
{
    RestoreCheckBox(form, box, key, defaultValue);
    // clicked is not emitted by setChecked, so only the user's own clicks are written.
    QObject::connect(box, &QCheckBox::clicked, form, [form, key](bool on) { TIniFile(kSettingsFile).WriteBool(form->objectName(), key, on); });
}
