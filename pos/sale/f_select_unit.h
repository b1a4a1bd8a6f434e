#pragma once
// TF_Select_Unit "选择单位": the unit a product is sold in, main or auxiliary. OK ("确定(F5)", F5,
// double-click or Enter) takes the current row; Esc and "退出(Esc)" cancel.
//
// The chooser takes only its own keys. What a scanner types while it is open (characters, ended by
// its Enter) is kept instead, never confirms the choice, and goes to the sales screen as the next
// scans once the chooser is answered (PendingScans()).
#include "common/data/client_data_set.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class TDBGridEh;

class TF_Select_Unit : public QDialog {
    Q_OBJECT
public:
    // The product's row of the lookup (P_ID, P_Name, the units, barcodes and prices).
    explicit TF_Select_Unit(const TClientDataSet& product, QWidget* parent = nullptr);
    ~TF_Select_Unit() override;

    // The codes typed into the chooser, each ended by its Enter; a code still without its Enter last.
    QStringList PendingScans() const;
    bool LastScanComplete() const { return partial_.isEmpty(); }

    TClientDataSet CDS_Unit; // 单位说明 dwsm, 单位名称 dw, 条码 tm, 零售价 lsj, 会员售价 hyj
    QLabel* Label_Product;
    TDBGridEh* DBGridEh1;
    QPushButton* Button1;    // 确定(F5)
    QPushButton* Button2;    // 退出(Esc)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList scans_;
    QString partial_;
};

extern TF_Select_Unit* F_Select_Unit;
