#pragma once
// The two-page import dialog of the stocktake's counts and of opening stock: the warehouse, the
// workbook and the sheet columns that hold the code (or barcode), the quantity and (opening stock)
// the cost; then a log line per sheet row and a closing count. Rows are read from row 2 down to the
// first empty code and handed to the dialog in batches, the window kept responsive between them.
#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class ExcelWorkbook;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

class TColumnImportDialog : public QDialog {
    Q_OBJECT
public:
    ~TColumnImportDialog() override;

    QStackedWidget* PageControl1;
    QComboBox* AdvComboBox_ck;  // the warehouse
    QLineEdit* Edit1;           // 选择导入文件：
    QPushButton* Button3;       // browse
    QComboBox* AdvComboBox1;    // 商品编码或条码：
    QComboBox* AdvComboBox2;    // the quantity column
    QComboBox* AdvComboBox3;    // the cost column (opening stock; null otherwise)
    QPushButton* Button1;       // 开始导入
    QPushButton* Button2;       // 退出(Esc)
    QPlainTextEdit* Memo1;
    QPushButton* Button4;       // 退出(Esc) of the log page

    // Opens the workbook and offers its titles, as choosing it in the file dialog does.
    bool OpenWorkbook(const QString& path);
    void Import();

    struct TImportKind {
        const char* objectName;
        const char* caption;
        const char* warehouseLabel;  // "选择盘点仓库："
        const char* note;
        const char* quantityLabel;   // "盘点数量对应字段："
        const char* costLabel;       // null: no cost column
        const char* noWarehouse;
        const char* noQuantity;
        bool preselect;              // "商品编码" and "数量" chosen when the sheet has them
    };
    struct TSheetRow {
        QString code;                // as the cell reads
        QString quantity, cost;      // empty cells read "0"
        QString reason;              // set by ImportBatch when the row failed
    };

protected:
    TColumnImportDialog(const TImportKind& kind, QWidget* parent);
    // Imports a batch of rows; a row whose reason stays empty counts as imported.
    virtual void ImportBatch(std::vector<TSheetRow>& rows) = 0;
    // Called once before the first batch.
    virtual void BeginImport() {}

private:
    void Browse();

    const TImportKind& kind_;
    std::unique_ptr<ExcelWorkbook> book_;
};

// A cell's text as a number for an import row; false with the reason when it is none.
bool ImportNumber(const QString& text, double& value, QString& reason);
