#pragma once
// TRecordEditDialog: the add-or-change dialog of one master record (customers, suppliers, products,
// staff, operators, branches, members ...). The server proposes the id when the dialog is created,
// the operator fills the fields, one save call stores the record in new or change mode, and the
// dialog then closes or clears itself for the next record ("保存后继续添加").
//
// A member dialog builds its own controls, then calls FinishCreation() at the end of its constructor,
// and implements the hooks below:
//
//   class TF_Set_CustomerAdd : public TRecordEditDialog {
//       QLineEdit* IdBox() const override { return AdvEdit1; }
//       bool CheckFields() override { return Require(AdvEdit1, "客户编号不能为空...") && ...; }
//       engine::Packet RecordPacket() override { ... one row ... }
//       int ProposeIdCall(TServerMethods1Client& s, QString& msg, QString& id) override
//           { return s.Get_AutoKhid(Client_Database, msg, id); }
//       int StoreRecord(TServerMethods1Client& s, QString& msg, const OleVariant& p, int mode) override
//           { return s.Update_Khxx(Client_Database, msg, p, mode); }
//       void ClearForNextRecord() override { ... }
//   };
//
// The mode is decided only by the id box: enabled = add (mode 0), disabled = change (mode 1).
#include "common/net/server_methods_client.h"
#include "engine/packet/packet.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TKeyMap;

// RecordSaveMode: the mode argument of the save methods.
enum TRecordSaveMode { rsmNew = 0, rsmChange = 1 };

class TRecordEditDialog : public QDialog {
    Q_OBJECT
public:
    ~TRecordEditDialog() override;

    QCheckBox* CheckBox3; // 保存后继续添加
    QPushButton* Button1; // 保存(F5)
    QPushButton* Button2; // 退出(Esc)

    TKeyMap& Keys() const { return *keys_; }
    // Change mode: the id box is disabled.
    bool EditMode() const;
    // What a caller does once it has filled the dialog from a row: disables the id box, hides
    // "保存后继续添加" and sets the caption.
    void SetEditMode(const QString& caption);
    // The save of "保存(F5)" and F5: checks, then the save call, then close or clear for the next record.
    void Save();
    // Asks the server for the next id and puts it into the id box (empty when that fails).
    void ProposeId();

protected:
    // formName: the form's Name (objectName, and the SysSetup.ini section of "保存后继续添加").
    TRecordEditDialog(const QString& formName, const QString& caption, QWidget* parent);

    // Called last by the member's constructor: reads "保存后继续添加" and proposes the id.
    void FinishCreation();

    virtual QLineEdit* IdBox() const = 0;
    // The checks in their order; each failure shows its message, focuses its field and answers false.
    // Questions and extra dialogs that may stop a save belong here too.
    virtual bool CheckFields() = 0;
    // Silent corrections made after the checks (a discount out of range becomes 1 ...).
    virtual void NormaliseFields() {}
    virtual engine::Packet RecordPacket() = 0;
    virtual int ProposeIdCall(TServerMethods1Client& server, QString& message, QString& id) = 0;
    virtual int StoreRecord(TServerMethods1Client& server, QString& message, const OleVariant& packet, int mode) = 0;
    // After a successful save call, before the dialog closes or clears (pictures and the like).
    virtual void AfterStore() {}
    virtual void ClearForNextRecord() = 0;

    // The check of a required box: empty after trimming shows `message` (系统信息), focuses the box and
    // answers false.
    static bool Require(QLineEdit* box, const QString& message);
    static bool Refuse(QWidget* field, const QString& message);

private:
    void RememberContinue(bool on);

    TKeyMap* keys_;
};

// The staff dialog (TF_Set_PersonnelAdd) that "编辑" beside a salesman combo opens; it is a record
// edit dialog whose name box is AdvEdit2. Null until the staff screen registers it; the buttons that
// open it are disabled while it is null.
using TRecordDialogFactory = TRecordEditDialog* (*)(QWidget* parent);
extern TRecordDialogFactory NewPersonnelAddDialog;

// Adding a lookup entry on the spot: shows the dialog with its own "保存后继续添加" hidden and unticked;
// when it returns OK, the trimmed text of its box `nameBox` is appended to the combo and selected.
bool AddEntryOnTheSpot(TRecordEditDialog& dialog, const QString& nameBox, QComboBox* combo);
