#pragma once
// TProductPicker: the design of the three product pickers (TF_SelectSP purchase side, TF_SelectSP1
// stock side, TF_SelectSPck sales side). The product catalogue (or a warehouse's stock) filtered by
// class and search text on page 0, what the partner has dealt in on page 1; products are taken one at
// a time through the quantity dialog or several ticked ones at once into the selection CDS_Select,
// whose price, quantity and note can still be changed; "保存" hands it to the opener.
//
//   TF_SelectSPck picker;
//   picker.kcmc = warehouse; picker.dw_id = customer; picker.khmrsj = priceKind; picker.xszk = discount;
//   picker.Query();                                 // optional
//   if (ShowModal(picker) == QDialog::Accepted) for each row of picker.CDS_Select: Update_CDS(...)
#include "backoffice/masterdata/pickers/picker_prices.h"
#include "common/data/client_data_set.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TDBGridEh;
class TKeyMap;

class TProductPicker : public QDialog {
    Q_OBJECT
public:
    ~TProductPicker() override;

    TClientDataSet CDS_Select;      // the selection: the picker's result
    TClientDataSet CDS_Spxx;        // page 0
    TClientDataSet CDS_Partner;     // page 1 (CDS_Spxx_Ghs / CDS_Spxx_kh)

    QPushButton* SpeedButton1;      // 查询 (F3)
    QPushButton* SpeedButton2;      // 选中 (F8)
    QPushButton* SpeedButton3;      // 保存 (F5)
    QPushButton* SpeedButton4;      // 退出 (Esc)
    QPushButton* SpeedButton5;      // 新增 (F9), purchase side only
    QLineEdit* AdvEdit1;            // 商品编码或名称：
    QCheckBox* CheckBox1;           // 隐藏0库存商品 (stock lists only)
    QTreeWidget* RzTreeView1;       // the product classes
    QTabWidget* RzPageControl1;
    QWidget* TabSheet1;             // 所有商品
    QWidget* PartnerPage;           // the partner's page (TabSheet6 / TabSheet5 / TabSheet2)
    TDBGridEh* DBGridEh1;           // page 0
    TDBGridEh* DBGridEh2;           // page 1
    TDBGridEh* DBGridEh3;           // the selection
    QToolButton* SpeedButton6;      // the price list of the current selection row
    QMenu* PopupMenu1;              // of the lists
    QMenu* PopupMenu2;              // of the selection
    QLabel* StatusBar1;

    // Queries the active page ("查询", F3, Enter in the search box, a class chosen, "隐藏0库存商品").
    void Query();
    // "选中" (F8): several ticked rows at once, else the current row through the quantity dialog.
    void Select_Spxx();
    // "保存" (F5) and "退出" (Esc).
    void SaveSelection();
    void Leave();
    // The price list of the current selection row (the button of the 单价 cell).
    void ChoosePrice();
    // "删除该商品".
    void DeleteSelectionRow();
    void ShowPartnerPage(bool shown);

    // The active list and its ticked rows.
    TClientDataSet& ActiveList();
    TDBGridEh* ActiveGrid();
    int TickedCount(TClientDataSet& list) const;
    void TickAll(bool on);

    // The SQL text of a page's query with the picker's filters (class, search, zero stock).
    QString PageQuery(int page) const;

protected:
    TProductPicker(TPickerKind kind, const QString& formName, const QString& partnerPageName, QWidget* parent);

    // What the picker's fields give the price rules.
    virtual TPickerContext Context() const = 0;
    virtual QString Warehouse() const { return QString(); } // kcmc
    virtual QString Partner() const = 0;                    // DW_ID / dw_id

    void reject() override; // Esc, 退出 and the close box: asks when products are chosen
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;
    TKeyMap& Keys() const { return *keys_; }
    TPickerKind Kind() const { return kind_; }

private:
    void BuildLayout(const QString& partnerPageName);
    void BuildMenus();
    void DeclareKeys();
    QString FilterConditions(bool withSearch) const;
    QString CatalogueQuery() const;
    QString StockQuery(bool salesColumns) const;
    QString PartnerQuery() const;
    void SearchEntered();
    void TakeCurrent();
    void TakeTicked();
    bool ChooseBatch(TClientDataSet& list, QString& expiry);
    TLatestPrice LatestPrice(const QString& productId) const;
    void AppendLine(TClientDataSet& list, const QString& unit, const QString& barcode, const QString& expiry,
                    double price, double quantity, double discount, const QString& note);
    void RecomputeLine(TClientDataSet& selection);
    bool PriceColumnLocked() const;
    bool DiscountColumnLocked() const;

    TPickerKind kind_;
    TKeyMap* keys_;
    QString classCodes_; // the in-list of the chosen class, empty for no filter
};
