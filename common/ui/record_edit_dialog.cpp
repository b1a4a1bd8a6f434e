/*
 * Runs the add-or-change cycle that the record dialogs share, while the derived class supplies the
 * fields and the server calls through its hooks. FinishCreation restores the remembered tick and
 * proposes an id; Save checks, stores, and then closes the dialog or prepares the next record. A
 * caller that wants to change a record has to call SetEditMode before the save.
 */
#include "common/ui/record_edit_dialog.h"

#include "common/net/server_gateway.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/controls.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

TRecordDialogFactory NewPersonnelAddDialog = nullptr;

namespace {
const QString kContinueKey = QStringLiteral("CheckBox3");
} // namespace

// The derived part does not exist yet while this runs, so the pure virtual hooks cannot be called
// here; whatever needs them waits for FinishCreation.
TRecordEditDialog::TRecordEditDialog(const QString& formName, const QString& caption, QWidget* parent) : QDialog(parent)
{
    setObjectName(formName);
    setWindowTitle(caption);
    CheckBox3 = new QCheckBox(QStringLiteral("保存后继续添加"), this);
    CheckBox3->setObjectName(kContinueKey);
    Button1 = NewButton(this, QStringLiteral("保存(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    connect(Button1, &QPushButton::clicked, this, &TRecordEditDialog::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Only a click by the operator is remembered, not a caller's hiding and unticking.
    connect(CheckBox3, &QCheckBox::clicked, this, &TRecordEditDialog::RememberContinue);
    keys_ = new TKeyMap(this);
    keys_->on(Qt::Key_F5, Button1);
}

TRecordEditDialog::~TRecordEditDialog() = default;

void TRecordEditDialog::FinishCreation()
{
    // Each form name has its own stored tick, and a form with nothing stored starts ticked.
    CheckBox3->setChecked(TIniFile(SysSetupFile()).ReadBool(objectName(), kContinueKey, true));
    ProposeId();
}

void TRecordEditDialog::RememberContinue(bool on) { TIniFile(SysSetupFile()).WriteBool(objectName(), kContinueKey, on); }

// isEnabled also answers false while a parent widget is disabled, so the dialog itself must stay
// enabled for add mode to hold.
bool TRecordEditDialog::EditMode() const { return !IdBox()->isEnabled(); }

void TRecordEditDialog::SetEditMode(const QString& caption)
{
    IdBox()->setEnabled(false);
    CheckBox3->hide();
    setWindowTitle(caption);
}

void TRecordEditDialog::ProposeId()
{
    QString id;
    // Cleared before the call, so that a failure does not leave the id of the record just saved in
    // the box.
    IdBox()->clear();
    if (CallServer([&](TServerMethods1Client& server, QString& message) { return ProposeIdCall(server, message, id); }))
        IdBox()->setText(id);
}

bool TRecordEditDialog::Refuse(QWidget* field, const QString& message)
{
    InfoBox(message);
    if (field) field->setFocus();
    return false;
}

bool TRecordEditDialog::Require(QLineEdit* box, const QString& message)
{
    // Refuse always answers false, so a filled box gives true and an empty one gives false after
    // its message. That lets CheckFields chain these calls with && and stop at the first failure.
    return !box->text().trimmed().isEmpty() || Refuse(box, message);
}

void TRecordEditDialog::Save()
{
    if (!CheckFields()) return;
    NormaliseFields();
    const int mode = EditMode() ? rsmChange : rsmNew;
    const OleVariant packet = OleVariant::ofPacket(RecordPacket());
    // When the call fails, the dialog stays open and AfterStore is not run.
    if (!CallServer([&](TServerMethods1Client& server, QString& message) { return StoreRecord(server, message, packet, mode); }))
        return;
    AfterStore();
    // isVisibleTo(this) tells whether the check box itself was hidden, whatever the state of the
    // dialog. A hidden box therefore closes the dialog even if it is still ticked.
    if (mode == rsmChange || !CheckBox3->isVisibleTo(this) || !CheckBox3->isChecked()) {
        accept();
        return;
    }
    ProposeId();
    ClearForNextRecord();
    IdBox()->setFocus();
}

bool AddEntryOnTheSpot(TRecordEditDialog& dialog, const QString& nameBox, QComboBox* combo)
{
    dialog.CheckBox3->setChecked(false);
    dialog.CheckBox3->hide();
    // With the check box hidden, Save ends in accept() without ClearForNextRecord, so the name is
    // still in its box to be read below.
    if (ShowModal(dialog) != QDialog::Accepted) return false;
    const QString name = Control<QLineEdit>(&dialog, nameBox)->text().trimmed();
    combo->addItem(name);
    combo->setCurrentIndex(combo->count() - 1);
    return true;
}
