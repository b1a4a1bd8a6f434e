#pragma once
// TF_Excel_IN "导入Excel文件": fills a document's line table from a workbook: one sheet row a line, with
// a product code or barcode, a quantity and optionally a price.
#include <QDialog>

#include <memory>

class ExcelWorkbook;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class TClientDataSet;

class TF_Excel_IN : public QDialog {
    Q_OBJECT
public:
    explicit TF_Excel_IN(QWidget* parent = nullptr);
    ~TF_Excel_IN() override;

    int Tag = 0;                 // 1 goods receipt, 2 purchase return, 3 sale, 4 sales return
    TClientDataSet* CDS = nullptr; // the opener's line table; lines are appended to it

    QStackedWidget* PageControl1;
    QLineEdit* Edit1;            // 选择导入文件：
    QPushButton* Button3;        // browse
    QComboBox* AdvComboBox1;     // 商品编码或条码：
    QComboBox* AdvComboBox2;     // 商品单价对应字段： ("无" first)
    QComboBox* AdvComboBox3;     // 商品数量对应字段：
    QPushButton* Button1;        // 开始导入
    QPushButton* Button2;        // 退出(Esc)
    QPlainTextEdit* Memo1;
    QPushButton* Button4;        // 退出(Esc) of the log page

    bool OpenWorkbook(const QString& path);

private:
    void Browse();
    void Import();
    // Appends the line of one sheet row; false with the reason when the row cannot be imported.
    bool ImportRow(const QString& code, const QString& priceText, const QString& quantityText, QString& reason);

    std::unique_ptr<ExcelWorkbook> book_;
};

extern TF_Excel_IN* F_Excel_IN;
