#pragma once
// TF_Hint "保存单据提示": the save choice the document screens offer before saving: a temporary save
// (no effect on stock and money, the document can be opened again) or the final save. The last choice
// made with the mouse is remembered in SysSetup.ini [F_Hint] RadioButton1.
#include "engine/common/money.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TF_Hint : public QDialog {
    Q_OBJECT
public:
    explicit TF_Hint(QWidget* parent = nullptr);
    ~TF_Hint() override;

    enum TChoice { Cancelled, TemporarySave, FinalSave };

    // The payment group: each box with its label (callers may set the labels to their own words).
    QGroupBox* RzGroupBox1; // 付款提示
    QLabel* Label1;
    QLineEdit* AdvEdit1;    // 本单应付金额：
    QLabel* Label2;
    QLineEdit* AdvEdit2;    // 本单实付金额：
    QLabel* Label3;
    QLineEdit* AdvEdit3;    // 本单优惠金额：
    QLabel* Label5;
    QLineEdit* AdvEdit5;    // 预付金额扣除：
    QLabel* Label4;
    QLineEdit* AdvEdit4;    // 本单欠款金额：

    QGroupBox* RzGroupBox2; // 保存方式提示
    QRadioButton* RadioButton1; // 临时保存
    QRadioButton* RadioButton2; // 直接保存
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label_Choice;       // the chosen way, in words, above the buttons

    QPushButton* Button1; // 确定(F5)
    QPushButton* Button2; // 取消(Esc)

    // The five amounts, shown with two decimals.
    void SetAmounts(engine::Money payable, engine::Money paid, engine::Money discount, engine::Money owed,
                    engine::Money prepaymentDeducted);
    // An operator without the final-save right: the temporary save is chosen and the other cannot be.
    void ForbidFinalSave();
    // After the dialog closed: what the operator chose.
    TChoice Choice() const;

private:
    void BuildPaymentGroup();
    void BuildSaveGroup();
    void RestoreLastChoice();
    void ShowChoice();
    static void RememberChoice(bool temporary);
};

extern TF_Hint* F_Hint;
