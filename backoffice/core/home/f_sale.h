/*
 * Declares the sales page, which keeps a pointer to each button and link that its constructor
 * creates and ties to an entry.
 */
#pragma once
// TF_Sale: the sales home page (F_Sale1).
#include "backoffice/core/home/home_page.h"

class TF_Sale : public THomePage {
    Q_OBJECT
public:
    TF_Sale(TEntryRunner run, QWidget* parent = nullptr);

    // Numbers 6 and 10 are not used, and the rest do not give the position: AdvShapeButton11 opens
    // the first section and AdvShapeButton12 ends the second.
    QToolButton* AdvShapeButton1 = nullptr;  // 商品销售
    QToolButton* AdvShapeButton2 = nullptr;  // 销售退货
    QToolButton* AdvShapeButton3 = nullptr;  // 销售查询
    QToolButton* AdvShapeButton4 = nullptr;  // 收款分析
    QToolButton* AdvShapeButton5 = nullptr;  // 销售换货
    QToolButton* AdvShapeButton7 = nullptr;  // 促销方案
    QToolButton* AdvShapeButton8 = nullptr;  // 商品设置
    QToolButton* AdvShapeButton9 = nullptr;  // 客户设置
    QToolButton* AdvShapeButton11 = nullptr; // 销售订单
    QToolButton* AdvShapeButton12 = nullptr; // 库存查询
    // Assigned in the order of their numbers; the caption and entry of each are given only in the
    // constructor.
    TLinkLabel* Label1 = nullptr;
    TLinkLabel* Label2 = nullptr;
    TLinkLabel* Label3 = nullptr;
    TLinkLabel* Label4 = nullptr;
    TLinkLabel* Label5 = nullptr;
    TLinkLabel* Label6 = nullptr;
    TLinkLabel* Label7 = nullptr;
    TLinkLabel* Label8 = nullptr;
    TLinkLabel* Label9 = nullptr;
    TLinkLabel* Label10 = nullptr;
    TLinkLabel* Label11 = nullptr;
    TLinkLabel* Label12 = nullptr;
    TLinkLabel* Label13 = nullptr;
    TLinkLabel* Label14 = nullptr;
};
