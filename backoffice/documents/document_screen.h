#pragma once
// TDocumentScreen: the document entry form that the sale, the goods receipt and the later document
// screens share. It owns the partner header, the warehouse / handler / payment method lists, the line
// grid with its tools and its quick-entry panel, the amount boxes with the prepayment deduction, the
// save (checks, the save choice, the temporary save, the next sheet or the modal OK), the reopening of
// a temporary document or an order, and the Excel line import. A screen gives its side (TDocumentSide)
// and what differs: the partner loader, the quick-entry query and row, the picker, the line dialog,
// the price list, the final save and the print.
#include "backoffice/core/tab_screen.h"
#include "backoffice/documents/document_amounts.h"
#include "backoffice/documents/document_lines.h"
#include "common/data/client_data_set.h"
#include "engine/packet/packet.h"

#include <QList>

#include <memory>
#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QVBoxLayout;
class TDBGridEh;
class TOrderScreen;
class TServerMethods1Client;
struct TLineEditContext;

// What one kind of document is, along the axes in which the document screens differ.
struct TDocumentSide {
    const char* formName;          // "F_S_XS": settings section, Grid.ini section
    const char* caption;
    int rightsModule;              // Qx entry: 2 U_Purchase, 3 U_Sale
    int priceRight, dateRight, finalSaveRight, temporaryRight, orderRight; // 0: no right guards it
    int temporaryKind, orderKind;  // TempSheetKind of its temporary documents and of its orders
    int settlementSide;            // Load_Settlement: 0 purchase, 1 sale
    int excelTag;                  // TF_Excel_IN.Tag
    bool salesSide;                // partners are customers; reopened lines are priced dj x sl x dzl
    bool rateColumn;               // the line grid has 折扣率 (and the cell rule bounds it)
    bool autoTickPrepayment;       // loading a partner with a prepayment ticks the deduction
    bool refuseDiscountAboveDue;   // a discount above the amount due is refused when saving
    bool warehouseFirstInHeader;   // else the document date comes first
    bool lockWarehouseWithLines;
    const char* partnerLabel;      // "客户名称："
    const char* partnerBoxName;    // "AdvEdit_khmc"
    const char* balanceBoxName;    // "AdvEdit_khqk"
    const char* balanceLabelName;  // "Label_khqk"
    const char* owedCaption;       // "客户欠款："
    const char* prepaidCaption;    // "客户预付："
    const char* dueBoxName;        // "AdvEdit_ysje"
    const char* dueLabel;          // "应收金额："
    const char* paidBoxName;       // "AdvEdit_ssje"
    const char* paidLabel;         // "实收金额："
    const char* warehouseLabel;    // "出货仓库："
    const char* noPartner;         // "请选择客户！"
    const char* noWarehouse;       // "请选择出货仓库！"
    const char* closeQuestion;     // "有商品正在销售是否确认要退出?"
    const char* excelQuestion;     // asked before importing into a table that holds lines
    bool hintTakesScreenLabels;    // the save choice shows the screen's own amount labels
    // The line dialog: its price label, the product's prices of the main and the auxiliary unit, and
    // its menu of other prices (label, PartBasic column).
    const char* dialogPriceLabel;  // "售价："
    const char* mainUnitPrice;     // "P_RetailPrice"
    const char* auxiliaryUnitPrice; // "P_A_RetailPrice"
    std::pair<const char*, const char*> dialogPrices[4];
    // The price list of the price cell: its rows (caption, PartBasic column); a row without a column
    // is the last price the partner paid; a row without a caption ends the list.
    std::pair<const char*, const char*> priceList[5];
};

class TDocumentScreen : public TTabScreen {
    Q_OBJECT
public:
    ~TDocumentScreen() override;

    // Screen state.
    QString PartnerID;   // KhID / GhsID
    QString TempNumber;  // Temp_id / Temp_ID: the temporary document this one continues
    QString OrderNumber; // XSDD_ID / CGDD_ID: the order this one fulfils
    QList<bool> Settlement_qk;

    TClientDataSet Lines;  // CDS_XS / CDS_RK
    TClientDataSet CDS_Sp; // the quick-entry result

