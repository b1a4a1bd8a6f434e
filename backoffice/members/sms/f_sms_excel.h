#pragma once
// TF_SMS_Excel "导入手机号": one column of the first sheet of a workbook (.xls or .xlsx), from row 1 down
// to the first empty cell, one number a line.
#include <QDialog>

#include <memory>

class ExcelWorkbook;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TF_SMS_Excel : public QDialog {
    Q_OBJECT
public:
    explicit TF_SMS_Excel(QWidget* parent = nullptr);
    ~TF_SMS_Excel() override;

    QPushButton* Button3;    // 选择文件
    QLineEdit* Edit1;        // the column number ("1")
    QPlainTextEdit* Memo1;
    QLabel* Label_Count;     // 共有 n 个电话
    QPushButton* Button1;    // 确定
    QPushButton* Button2;    // 退出

    bool InstallExcel() const { return book_ != nullptr; }
    // Opens the workbook and reads the column; false (with the message shown) when it cannot be opened.
    bool OpenWorkbook(const QString& path);
    // Reads the chosen column into the memo; nothing happens for column 0 or an empty box.
    void ReadColumn();

private:
    std::unique_ptr<ExcelWorkbook> book_;
};

extern TF_SMS_Excel* F_SMS_Excel;

// The last row the column is read to.
inline constexpr int kSmsExcelLastRow = 65535;
