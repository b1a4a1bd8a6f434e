#pragma once
// TF_Kc_ChangeTs "调拨提示": the transfer's figures and the choice between storing it for the audit
// ("临时保存") and posting it at once ("直接保存"); the choice is remembered.
#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

class TF_Kc_ChangeTs : public QDialog {
    Q_OBJECT
public:
    explicit TF_Kc_ChangeTs(QWidget* parent = nullptr);
    ~TF_Kc_ChangeTs() override;

    QLabel* Label_fhck;
    QLabel* Label_shck;
    QLabel* Label_rq;
    QLabel* Label_jbr;
    QLabel* Label_spgs;
    QLabel* Label_sl;
    QRadioButton* RadioButton1; // 临时保存
    QRadioButton* RadioButton2; // 直接保存
    QPushButton* Button1;       // 确定(F5)
    QPushButton* Button2;       // 取消(Esc)

    // `temporaryOnly`: the operator may only store transfers for the audit.
    void Show(const QString& sending, const QString& receiving, const QDate& date, const QString& handler, int lines,
              double quantity, bool temporaryOnly);
    bool Temporary() const;

private:
    void Confirm();
};

extern TF_Kc_ChangeTs* F_Kc_ChangeTs;