    QGroupBox* RzGroupBox1;    // the partner
    QLineEdit* PartnerBox;     // AdvEdit_khmc / AdvEdit_ghsmc
    QPushButton* SpeedButton1; // 查找客户 / 查找供货商
    QLineEdit* AdvEdit_lxdh;
    QLineEdit* AdvEdit_lxr;
    QLabel* BalanceLabel;
    QLineEdit* BalanceBox;     // AdvEdit_khqk / AdvEdit_qk
    QLineEdit* AdvEdit_lxdz;
    QGroupBox* RzGroupBox2;    // the header
    QComboBox* AdvComboBox_ck;
    QComboBox* AdvComboBox_jbr;
    QComboBox* AdvComboBox_fkfs;
    QPushButton* SpeedButton7;  // add an employee
    QPushButton* SpeedButton11; // add a payment method
    QDateEdit* DateTimePicker_djrq;
    QGroupBox* RzGroupBox3;     // the lines
    QPushButton* SpeedButton2;  // 添加商品
    QPushButton* SpeedButton3;  // 修改商品
    QPushButton* SpeedButton4;  // 删除商品
    QPushButton* SpeedButton5;  // 打印单据
    QPushButton* SpeedButton17; // 其它操作
    QLineEdit* AdvEdit_tm;
    TDBGridEh* DBGridEh1 = nullptr;
    QWidget* Panel4;
    TDBGridEh* DBGridEh2;
    QPushButton* Button3; // 选中
    QPushButton* Button5; // 取消
    QGroupBox* RzGroupBox4; // the amounts
    QLineEdit* DueBox;      // AdvEdit_ysje / AdvEdit_yfje
    QLineEdit* PaidBox;     // AdvEdit_ssje / AdvEdit_sfje
    QLineEdit* AdvEdit_yhje;
    QLineEdit* AdvEdit_qkje;
    QLabel* DiscountLabel; // 优惠金额：
    QLabel* OwedLabel;     // 欠款金额：
    QCheckBox* CheckBox_yfk;
    QLineEdit* AdvEdit_yfk;
    QLineEdit* AdvEdit_fp;
    QGroupBox* RzGroupBox5; // the bottom
    QLineEdit* AdvEdit_bz;
    QCheckBox* CheckBox2; // 保存后打印单据
    QPushButton* Button1; // 保存(F5)
    QPushButton* Button2; // 退出(Esc)
    QPushButton* Button4; // 导入Excel
    QLabel* StatusLine;   // what the last save did (a temporary save with its number)
    QMenu* PopupMenu2;    // of the line grid and of 其它操作

    // Loads the partner with that id, or the default partner for an empty id (SelectKH / SelectGhs).
    virtual void SelectPartner(const QString& id) = 0;
    // Appends one line from the current row of `source` (the rows of a picker, a temporary document
    // or an order), with the amounts it comes with.
    void Update_CDS(TClientDataSet& source);
    // Every path that adds, changes or removes lines.
    virtual void AddGoods() = 0;
    // "修改商品" (F9): price, unit, quantity, rate (where the document has rates) and note through
    // the quantity dialog; without the price right the price and rate stay as they are.
    void ChangeLine();
    // The button of the price cell: the side's price list; the chosen price goes into the line.
    void ChoosePrice();
    void DeleteLine();
    virtual void QuickEntry();
    virtual void TakeQuickEntryRow() = 0;
    // "保存(F5)": the checks, the save choice, then the temporary or the final save.
    virtual void Save();
    virtual void PrintDocument() = 0;
    void NextSheet();
    // "打开临时保存单" and the order entry: the list of the document's temporary documents, or its
    // order screen as a picker; the chosen one is loaded into the screen.
    void OpenTemporaryDocument();
    void OpenOrder();
    // Loads the current row of a TempSheet list (a temporary document, or an order) into the screen:
    // partner, header, lines, and the number sent as old_id.
    void ContinueDocument(const TClientDataSet& row, bool order);
    // "导入Excel".
    virtual void ImportExcel();
    void AddEmployee();
    void AddPaymentMethod();

    const TDocumentAmounts& Amounts() const { return amounts_; }
    const QString& DocumentKey() const { return docKey_; }
    const TDocumentSide& Side() const { return side_; }

protected:
    template <class T>
    TDocumentScreen(T*& global, T* self, const TDocumentSide& side) : TTabScreen(global, self), side_(side), lines_(Lines, side.rateColumn)
    {
        Build();
    }
    // The rest of the creation, once the screen has added its own controls: lists, the remembered
    // choices, the default partner, the dates and the rights.
    void Start();

    // The quick-entry statement for the text (a quoted like pattern).
    virtual QString QuickEntrySql(const QString& likePattern) const = 0;
    virtual bool QuickEntryNeedsWarehouse() const { return false; }
    // The partner picker (Enter, the space bar and a double click in the partner name box, and the
    // button beside it); on OK the chosen partner is loaded.
    virtual void FindPartner() = 0;
    // The last price the partner paid for the product; none where the side has no such price.
    virtual std::optional<engine::Money> LastPartnerPrice(const QString&) const { return std::nullopt; }
    // Posts the document; true when it was posted (the screen then finishes or shows the next sheet).
    virtual bool FinalSave() = 0;
    // What a screen clears of its own for the next sheet.
    virtual void ClearExtras() {}
    // The last save check, of the amount left owing: a negative one is asked about (it becomes the
    // partner's credit); a return refuses it.
    virtual bool ConfirmOwed();
    // The number the final header sends as old_id: the temporary document continued, else the order.
    virtual QString FinalOldId() const;
    // The number the temporary header keeps as DD_ID: the order (or the sale a return takes back).
    virtual QString TemporarySourceId() const { return OrderNumber; }
    // The order screen of the document's side, which "打开销售订单" / "打开采购订单" shows as a picker.
    virtual std::unique_ptr<TOrderScreen> NewOrderPicker() const;

