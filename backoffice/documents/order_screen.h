#pragma once
// TOrderScreen: the sales order and the purchase order, one form with two tabs. The entry tab is the
// document entry form (TDocumentScreen) without money: an order is stored by its own server method as
// TempSheet rows and moves no stock and no money. The query tab lists the orders with the lines of the
// current one, and views, prints, changes, deletes and delivers them: "订单出库" / "订单入库" open the
// sale or the goods receipt modally, filled from the order. Shown as a picker (the sale's "打开销售订单",
// the receipt's "打开采购订单") the entry tab is hidden and delivering hands the order to the opener.
// A side (TOrderSide) gives what differs: partner, prices, texts, rights, the screen that delivers.
#include "backoffice/documents/document_screen.h"

#include <QDate>

class QTabWidget;

struct TOrderSide {
    const TDocumentSide& document;
    const char* partnerColumn;     // the partner's name in the order list: "C_Name" / "Provide_Name"
    const char* partnerTitle;      // "客户名称"
    const char* warehouseTitle;    // "出货仓库"
    const char* stateTitle;        // "销售状态"
    const char* filterLabel;       // "客户名称或电话："
    const char* doneBox;           // "显示已销售过订单"
    const char* deliverCaption;    // "订单出库"
    const char* depositBoxName;    // "AdvEdit_yfje"
    const char* dateLabel;         // "单据日期："
    const char* changeDone;        // "该订单已经销售，不能再修改了！"
    const char* deliverDone;       // "该订单已经销售，不能再销售了！"
    const char* listPrintTitle;    // "销售订单"
    int saveRight;                 // 0: the save checks no right
    int changeRight, queryRight;
    int deliverRights[2];          // both needed; 0 ends the list
    bool resetDeliveryDate;        // the next sheet is due today again
    // The sale or the goods receipt that delivers an order.
    std::unique_ptr<TDocumentScreen> (*deliveryScreen)();
};

// The order list: one row per order of the kind, dated from..to, whose partner id, name, short name or
// telephone contains `partner`, open ones only unless `delivered`; sums of the signed quantities and amounts.
QString OrderListSql(bool salesSide, const QDate& from, const QDate& to, const QString& partner, bool delivered);
// The lines of an order as the list shows them (every row, quantity 0 included).
QString OrderLinesSql(const QString& id, bool salesSide);
// The lines "修改" brings back into the entry tab: every row, the purchase side at rate 1.
QString OrderChangeLinesSql(const QString& id, bool salesSide);

class TOrderScreen : public TDocumentScreen {
    Q_OBJECT
public:
    ~TOrderScreen() override;

    const TOrderSide& OrderSide() const { return order_; }

    QString& Old_id = TempNumber; // the order "修改" loaded; cleared whenever the lines are emptied
    int khmrsj = 0;               // the customer's default price kind (sales side)

    QTabWidget* PageControl1;
    QWidget* TabSheet1; // the entry
    QWidget* TabSheet2; // 订单查询
    QDateEdit* DateTimePicker_jhrq;
    QLineEdit* AdvEdit_dhje;   // 订货金额：
    QLineEdit* DepositBox;     // 预付订金： (AdvEdit_yfje / AdvEdit_yddj)

    TClientDataSet CDS_Ddcx;    // the orders
    TClientDataSet CDS_Ddcx_mx; // the lines of the current one
    QDateEdit* DateTimePicker3;
    QDateEdit* DateTimePicker4;
    QLineEdit* AdvEdit7;
    QCheckBox* CheckBox3;
    QPushButton* BitBtn2;       // 查询
    QPushButton* SpeedButton9;  // 更多查询
    QPushButton* SpeedButton10; // 导出
    QPushButton* SpeedButton12; // 打印
    QPushButton* SpeedButton13; // 退出
    QPushButton* SpeedButton14; // 查看单据
    QPushButton* SpeedButton15; // 修改
    QPushButton* SpeedButton16; // 删除
    QPushButton* SpeedButton19; // 订单出库 / 订单入库
    QPushButton* SpeedButton18; // 导出 (the lines)
    QLabel* Label_id;
    TDBGridEh* DBGridEh2; // the orders (the entry's quick-entry list is not used by an order)
    TDBGridEh* DBGridEh3; // the lines
    QMenu* PopupMenu1;    // of the order list

    // The modal picker: entry tab hidden, "订单出库" / "订单入库" closes with OK on an open order.
    void ShowAsPicker();
    bool IsPicker() const { return picker_; }

    void SelectPartner(const QString& id) override;
    void AddGoods() override;
    void QuickEntry() override;
    void TakeQuickEntryRow() override {}
    void Save() override;
    void PrintDocument() override;

    void Query();
    void ShowLines();
    void ViewOrder();
    void ChangeOrder();
    void DeleteOrder();
    void DeliverOrder();

protected:
    template <class T>
    TOrderScreen(T*& global, T* self, const TOrderSide& side) : TDocumentScreen(global, self, side.document), order_(side)
    {
        Shape();
    }

    void FindPartner() override;
    std::optional<engine::Money> LastPartnerPrice(const QString& productId) const override;
    QString QuickEntrySql(const QString&) const override { return {}; }
    bool FinalSave() override { return false; }
    void ClearExtras() override;
    void SaveGridLayouts() override;
    // The partner box of an order opens its picker on Enter and a double click, not on the space bar.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Shape();
    void BuildEntryTab();
    void BuildQueryTab();
    void DeclareOrderKeys();
    bool OrderChecks();
    bool SaveOrder();
    bool EntryShown() const;
    bool CurrentOrder() const;
    bool CurrentDelivered(const char* message) const;
    void ShowOrderAmount();

    const TOrderSide& order_;
    bool picker_ = false;
};
