#pragma once
// TF_SetPrice "批量调价": re-prices every product of the product list. Each of the nine kept prices can
// be set to a percentage of one of the nine prices or of the product's average stock cost. The whole
// run is one statement text that the server runs in one transaction: every product or none.
#include <QDialog>

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class TClientDataSet;

class TF_SetPrice : public QDialog {
    Q_OBJECT
public:
    static constexpr int kLines = 9;

    // `list`: the products to re-price, every row of it.
    explicit TF_SetPrice(TClientDataSet& list, QWidget* parent = nullptr);
    ~TF_SetPrice() override;

    // Line i (0-8) reads: target price i = source ComboBox[i] × Edit[i] %.
    std::array<QComboBox*, kLines> ComboBox;   // ComboBox1..9: "", 计划进价1 ... 会员售价, 成本价
    std::array<QLineEdit*, kLines> Edit;       // Edit1..9: the percentage, 100 at first
    QPushButton* Button1;                      // 确定
    QPushButton* Button2;                      // 退出

    // The column of PartBasic that source item 1-9 (and target line 1-9) stands for.
    static QString PriceColumn(int item);
    // The statements of the run for the lines chosen now, in line order; empty when none is chosen.
    QString RunText() const;

private:
    bool CheckPercentages();
    void Button1Click();

    TClientDataSet& list_;
};

extern TF_SetPrice* F_SetPrice;
