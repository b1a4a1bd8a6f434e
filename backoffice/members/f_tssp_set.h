#pragma once
// TF_tssp_set "特殊积分设置": whether one product earns special points (p_jf_zt) and how many points a
// unit sold earns (p_jf). It stores them itself and closes with OK only once they are stored.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TClientDataSet;

class TF_tssp_set : public QDialog {
    Q_OBJECT
public:
    explicit TF_tssp_set(QWidget* parent = nullptr);
    ~TF_tssp_set() override;

    QLabel* Label5;       // 商品编号
    QLabel* Label6;       // 商品名称
    QLabel* Label7;       // 零售价
    QLabel* Label8;       // 会员价
    QCheckBox* CheckBox1; // 启用特殊积分
    QLineEdit* Edit1;     // 消费一件积多少分
    QPushButton* Button1; // 保存(F5)
    QPushButton* Button2; // 退出(Esc)

    // Fills the dialog from the current row of a product list (P_ID, P_Name, P_RetailPrice,
    // P_Member_Price, p_jf_zt, p_jf).
    void ShowProduct(const TClientDataSet& row);
    bool SpecialPoints() const;
    int Points() const { return points_; }
    void Save();

private:
    void EnableCount();

    QString productId_;
    int points_ = 0;
};

extern TF_tssp_set* F_tssp_set;