    bool CloseQuery() override;
    // Whether the clerk may change prices (the side's price right, or none where the side has none).
    bool PricesOpen() const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void SaveGridLayouts() override;
    TLineEditContext LineEditContext();

    // A save check: when it failed, its message is shown and its control gets the focus.
    struct TSaveCheck {
        bool failed;
        QString message;
        QWidget* focus;
    };
    // The checks every document makes first: lines, partner, warehouse, handler.
    std::vector<TSaveCheck> HeaderChecks() const;
    // Shows the first failed check; true when none failed.
    static bool PassChecks(const std::vector<TSaveCheck>& checks);
    // Empties the line table and appends every row of `source` (a stored document's lines).
    void ReplaceLines(TClientDataSet& source);
    // Shows the partner's balance (positive owed, negative prepaid) and hands it to the amounts;
    // `found` false: no partner.
    void ShowPartnerBalance(engine::Money balance, bool found);
    // Appends the line of a product row at a starting price, quantity 1, rate 1, amount = price; in the
    // auxiliary unit with its barcode when `auxiliary`.
    void AppendProductLine(const TClientDataSet& product, double price, const QString& expiry, const QString& note,
                           bool auxiliary = false);
    // The header of the final save: partner, header, operator, old_id, the amounts (the deduction only
    // when ticked), Print, DD_ID and zt unset, the invoice number, then `extra` and the document key.
    engine::Packet FinalHeader(const std::vector<engine::FieldDef>& fields, const QList<engine::Value>& extra) const;
    QString DocumentTime() const;
    // The partner, date, warehouse, handler, payment method, note and operator fields that begin every
    // header packet.
    QList<engine::Value> HeaderStart() const;
    // The balance text after this document (the print record's khqk / ghsqk).
    QString BalanceAfterDocument() const;
    void Remember(const char* key, const QString& value);
    // The header fields that the sale-side and the purchase-side print records share (TPrintck,
    // TPrintrk).
    template <class TRecord>
    void FillPrintRecord(TRecord& r) const;
    void ShowAmounts();
    // The quick-entry list's columns: the sale side's (selling prices and stock) and the purchase
    // side's (planned purchase prices, the auxiliary unit and the note).
    void AddSalePickColumns();
    // The purchase side's; the return's shows the stock of the warehouse the goods leave instead of the
    // auxiliary unit, the shelf, the place of origin and the note.
    void AddPurchasePickColumns(bool stockColumn = false);
    // Loads a partner into the header: its id, name, contact and balance (found false: no partner).
    void ShowPartnerHeader(const QString& id, const QString& name, const QString& linkman, const QString& tel,
                           const QString& address, engine::Money balance, bool found);
    // The amount band of a return: "本单" labels, the invoice box AdvEdit_fph, no prepayment deduction.
    void ShowReturnAmounts();
    // A return's last save check: an amount owed below 0 is refused, the focus on the paid amount.
    bool RefuseNegativeOwed();
    // Posts the final header with the lines through the side's save method; true when posted, with
    // the number the server gave.
    using TFinalSaveCall = int (TServerMethods1Client::*)(const QString&, QString&, QString&, const engine::Variant&,
                                                          const engine::Variant&);
    bool PostFinal(TFinalSaveCall call, engine::Packet header, QString& number);

    const TDocumentSide& side_;
    TDocumentLines lines_;
    TDocumentAmounts amounts_;
    QString docKey_;
    QHBoxLayout* partnerNameRow_ = nullptr;
    QHBoxLayout* headerRow_ = nullptr;
    QHBoxLayout* toolRow_ = nullptr;
    QHBoxLayout* printBoxes_ = nullptr;
    QVBoxLayout* layout_ = nullptr;

private:
    void Build();
    void BuildPartnerGroup();
    void BuildHeader();
    void BuildLines();
    void BuildAmounts();
    void BuildBottom();
    void DeclareKeys();
    void LoadLists();
    void LinesChanged();
    bool Checks();
    bool TemporarySave();
    void ShowTemporarySaved(const QString& number);
    void Finished();
    bool showing_ = false;
};

// The "+" beside a document's 经办人 and 付款方式: the dialog adds one entry (its "保存后继续添加" hidden
// and unticked); the list is filled again either way, and the entry added is chosen, else the one
// chosen before. True when an entry was added.
bool AddHandlerOnTheSpot(QWidget* parent, QComboBox* handlers);
bool AddPaymentMethodOnTheSpot(QWidget* parent, QComboBox* methods, QList<bool>& onAccount, int settlementSide);

// The amounts as the boxes show them, and a list entry chosen by its exact text.
QString DocumentMoneyText(engine::Money m);
engine::Money DocumentBoxMoney(const QLineEdit* box);
void SelectComboText(QComboBox* combo, const QString& text);
