#pragma once
// TF_hygl: the members home page (F_hygl1).
#include "backoffice/core/home/home_page.h"

class TF_hygl : public THomePage {
    Q_OBJECT
public:
    TF_hygl(TEntryRunner run, QWidget* parent = nullptr);

    QToolButton* AdvShapeButton1 = nullptr; // 会员类型设置
    QToolButton* AdvShapeButton2 = nullptr; // 会员积分方案
    QToolButton* AdvShapeButton3 = nullptr; // 会员计次管理
    QToolButton* AdvShapeButton4 = nullptr; // 会员基本信息
    QToolButton* AdvShapeButton5 = nullptr; // 会员储值卡管理
    QToolButton* AdvShapeButton6 = nullptr; // 会员积分管理
    QToolButton* AdvShapeButton7 = nullptr; // 会员消费统计
    TLinkLabel* Label1 = nullptr;
    TLinkLabel* Label2 = nullptr;
    TLinkLabel* Label8 = nullptr;
    TLinkLabel* Label9 = nullptr;
};
