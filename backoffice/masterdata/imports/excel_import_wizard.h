#pragma once
// The field-mapping Excel import wizard: the operator pairs each field of a master record with a column
// of the first sheet, and every data row is stored through the record's save method with one log line.
// TF_InputCustomer (customers), TF_M_Input_new (products) and TF_M_InputMerber_New (members) are its members.
// A row whose cells do not make a record (RowPacket raises) fails with the error's text. The window
// keeps painting and answering while the rows are stored; it cannot be closed until they are.
#include "engine/packet/packet.h"

#include <QDialog>
#include <QStringList>

#include <functional>

#include <memory>
#include <vector>

class ExcelWorkbook;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class TServerMethods1Client;

// The header list of a sheet: "无" and then the titles of row 1 from column 1 up to the first empty one.
QStringList ImportHeaderList(const ExcelWorkbook& book, int maxColumns);
// For each field the column whose title equals the field's caption (its position in the header list), or 0.
std::vector<int> ProposedMapping(const QStringList& fields, const QStringList& headers);
// The workbook the operator picks in the open-file dialog "OpenDialog1" (*.xls;*.xlsx); empty on cancel.
QString AskWorkbookFile(QWidget* parent);
// A server call of an import row: false with the log line's reason ("连接服务器失败！", "服务器返回错误！"
// and the server's text, or "本地提示：" and the error) instead of a message box; `bare`: the server's or
// the error's text alone.
using TImportServerCall = std::function<int(TServerMethods1Client& server, QString& message)>;
bool StoreLogged(QString& reason, bool bare, const TImportServerCall& call);
inline bool StoreLogged(QString& reason, const TImportServerCall& call) { return StoreLogged(reason, false, call); }
// What became of one row sent to the server: stored, or the log line's reason.
struct TImportOutcome {
    bool stored = false;
    QString reason;
};
// A cell's text as a number; false for text that is no decimal number.
bool CellNumber(const QString& text, double& value);

// The import packets, one row each; `cells` holds the value of each field of the record kind, in order.
engine::Packet CustomerImportPacket(const QStringList& cells, const QString& user);
engine::Packet ProductImportPacket(const QStringList& cells, bool classMapped, const QString& warehouse,
                                   const QString& chainId, const QString& user);

class TExcelImportWizard : public QDialog {
    Q_OBJECT
public:
    ~TExcelImportWizard() override;

    QLineEdit* Edit1;              // 请选择文件：
    QPushButton* Button3;          // browse
    QTableWidget* StringGrid1;     // 数据库中的字段 / Excel中的字段
    QLabel* Label3;                // 存放仓库：
    QComboBox* AdvComboBox1;       // the warehouses (products only)
    QPushButton* Button1;          // 导入
    QPushButton* Button2;          // 退出
    QStackedWidget* PageControl1;
    QPlainTextEdit* Memo1;         // 导入信息
    QPushButton* Button4;          // 完成

    // Opens the workbook and proposes the mapping, as choosing it in the file dialog does.
    bool OpenWorkbook(const QString& path);
    std::vector<int> Mapping() const;

protected:
    struct TKind {
        QString caption;           // "导入客户信息"
        QStringList fields;        // target fields, in order
        QString keyMissing;        // "请选客户编号对应字段！"
        QString logNoun;           // "导入客户："
        int nameField = 1;         // the field whose value names the row in the log
        QString summary;           // "导入客户完成；导入成功%1个，导入失败%2个" or empty
        int warehouseField = -1;   // the field whose mapping shows the warehouse box
        // A failure's reason as it comes (the server's text, the error's text), without the
        // "服务器返回错误！" and "本地提示：" of the message boxes.
        bool bareReasons = false;
    };
    TExcelImportWizard(const TKind& kind, QWidget* parent);
    virtual engine::Packet RowPacket(const QStringList& cells) = 0;
    virtual int StoreRow(TServerMethods1Client& server, QString& message, const engine::Packet& packet) = 0;
    // A record kind whose server stores many rows in one call sends up to this many rows at a time to
    // StoreRows; 1: every row alone.
    virtual int RowsPerCall() const { return 1; }
    // Stores the packets of consecutive rows; one outcome per packet, in order. By default each through
    // StoreRow.
    virtual std::vector<TImportOutcome> StoreRows(const std::vector<engine::Packet>& packets);
    bool BareReasons() const { return kind_.bareReasons; }
    QString Warehouse() const;
    void reject() override;

private:
    void Browse();
    void MappingChanged();
    void Import();
    QStringList RowCells(int row, const std::vector<int>& mapping) const;

    TKind kind_;
    std::unique_ptr<ExcelWorkbook> book_;
    QStringList headers_;
    bool importing_ = false;
};

class TF_InputCustomer : public TExcelImportWizard {
    Q_OBJECT
public:
    explicit TF_InputCustomer(QWidget* parent = nullptr);
    ~TF_InputCustomer() override;

protected:
    engine::Packet RowPacket(const QStringList& cells) override;
    int StoreRow(TServerMethods1Client& server, QString& message, const engine::Packet& packet) override;
};

class TF_M_Input_new : public TExcelImportWizard {
    Q_OBJECT
public:
    explicit TF_M_Input_new(QWidget* parent = nullptr);
    ~TF_M_Input_new() override;

protected:
    engine::Packet RowPacket(const QStringList& cells) override;
    int StoreRow(TServerMethods1Client& server, QString& message, const engine::Packet& packet) override;
};

// Lets the customer list's "导入" and the product list's "导入商品" open their import wizards.
void InstallImportScreens();

extern TF_InputCustomer* F_InputCustomer;
extern TF_M_Input_new* F_M_Input_new;
