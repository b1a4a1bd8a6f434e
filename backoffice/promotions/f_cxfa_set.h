#pragma once
// TF_cxfa_set "买一送一设置": one buy-N-get-gifts scheme: the product bought with its buy quantity,
// validity and remark, and the gift lines. New schemes start empty; for a change the scheme page fills
// it with ShowScheme. Saves through Update_cxfa_m1s1 and closes with mrOk, or, with "保存后继续添加"
// ticked, clears itself for the next scheme.
#include "common/data/client_data_set.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TAdvEditBtn;
class TDBGridEh;
class TProductLookupPanel;

class TF_cxfa_set : public QDialog {
    Q_OBJECT
public:
    explicit TF_cxfa_set(QWidget* parent = nullptr);
    ~TF_cxfa_set() override;

    TAdvEditBtn* AdvEdit1;      // the product bought: 商品编号： with ">"
    QLabel* Label_Name1;        // 商品名称：
    QLabel* Label_Unit1;        // 单位：
    QLabel* Label_Price1;       // 零售价： ... 元
    QLineEdit* AdvEdit2;        // 购买数量：
    QCheckBox* CheckBox1;       // 有效日期
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QCheckBox* CheckBox2;       // 是否启用
    QLineEdit* AdvEdit3;        // 备注信息：
    TAdvEditBtn* AdvEdit4;      // the gift: 商品编号： with ">"
    QLabel* Label_Name2;
    QLabel* Label_Unit2;
    QLabel* Label_Price2;
    QLineEdit* AdvEdit5;        // 赠送数量：
    QLineEdit* AdvEdit6;        // the gift's 备注信息：
    QPushButton* Button3;       // 添加
    QPushButton* Button4;       // 删除
    TDBGridEh* DBGridEh1;       // the gift lines
    QCheckBox* CheckBox3;       // 保存后继续添加
    QPushButton* Button1;       // 保存(F5)
    QPushButton* Button2;       // 退出(Esc)
    TProductLookupPanel* Panel_Select;

    TClientDataSet CDS_Zsmx;    // p_id, p_name, dw, gg, sj, zssl, bz
    QString cxfa_id;            // the scheme changed; empty for a new one

    // For a change: a row of the scheme list and the scheme's gift lines.
    void ShowScheme(const TClientDataSet& scheme, TClientDataSet& gifts);

    void AddGift();       // 添加, Enter in the gift's remark
    void DeleteGift();    // 删除
    void Button1Click();  // 保存(F5)

private:
    void BuildLayout();
    void DeclareKeys();
    void ProductTaken(QLineEdit* box);
    void ClearBought();
    void ClearGift();
    void ClearForNext();
    QString Description();
    engine::Packet HeaderPacket();

    QString buyId_;       // the product bought, as taken from the lookup
    QString giftId_;      // the gift chosen, as taken from the lookup
    engine::Money giftPrice_;
};

extern TF_cxfa_set* F_cxfa_set;
