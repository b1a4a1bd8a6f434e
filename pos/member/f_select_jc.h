#pragma once
// TF_Select_Jc "选择计次项目": the member's counted-service items with uses left, each offered with the
// uses it still has after the lines already on the sale. A tick ("选择") is stored at once; "确定" takes
// the ticked items, "退出(Esc)" or Esc none.
#include "common/data/client_data_set.h"

#include <QDialog>

class QPushButton;
class TDBGridEh;

class TF_Select_Jc : public QDialog {
    Q_OBJECT
public:
    explicit TF_Select_Jc(QWidget* parent = nullptr);
    ~TF_Select_Jc() override;

    // xz (the tick), id, P_id, p_name, P_Unit, sycs (uses left on this sale), bz and the prices and
    // points fields a counted-service line copies.
    TClientDataSet CDS_Jc;
    // Fills CDS_Jc from the server's items, less the uses `lines` already take; items without a use
    // left are not offered. Returns how many are offered.
    int Fill(TClientDataSet& items, const TClientDataSet& lines);

    TDBGridEh* DBGridEh1;
    QPushButton* Button1; // 确定
    QPushButton* Button2; // 退出(Esc)
};

extern TF_Select_Jc* F_Select_Jc;
