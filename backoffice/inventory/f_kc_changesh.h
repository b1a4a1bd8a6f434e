#pragma once
// TF_Kc_ChangeSh "调拨审核": the transfers waiting for the audit of the operator's warehouses. The
// auditor takes one, may change its quantities and notes (right U_Kc 20), and passes it, which posts
// it with Save_KcDb, or sends it back with a reason. TF_Kc_ChangeShTs asks which.
#include "backoffice/core/tab_screen.h"
#include "common/data/client_data_set.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDBGridEh;

class TF_Kc_ChangeShTs : public QDialog {
    Q_OBJECT
public:
    explicit TF_Kc_ChangeShTs(QWidget* parent = nullptr);
    ~TF_Kc_ChangeShTs() override;
    QLabel* Label_info;         // sending, receiving, date, handler, lines, quantity
    QRadioButton* RadioButton1; // 审核通过
    QRadioButton* RadioButton2; // 审核不通过
    QLineEdit* AdvEdit1;        // 不通过原因：
    QPushButton* Button1;       // 确定(F5)
    QPushButton* Button2;       // 取消(Esc)
};

class TF_Kc_ChangeSh : public TTabScreen {
    Q_OBJECT
public:
    TF_Kc_ChangeSh();
    ~TF_Kc_ChangeSh() override;

    TClientDataSet CDS_Dsh; // the pending transfers
    TClientDataSet CDS_Sh;  // the lines of the chosen one (the 13-field audit line)
    QString Dbd_ID;         // the chosen transfer
    TDBGridEh* DBGridEh2;   // pending
    TDBGridEh* DBGridEh1;   // lines
    QDateEdit* DateTimePicker1;
    QLabel* Label_fhck;
    QLabel* Label_shck;
    QComboBox* AdvComboBox_jbr;
    QLineEdit* AdvEdit_bz;
    QCheckBox* CheckBox2;
    QPushButton* Button1; // 保存(F5)
    QPushButton* Button2; // 退出(Esc)
    QPushButton* SpeedButton3; // 修改商品
    QPushButton* SpeedButton4; // 删除商品
    QPushButton* SpeedButton5; // 打印单据
    QLabel* Label_title;       // 仓库调拨审核

    void LoadPending();
    // "选中": the current pending transfer onto the screen.
    void TakeTransfer();
    void ChangeLine();
    void DeleteLine();
    void Save();
    void PrintDocument();
    void StartOver();

private:
    bool Pass();
    void Reject(const QString& reason);
    QString docKey_;
};

extern TF_Kc_ChangeSh* F_Kc_ChangeSh;
