#pragma once
// TF_Money: the money home page (F_Money1).
#include "backoffice/core/home/home_page.h"

class TF_Money : public THomePage {
    Q_OBJECT
public:
    TF_Money(TEntryRunner run, QWidget* parent = nullptr);

    QToolButton* AdvShapeButton1 = nullptr; // 费用支出
    QToolButton* AdvShapeButton2 = nullptr; // 其它收入
    QToolButton* AdvShapeButton3 = nullptr; // 现金银行
    QToolButton* AdvShapeButton4 = nullptr; // 经营情况表
};
