#pragma once
// TF_TM_SetReport "条码设置": chooses the label template of this workstation (a file of BarCode/) and the
// label layout of the account set; opens the label designer on a template, or on a new one.
#include <QDialog>

class QComboBox;
class QPushButton;
class QRadioButton;

class TF_TM_SetReport : public QDialog {
    Q_OBJECT
public:
    explicit TF_TM_SetReport(QWidget* parent = nullptr);
    ~TF_TM_SetReport() override;

    QComboBox* AdvComboBox1;     // the templates of BarCode/
    QRadioButton* RadioButton1;  // 打印时只打印条码
    QRadioButton* RadioButton2;  // 打印时只打印商品编号
    QRadioButton* RadioButton3;  // 条码为空是打商品编号
    QPushButton* Button1;        // 保存(F5)
    QPushButton* Button2;        // 退出(Esc)
    QPushButton* Button3;        // 设计条码报表 (a link): the designer on the chosen template
    QPushButton* Button4;        // 新建条码模板


private:
    void Button1Click();
    // Asks a name, creates the template in BarCode/, lists and chooses it and opens the designer on it.
    void NewTemplate();
};

extern TF_TM_SetReport* F_TM_SetReport;
