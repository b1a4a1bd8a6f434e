#pragma once
// TF_Remind "提醒查询": one modal window with five tabs: customers whose repayment is due, customers who
// have not bought for a while or bought little, products outside their stock limits, batches near or
// past their expiry date, and members whose birthday is today or near. The customer and member lists
// hand their telephone numbers to the mass text-message window. The start-up timer opens it when
// [F_Remind] CheckBox1 is on, and the main window's F6 whenever it is pressed.
#include "common/data/client_data_set.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TDBGridEh;

class TF_Remind : public QDialog {
    Q_OBJECT
public:
    explicit TF_Remind(QWidget* parent = nullptr);
    ~TF_Remind() override;

    TClientDataSet CDS_Khhk, CDS_Khxs, CDS_Kcbj, CDS_Yxq, CDS_Hysr;

    QPushButton *ExportButton, *PrintButton, *CloseButton, *ViewButton; // 导出, 打印, 退出, 查看单据
    QCheckBox* CheckBox1;                                               // 系统启动时显示该窗口
    QTabWidget* PageControl1;
    // 客户还款提醒
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4;
    QLineEdit* AdvEdit1; // 天还款的客户
    QPushButton *Button1, *Button2; // 查询, 群发短信
    TDBGridEh* DBGridEh1;
    // 客户销售提醒
    QCheckBox *CheckBox2, *CheckBox3;
    QLineEdit *AdvEdit2, *AdvEdit3; // days, amount
    QPushButton *Button3, *Button4;
    TDBGridEh* DBGridEh4;
    // 库存报警提醒
    QLineEdit* AdvEdit4;
    QComboBox* AdvComboBox1;
    QPushButton* Button5;
    TDBGridEh* DBGridEh2;
    // 商品过期提醒
    QComboBox* AdvComboBox2;
    QRadioButton *RadioButton5, *RadioButton6;
    QLineEdit* AdvEdit5;
    QPushButton* Button6;
    TDBGridEh* DBGridEh3;
    // 会员生日提醒
    QRadioButton *RadioButton7, *RadioButton8;
    QLineEdit* AdvEdit6;
    QPushButton *Button7, *Button8;
    TDBGridEh* DBGridEh5;

    void QueryRepayments();
    void QueryCustomerSales();
    void QueryStockLimits();
    void QueryExpiry();
    void QueryBirthdays();
    // "群发短信" of a grid: its telephones in grid order to TF_SMS on "自定义短信群发".
    void SendMessages(TDBGridEh* grid, TClientDataSet& data, const char* telField);
    void ViewDocument();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    TDBGridEh* ActiveGrid() const;
    QString ActiveTitle() const;
    bool birthdaysShown_ = false;
};

extern TF_Remind* F_Remind;

// The window as the start-up timer and F6 open it: created, shown modally and freed.
void ShowReminders(QWidget* parent = nullptr);
// Makes the start-up timer's reminders tick open this window.
void InstallReminderScreen();
