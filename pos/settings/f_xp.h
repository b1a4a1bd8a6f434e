#pragma once
// TF_xp "小票或其它设置" (F6 on the sales screen, Set_Xp): how receipts print, on which printer, with
// which titles, footers, pictures, copies and blank lines, whether the drawer opens ([F_xp], [xp]); the
// customer display's port with its four test buttons ([F_xp] COM_KX); the sales screen's colour and
// window mode ([POS] ys, ms, from the next start); and, for "admin", the payment settings.
// Choosing a receipt mode is written at once. Closing the dialog closes the display port it opened.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TF_xp : public QDialog {
    Q_OBJECT
public:
    explicit TF_xp(QWidget* parent = nullptr);
    ~TF_xp() override;

    // 小票设置
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4; // modes 0 to 3
    QPushButton *Label_Design1, *Label_Design2; // 设计小票样式, 设计票据样式
    QComboBox* AdvComboBox1;                    // 选择打印机：
    QLineEdit *AdvEdit1, *AdvEdit2, *AdvEdit3, *AdvEdit4; // titles 1 and 2, footers 1 and 2
    QCheckBox* CheckBox1;                       // 打印小票时打开钱箱
    QSpinBox *AdvSpinEdit1, *AdvSpinEdit2;      // blank lines, copies
    QCheckBox *CheckBox2, *CheckBox3;           // top logo, bottom QR code
    QLineEdit *AdvEdit11, *AdvEdit12;           // their picture files
    QPushButton *Button_Pic1, *Button_Pic2;     // browse
    QCheckBox* CheckBox4;                       // 打印小票时使用切刀
    QRadioButton *RadioButton9, *RadioButton10; // 58mm, 76mm
    QPushButton* Button1;                       // 保存(F5)
    // 客显设置
    QComboBox* AdvComboBox2;                    // 客显端口：
    QLineEdit *AdvEdit5, *AdvEdit6, *AdvEdit7, *AdvEdit8; // 单价, 总计, 收款, 找零
    QPushButton *Button_Test1, *Button_Test2, *Button_Test3, *Button_Test4;
    QPushButton* Button2;                       // 保存(F4)
    // 其它设置
    QRadioButton *RadioButton5, *RadioButton6;  // 黑白, 彩色
    QRadioButton *RadioButton7, *RadioButton8;  // 窗口模式, 全屏模式
    QPushButton* Button3;                       // 保存(F6)
    QPushButton* Button4;                       // 在线支付设置

    void SaveReceipt();
    void SaveDisplay();
    void SaveOther();

protected:
    void done(int result) override;

private:
    QWidget* BuildReceiptGroup();
    QWidget* BuildDisplayGroup();
    QWidget* BuildOtherGroup();
    void Load();
    void ModeChosen(int mode);
    void PortChosen(int port);
    void TestDisplay(int state, QLineEdit* value);
    void DesignTemplate(const QString& baseName, const QString& title);
    void ChoosePicture(QLineEdit* file);
    void PaymentSettings();
    struct TReceiptControls ReceiptControls() const;
};

extern TF_xp* F_xp;

// F6 on the sales screen: right 5, the dialog, then the customer display opened again on its port.
void Set_Xp();

// After login and after the settings: the display of [F_xp] COM_KX opened at 2400 baud (KX_Open).
void OpenCustomerDisplay();
