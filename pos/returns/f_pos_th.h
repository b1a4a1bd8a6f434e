#pragma once
// TF_POS_th "选择退货商品" (Ctrl+F2 on the sales screen): goods taken back product by product (page 1)
// or from an earlier till sale (page 2), changed with TF_POS_th_xg, and saved onto the sales screen as
// "退货" lines with negative quantities, to be checked out as any sale. A sale gives back at most what
// it sold less what earlier returns of it took back.
#include "common/data/client_data_set.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TDBGridEh;
class TForm1;

// TF_POS_th_xg "修改退货信息": price, rate and quantity of a return line, the amount following.
class TF_POS_th_xg : public QDialog {
    Q_OBJECT
public:
    // `most`: the quantity the line may take back at most (0: no limit).
    TF_POS_th_xg(const TClientDataSet& line, double most, QWidget* parent = nullptr);
    QLineEdit *Edit_dj, *Edit_dzl, *Edit_sl, *Edit_zje;
    QPushButton *Button1, *Button2; // 确定(F5), 取消
    engine::Money Price() const { return price_; }
    double Rate() const { return rate_; }
    double Quantity() const { return quantity_; }

private:
    void Recompute();
    void Confirm();
    engine::Money price_;
    double rate_ = 1, quantity_ = 1, most_ = 0;
};

class TF_POS_th : public QDialog {
    Q_OBJECT
public:
    explicit TF_POS_th(TForm1& salesScreen, QWidget* parent = nullptr);
    ~TF_POS_th() override;

    TClientDataSet ClientDataSet1;    // the return lines
    TClientDataSet CDS_Products, CDS_Sales; // the list panels' rows
    QRadioButton *RadioButton1, *RadioButton2; // 选择商品退货(F1), 选择整单退货(F2)
    QStackedWidget* Notebook1;
    QLineEdit *Edit1, *Edit2;         // 编号\名称\条码\简码：, 输入销售单据号：
    TDBGridEh* DBGridEh1;             // the return lines
    QWidget* Panel_List;              // the open list panel with 选中 and 取消
    TDBGridEh *DBGridEh_Products, *DBGridEh_Sales;
    QPushButton *Button_Pick, *Button_Cancel;
    QPushButton *Button1, *Button2, *Button3, *Button4; // 修改(F4), 删除(Del), 保存(F5), 退出(Esc)

    void ChooseWay(int page); // 0 by product, 1 by sale
    void FindProducts();      // Enter in Edit1
    void FindSales();         // Enter in Edit2
    void PickListed();        // 选中
    void ChangeLine();        // 修改(F4)
    void DeleteLine();        // 删除(Del)
    void Save();              // 保存(F5)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TakeProduct();
    void TakeSale();
    void CloseList();
    bool ListOpen() const;
    TForm1& form_;
};

extern TF_POS_th* F_POS_th;
