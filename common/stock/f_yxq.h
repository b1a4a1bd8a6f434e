#pragma once
// TF_Yxq "商品保质期": the production date of goods with a shelf life coming in, and the expiry
// date that follows from it; and Get_Yxq, which document screens and pickers call while they add
// an incoming line.
#include <QDate>
#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;
class TBatchProductGroup;
class TClientDataSet;

class TF_Yxq : public QDialog {
    Q_OBJECT
public:
    explicit TF_Yxq(QWidget* parent = nullptr);
    ~TF_Yxq() override;

    void ShowProduct(TClientDataSet& product);
    // The expiry date shown: production date + yxq days, "yyyy-mm-dd".
    QString ExpiryText() const;

    int yxq = 0; // shelf life in days

    TBatchProductGroup* GroupBox1;
    QDateEdit* AdvDateTimePicker1; // 生产日期
    QLabel* Label_gqrq;            // 过期日期, red bold
    QPushButton* Button1;          // 保存(F5)
    QPushButton* Button2;          // 退出(Esc)

private:
    void ShowExpiry();
};

extern TF_Yxq* F_Yxq;

// True when the clerk entered a production date (yxq := the expiry date) or the product has no
// shelf life (yxq untouched); false when the clerk cancelled.
bool Get_Yxq(TClientDataSet& CDS, QString& yxq);
