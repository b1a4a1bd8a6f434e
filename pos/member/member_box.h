#pragma once
// The member of the sale as the sales screen shows it, twice: the member box beside the lines and the
// member bar above the totals (shown while a member is on the sale, and on narrow screens the place
// to type a member in). Each has "会员编号：", "会员姓名：", "会员类型：", "会员折扣：", "当前积分：",
// "卡内余额：", "累计消费：", a field to type or swipe a card number into and the search button "查".
#include "engine/common/money.h"

#include <QFrame>

class QLabel;
class QLineEdit;
class QPushButton;

struct TMemberShown {
    QString id, name, type;
    double rate = 1;      // the member type's rate, shown followed by "折"
    int points = 0;
    engine::Money balance, spending;
};

class TMemberBox : public QFrame {
public:
    // Vertical: the box; horizontal: the bar. `suffix` tells the two apart in control names.
    TMemberBox(Qt::Orientation orientation, const QString& suffix, QWidget* parent);

    void Show(const TMemberShown& member);
    void Clear();

    QLabel *Label_Hybh, *Label_Hymc, *Label_Hylx, *Label_Hyzk, *Label_Hyjf, *Label_Knje, *Label_Ljxf;
    QLineEdit* Edit_Hy;    // 请输入会员卡号
    QPushButton* Button_Hy; // 查
};
