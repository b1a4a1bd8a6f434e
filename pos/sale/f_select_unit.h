#pragma once
// TF_Select_Unit "选择单位": the unit a product is sold in, main or auxiliary. OK ("确定(F5)", F5,
// double-click or Enter) takes the current row; Esc and "退出(Esc)" cancel.
#include "common/data/client_data_set.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TDBGridEh;

class TF_Select_Unit : public QDialog {
    Q_OBJECT
public:
    // The product's row of the lookup (P_ID, P_Name, the units, barcodes and prices).
    explicit TF_Select_Unit(const TClientDataSet& product, QWidget* parent = nullptr);
    ~TF_Select_Unit() override;

    TClientDataSet CDS_Unit; // 单位说明 dwsm, 单位名称 dw, 条码 tm, 零售价 lsj, 会员售价 hyj
    QLabel* Label_Product;
    TDBGridEh* DBGridEh1;
    QPushButton* Button1;    // 确定(F5)
    QPushButton* Button2;    // 退出(Esc)
};

extern TF_Select_Unit* F_Select_Unit;
