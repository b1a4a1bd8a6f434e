#pragma once
// The dialogs of the sales screen's line commands: sale mode, price, quantity, discount, and the
// lock screen. Each is modal; Esc closes it without effect (except the lock screen, which only the
// operator's password opens); Enter in its edit box confirms.
#include "engine/common/money.h"
#include "pos/lines/line_commands.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What the price, quantity and discount dialogs show of the line.
struct TLineShown {
    QString productId, name, mainUnit;
};

// TF_xsms "选择销售方式": "销售(F1)", "退货(F2)", "赠送(F3)"; F1..F3 choose and confirm at once.
class TF_xsms : public QDialog {
    Q_OBJECT
public:
    explicit TF_xsms(TSaleMode current, QWidget* parent = nullptr);
    TSaleMode Chosen() const;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;
    QPushButton *Button1, *Button2; // 确定, 退出(Esc)
};

// TF_xgdj "修改单价": the new unit price (two decimals), preset to dj.
class TF_xgdj : public QDialog {
    Q_OBJECT
public:
    TF_xgdj(const TLineShown& line, engine::Money dj, QWidget* parent = nullptr);
    engine::Money Price() const { return price_; }
    QLineEdit* Edit1;
    QPushButton *Button1, *Button2; // 确定, 取消
private:
    void Confirm();
    engine::Money price_;
};

// TF_xgsl "修改数量": the new quantity (three decimals), preset to sl.
class TF_xgsl : public QDialog {
    Q_OBJECT
public:
    TF_xgsl(const TLineShown& line, double sl, QWidget* parent = nullptr);
    double Quantity() const { return quantity_; }
    QLineEdit* Edit1;
    QPushButton *Button1, *Button2;
private:
    void Confirm();
    double quantity_ = 0;
};

// TF_xgzk "修改折扣": the rate (two decimals, 0..1), preset to DZL, and the four modes (F1..F4).
class TF_xgzk : public QDialog {
    Q_OBJECT
public:
    TF_xgzk(const TLineShown& line, double dzl, QWidget* parent = nullptr);
    double Rate() const { return rate_; }
    TDiscountMode Mode() const;
    QLineEdit* Edit1;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4;
    QPushButton *Button1, *Button2;
private:
    void Confirm();
    double rate_ = 1;
};

// TF_sdp "锁屏": borderless; closes only when the typed password is the logged-in operator's.
class TF_sdp : public QDialog {
    Q_OBJECT
public:
    explicit TF_sdp(QWidget* parent = nullptr);
    QLineEdit* Edit1;
    QPushButton* Button1; // 解锁
    void reject() override; // Esc and closing the window do not unlock
protected:
    void closeEvent(QCloseEvent* event) override;
private:
    void Unlock();
    bool unlocked_ = false;
};
