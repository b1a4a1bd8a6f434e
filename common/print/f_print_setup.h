#pragma once
// TF_Print_Setup (F_Print_Setup): "小票设置", the receipt printer settings of this workstation
// (SysSetup.ini [F_Print_Setup]). The printer list offers the CUPS queues and the receipt devices
// (platform/raw_print/raw_printer.h). F5 or "保存" saves, Esc or "退出" closes without saving.
#include "common/print/member_receipts.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The receipt settings' controls of a settings dialog: this one, and the till's receipt settings.
struct TReceiptControls {
    QComboBox* printer;
    QLineEdit *bt1, *bt2, *jz1, *jz2;
    QCheckBox* qx;
    QSpinBox *kh, *fs;
    // Fills the controls; the printer is the entry whose stored name is the setting's (none when gone).
    void Show(const TReceiptSettings& s) const;
    TReceiptSettings Settings() const;
};

class TF_Print_Setup : public QDialog {
    Q_OBJECT
public:
    explicit TF_Print_Setup(QWidget* parent = nullptr);
    ~TF_Print_Setup() override;

    QComboBox* AdvComboBox1 = nullptr;   // 选择打印机：
    QLineEdit* AdvEdit1 = nullptr;       // 小票标题1：
    QLineEdit* AdvEdit2 = nullptr;       // 小票标题2：
    QLineEdit* AdvEdit3 = nullptr;       // 小票脚注1：
    QLineEdit* AdvEdit4 = nullptr;       // 小票脚注2：
    QCheckBox* CheckBox1 = nullptr;      // 打印小票时打开钱箱
    QSpinBox* AdvSpinEdit1 = nullptr;    // 小票结尾空 … 行
    QSpinBox* AdvSpinEdit2 = nullptr;    // 小票打印 … 份
    QPushButton* Button1 = nullptr;      // 保存
    QPushButton* Button2 = nullptr;      // 退出

    // The printer name stored for a list entry: the text after the first " on ", else the text.
    static QString StoredPrinterName(const QString& listText);

private:
    void Save();
    TReceiptControls Controls() const;
};

extern TF_Print_Setup* F_Print_Setup;
