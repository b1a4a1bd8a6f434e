/*
 * Declares the page whose constructor creates the controls and ties them to entries, keeping a
 * pointer to each.
 */
#pragma once
// TF_Purchase: the purchasing home page (F_Purchase1).
#include "backoffice/core/home/home_page.h"

class TF_Purchase : public THomePage {
    Q_OBJECT
public:
    TF_Purchase(TEntryRunner run, QWidget* parent = nullptr);

    // The numbers in the names follow neither position nor workflow: AdvShapeButton9 comes first
    // on the page, before AdvShapeButton1, and there is no AdvShapeButton5.
    QToolButton* AdvShapeButton1 = nullptr;  // 采购入库
    QToolButton* AdvShapeButton2 = nullptr;  // 采购退货
    QToolButton* AdvShapeButton3 = nullptr;  // 进退货查询
    QToolButton* AdvShapeButton4 = nullptr;  // 付款分析
    QToolButton* AdvShapeButton6 = nullptr;  // 商品设置
    QToolButton* AdvShapeButton7 = nullptr;  // 供货商设置
    QToolButton* AdvShapeButton8 = nullptr;  // 员工设置
    QToolButton* AdvShapeButton9 = nullptr;  // 采购订单
    QToolButton* AdvShapeButton10 = nullptr; // 库存查询
    // Null only until the constructor assigns them, in the order of their numbers.
    TLinkLabel* Label1 = nullptr;
    TLinkLabel* Label2 = nullptr;
    TLinkLabel* Label3 = nullptr;
    TLinkLabel* Label4 = nullptr;
    TLinkLabel* Label5 = nullptr;
    TLinkLabel* Label6 = nullptr;
    TLinkLabel* Label7 = nullptr;
    TLinkLabel* Label8 = nullptr;
    TLinkLabel* Label9 = nullptr;
};
