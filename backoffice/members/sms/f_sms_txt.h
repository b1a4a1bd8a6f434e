#pragma once
// TF_SMS_Txt "导入手机号": the numbers of a text file (UTF-8, or GBK when it is not valid UTF-8), its
// separator turned into line breaks; each choice of separator starts again from the text as read.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TF_SMS_Txt : public QDialog {
    Q_OBJECT
public:
    explicit TF_SMS_Txt(QWidget* parent = nullptr);
    ~TF_SMS_Txt() override;

    QString T_Str;             // the file's trimmed text as read
    QPushButton* Button3;      // 选择文件
    QPlainTextEdit* Memo1;
    QLabel* Label_Count;       // 共有 n 个电话
    QRadioButton* RadioButton1;// 回车
    QRadioButton* RadioButton2;// 逗号(,)
    QRadioButton* RadioButton3;// 分号(;)
    QRadioButton* RadioButton4;// 空格( )
    QRadioButton* RadioButton5;// 其它
    QLineEdit* Edit1;          // the other separator
    QPushButton* Button1;      // 确定
    QPushButton* Button2;      // 退出

    // Reads the file into the memo; false (the memo unchanged) when it cannot be read.
    bool LoadFile(const QString& path);

private:
    void ShowSplit(const QString& separator);
};

extern TF_SMS_Txt* F_SMS_Txt;
