#pragma once
// TF_S_HH "销售换货": a customer brings goods back and takes others in one document, the difference
// settled with money either way. Two line tables (goods taken back, goods given out), each with its
// own warehouse, barcode box, buttons and grid, on the lines, dialogs and price list of the document
// screens; posted in one call (Update_Xshh) with the amounts signed by which way the money goes.
#include "backoffice/core/tab_screen.h"
#include "backoffice/documents/document_lines.h"
#include "backoffice/sales/exchange_amounts.h"
#include "common/print/print_records.h"
#include "common/data/client_data_set.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class TDBGridEh;
struct TLineEditContext;

class TF_S_HH : public TTabScreen {
    Q_OBJECT
public:
    TF_S_HH();
    ~TF_S_HH() override;

    // One of the two tables and its controls.
    struct TTable {
        explicit TTable(bool goodsBack) : back(goodsBack), rules(lines) {}
        bool back;
        TClientDataSet lines;
        TDocumentLines rules;
        QComboBox* warehouse = nullptr;
        QLineEdit* barcode = nullptr;
        QPushButton* add = nullptr;
        QPushButton* change = nullptr;
        QPushButton* remove = nullptr;
        TDBGridEh* grid = nullptr;
        QMenu* menu = nullptr;
    };

    QString KhID;
    QString lxdz;
    QList<bool> Settlement_qk;
    TTable Back{true}; // 选择要退回的商品
    TTable Out{false}; // 选择要换出的商品
    TClientDataSet& CDS_XSTH = Back.lines;
    TClientDataSet& CDS_XS = Out.lines;

    QLineEdit* AdvEdit_khmc;
    QPushButton* SpeedButton1; // 查找客户
    QLineEdit* AdvEdit_lxdh;
    QLineEdit* AdvEdit_lxr;
    QLabel* Label_khqk;
    QLineEdit* AdvEdit_khqk;
    QDateEdit* DateTimePicker_djrq;
    QComboBox* AdvComboBox_jbr;
    QComboBox* AdvComboBox_fkfs;
    QPushButton* SpeedButton7;  // add an employee
    QPushButton* SpeedButton11; // add a payment method
    QTabWidget* PageControl1;
    QComboBox*& AdvComboBox_ck_t = Back.warehouse;
    QComboBox*& AdvComboBox_ck_s = Out.warehouse;
    QLineEdit*& AdvEdit_tm_t = Back.barcode;
    QLineEdit*& AdvEdit_tm_s = Out.barcode;
    QLineEdit* AdvEdit_tje;
    QLineEdit* AdvEdit_sje;
    QLineEdit* AdvEdit8; // 应收金额 (hidden)
    QLabel* Label_ssje;
    QLineEdit* AdvEdit_ssje;
    QLineEdit* AdvEdit_yhje;
    QLineEdit* AdvEdit_qkje;
    QCheckBox* CheckBox_yfk;
    QLineEdit* AdvEdit_yfk;
    QLineEdit* AdvEdit_bz;
    QCheckBox* CheckBox2; // 保存后打印单据
    QPushButton* Button3; // 打印
    QPushButton* Button1; // 保存(F5)
    QPushButton* Button2; // 退出(Esc)

    const TExchangeAmounts& Amounts() const { return amounts_; }
    const QString& DocumentKey() const { return docKey_; }

    void SelectKH(const QString& id);
    void FindCustomer();
    void AddGoods(TTable& table);
    void BarcodeEntered(TTable& table);
    void ChangeLine(TTable& table);
    void ChoosePrice(TTable& table);
    void DeleteLine(TTable& table);
    void Save();
    // "打印": the exchange on the screen in both bands, with preview; nothing without goods given out.
    void PrintDocument();
    // The print record of the exchange on the screen.
    TPrintck PrintRecord() const;
    void NextSheet();

protected:
    bool CloseQuery() override;
    void SaveGridLayouts() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildHeader(QWidget* parent);
    void BuildTable(TTable& table, QWidget* page);
    QWidget* BuildMoney();
    QWidget* BuildBottom();
    void DeclareKeys();
    void Start();
    void TotalsChanged();
    void ShowAmounts();
    void Remember(const QString& key, const QString& value);
    bool PricesOpen() const;
    TLineEditContext LineContext(TTable& table);
    bool Post();

    TExchangeAmounts amounts_;
    QString docKey_;
    bool showing_ = false;
};

extern TF_S_HH* F_S_HH;
