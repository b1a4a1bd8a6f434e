#pragma once
// TF_bdzk "设置本单折扣": asks for the one discount rate every line of the document then gets.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TF_bdzk : public QDialog {
    Q_OBJECT
public:
    explicit TF_bdzk(QWidget* parent = nullptr);
    ~TF_bdzk() override;

    QLineEdit* AdvEdit1;  // 本单折扣：
    QPushButton* Button1; // 保存(F5)
    QPushButton* Button2; // 退出(Esc)

    double Rate() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool RateTooHigh();
    void Confirm();
};

extern TF_bdzk* F_bdzk;
