#pragma once
// TF_Integral_Add "会员积分增加" and TF_Integral_Dec "会员积分减少": points credited or debited by hand
// (Update_Hyjf_BD), with the proposed remarks of Sys_Setup (jfbz_add / jfbz_dec) and their editor.
// One dialog; the two differ only in their row of the side table.
#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

struct TPointsSide {
    const char* formName;
    const char* caption;
    const char* pointsCaption; // 积分增加： / 积分减少：
    const char* remarksColumn; // of Sys_Setup
    int sign;
};

class TIntegralDialog : public QDialog {
    Q_OBJECT
public:
    void SetMember(const QString& id, const QString& name, double spending, int points);

    QLabel* Label_hyid;       // 会员卡号：
    QLabel* Label_hymc;       // 会员姓名：
    QLabel* Label_ljxf;       // 累计消费：
    QLabel* Label_dqjf;       // 当前积分：
    QLineEdit* Edit1;         // 积分增加： / 积分减少：
    QLineEdit* Edit2;         // 剩余积分： (read-only)
    QComboBox* ComboBox1;     // 积分备注：
    QToolButton* SpeedButton1;// 编辑备注信息
    QFrame* Panel1;           // the remark editor
    QPlainTextEdit* Memo1;
    QPushButton* Button3;     // 保存 (remarks)
    QPushButton* Button4;     // 退出 (remarks)
    QPushButton* Button1;     // 保存(F5)
    QPushButton* Button2;     // 退出(Esc)

    void Save();
    void SaveRemarks();

protected:
    TIntegralDialog(const TPointsSide& side, QWidget* parent);

private:
    void LoadRemarks();
    void UpdateLeft();
    const TPointsSide& side_;
    QString memberId_;
    int points_ = 0;
    QString docKey_; // the key of the change this dialog saves: made with the dialog, kept across its retries
};

class TF_Integral_Add : public TIntegralDialog {
    Q_OBJECT
public:
    explicit TF_Integral_Add(QWidget* parent = nullptr);
    ~TF_Integral_Add() override;
};

class TF_Integral_Dec : public TIntegralDialog {
    Q_OBJECT
public:
    explicit TF_Integral_Dec(QWidget* parent = nullptr);
    ~TF_Integral_Dec() override;
};

extern TF_Integral_Add* F_Integral_Add;
extern TF_Integral_Dec* F_Integral_Dec;
