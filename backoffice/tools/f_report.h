#pragma once
// TF_Report (F_Report): "报表设计", twelve buttons, one per document template; each opens the template
// designer on its template (a missing template starts as a new empty one of that kind). Esc closes.
#include <QDialog>

class QPushButton;

class TF_Report : public QDialog {
    Q_OBJECT
public:
    explicit TF_Report(QWidget* parent = nullptr);
    ~TF_Report() override;

    // In the order of the template table: 入库单 采购退货单 销售单 销售退货单 销售换货单 采购订单
    // 调拔单 报损单 报溢单 付款单 收款单 销售订单.
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button8 = nullptr;
    QPushButton* Button9 = nullptr;
    QPushButton* Button10 = nullptr;
    QPushButton* Button11 = nullptr;
    QPushButton* Button12 = nullptr;
};

extern TF_Report* F_Report;
