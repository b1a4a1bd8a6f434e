#pragma once
// The till's "会员交费" (Ctrl+Home): the shared top-up dialog (common/members/f_m_money.h) opened without
// a member. A search box and a list button find the active members (M_State 0) by part of their number,
// name, initials or telephone, shown in a panel over the dialog; choosing one fills the member group.
// The bonus box reads "优惠金额："; both amount boxes take the till's money keys; there is no link to the
// print settings and no button to add an account; the receipt is the till's ([F_xp]).
#include "common/data/client_data_set.h"
#include "common/members/f_m_money.h"

class QFrame;
class QPushButton;
class QToolButton;
class TDBGridEh;

class TF_M_Money_POS : public TF_M_Money {
    Q_OBJECT
public:
    explicit TF_M_Money_POS(QWidget* parent = nullptr);

    TClientDataSet CDS_Hyxx;
    QLineEdit* Edit_Search;      // the member search box
    QToolButton* Button_List;    // every active member
    QFrame* Panel_Hyxx;          // the member list over the dialog
    TDBGridEh* DBGridEh1;
    QPushButton *Button_Choose, *Button_Cancel; // 选中, 取消
    QString lxdh;                // the chosen member's telephone
    engine::Money knje;          // and balance

    void Search();
    void ListAll();
    void ChooseMember();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SearchEntered();
    void ShowPanel(bool shown);
};

// The Ctrl+Home dialog of the sales screen: true on OK with the member's number.
bool TillTopUp(QWidget* parent, QString& memberId);
