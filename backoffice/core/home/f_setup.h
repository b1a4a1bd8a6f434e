#pragma once
// TF_Setup: the settings home page (F_Setup1).
#include "backoffice/core/home/home_page.h"

class TF_Setup : public THomePage {
    Q_OBJECT
public:
    TF_Setup(TEntryRunner run, QWidget* parent = nullptr);

    QToolButton* AdvShapeButton1 = nullptr;  // 商品设置
    QToolButton* AdvShapeButton3 = nullptr;  // 供货商设置
    QToolButton* AdvShapeButton4 = nullptr;  // 客户设置
    QToolButton* AdvShapeButton5 = nullptr;  // 仓库设置
    QToolButton* AdvShapeButton6 = nullptr;  // 员工设置
    QToolButton* AdvShapeButton7 = nullptr;  // 操作员设置
    QToolButton* AdvShapeButton8 = nullptr;  // 其它设置
    QToolButton* AdvShapeButton9 = nullptr;  // 促销方案
    QToolButton* AdvShapeButton10 = nullptr; // 期初建账
    QToolButton* AdvShapeButton11 = nullptr; // 条码打印
    QToolButton* AdvShapeButton12 = nullptr; // 参数设置
    QToolButton* AdvShapeButton13 = nullptr; // 数据备份
    QToolButton* AdvShapeButton14 = nullptr; // 数据恢复
    QToolButton* AdvShapeButton15 = nullptr; // 报表设计
    QToolButton* AdvShapeButton16 = nullptr; // 付款方式
    QToolButton* AdvShapeButton17 = nullptr; // 操作日志
};
