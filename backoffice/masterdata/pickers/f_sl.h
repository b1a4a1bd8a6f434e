#pragma once
// The quantity dialogs "输入商品数量" of one document line: TF_sl (price, unit, quantity, optional
// discount and note; opened by the purchase-side and stock-side pickers and by the document screens
// to change a line) and TF_Temp_Sl (the sales variant, with the discount always shown and the
// discounted price). Neither talks to the server: the opener fills them and reads them back.
//
//   TF_sl dialog;
//   dialog.ShowLine(productRow);                 // Label2/4/6/8 and the unit chooser
//   dialog.PurchasePrice = ...; dialog.A_PurchasePrice = ...;
//   dialog.AdvEdit2->setText(...);               // the price
//   dialog.AddOtherPrice("计划进价1：", price);
//   if (ShowModal(dialog) == QDialog::Accepted) { unit = dialog.ColumnComboBox1->currentText(); ... }
#include "engine/common/money.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TClientDataSet;

class TQuantityDialog : public QDialog {
    Q_OBJECT
public:
    ~TQuantityDialog() override;

    engine::Money PurchasePrice;   // the main unit's default price
    engine::Money A_PurchasePrice; // the auxiliary unit's default price

    QLabel* Label2;            // product id
    QLabel* Label4;            // name
    QLabel* Label6;            // size
    QLabel* Label8;            // model
    QComboBox* ColumnComboBox1;
    QLabel* Label_Price;       // "进价：" / "售价：", relabelled by openers
    QLineEdit* AdvEdit2;       // price
    QToolButton* SpeedButton10; // 选择其它价格
    QMenu* PopupMenu1;
    QLineEdit* AdvEdit3;       // quantity
    QLabel* Label_Discount;
    QLineEdit* AdvEdit1;       // discount rate
    QLabel* Label_Discounted;
    QLineEdit* AdvEdit6;       // discounted price (TF_Temp_Sl)
    QLineEdit* AdvEdit4;       // total
    QLineEdit* AdvEdit5;       // note
    QLabel* Label10;           // 查看商品图片
    QPushButton* Button1;      // 保存(F5)
    QPushButton* Button2;      // 退出(Esc)

    // The product's id, name, size and model and its units, from the current row
    // (P_ID, P_Name, P_Type, P_Brand, P_Unit, P_A_Unit, Unit_Connec_BZ); the main unit selected.
    void ShowLine(TClientDataSet& product);
    // An entry of "选择其它价格": caption = label + the price "0.00"; choosing it puts the price text into the price box.
    void AddOtherPrice(const QString& label, engine::Money price);
    // Shows or hides the discount (TF_sl hides it unless the opener shows it).
    void SetDiscountShown(bool shown);

    double Price() const;
    double Quantity() const;
    double Discount() const;
    double Total() const;

protected:
    TQuantityDialog(const QString& formName, bool sales, QWidget* parent);
    void Save();

private:
    void PriceChanged();
    void QuantityChanged();
    void DiscountChanged();
    void TotalChanged();
    void DiscountedChanged();
    void UnitChanged();
    void Write(QLineEdit* box, double value, int decimals);
    void FocusAfterQuantity();

    bool sales_;
    bool updating_ = false;
};

class TF_sl : public TQuantityDialog {
    Q_OBJECT
public:
    explicit TF_sl(QWidget* parent = nullptr);
    ~TF_sl() override;
};

class TF_Temp_Sl : public TQuantityDialog {
    Q_OBJECT
public:
    explicit TF_Temp_Sl(QWidget* parent = nullptr);
    ~TF_Temp_Sl() override;
};

extern TF_sl* F_sl;
extern TF_Temp_Sl* F_Temp_Sl;
