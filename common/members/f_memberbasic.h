#pragma once
// TF_MemberBasic "添加会员信息" / "修改会员信息": the member editor of the back office and the till. A new
// member gets the server's proposed number; a balance other than 0 asks first for the money received
// (TF_M_BasicMoney). One Update_hyxx call stores the member; a change never sends new balances.
#include "common/ui/record_edit_dialog.h"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QRadioButton;
class TClientDataSet;

class TF_MemberBasic : public TRecordEditDialog {
    Q_OBJECT
public:
    explicit TF_MemberBasic(QWidget* parent = nullptr);
    ~TF_MemberBasic() override;

    // Change mode: every box from the member's row (the current record of `member`).
    void ShowMember(const TClientDataSet& member);
    // The number the last save stored.
    QString SavedId() const { return savedId_; }

    QLineEdit* Edit1;         // 会员编号：
    QLineEdit* Edit2;         // 会员姓名：
    QComboBox* ComboBox1;     // 会员类型： (name and rate)
    QPushButton* Button3;     // 设置会员类型
    QLineEdit* Edit3;         // 会员积分：
    QLineEdit* Edit4;         // 卡内金额：
    QLineEdit* Edit5;         // 累计消费：
    QLineEdit* Edit6;         // 消费密码：
    QLineEdit* Edit7;         // 确认密码：
    QDateEdit* DateEdit1;     // 加入日期：
    QRadioButton* RadioButton1; // 可用
    QRadioButton* RadioButton2; // 禁用
    QCheckBox* CheckBox1;     // 到期日期
    QDateEdit* DateEdit2;
    QComboBox* ComboBox2;     // 性    别：
    QCheckBox* CheckBox2;     // 该会员根据消费金额自动升级
    QComboBox* ComboBox3;     // 会员生日： 公历 / 农历
    QLineEdit* Edit8;         // 月
    QLineEdit* Edit9;         // 日
    QLineEdit* Edit10;        // 联系电话：
    QLineEdit* Edit11;        // 证件号码：
    QLineEdit* Edit12;        // 联系地址：
    QLineEdit* Edit13;        // 备注信息：

protected:
    QLineEdit* IdBox() const override { return Edit1; }
    bool CheckFields() override;
    engine::Packet RecordPacket() override;
    int ProposeIdCall(TServerMethods1Client& server, QString& message, QString& id) override;
    int StoreRecord(TServerMethods1Client& server, QString& message, const OleVariant& packet, int mode) override;
    void AfterStore() override;
    void ClearForNextRecord() override;

private:
    void LoadTypes();
    void AddTypeOnTheSpot();
    bool CheckBirthday();
    bool AskOpeningBalance();
    QString DateText(const QDateEdit* picker, const QString& stored) const;

    QString birthday_;
    engine::Money received_;
    QString account_;
    QString savedId_;
    // A stored date that reads as no date: sent back as it was unless its picker is changed.
    QString storedJoin_, storedExpiry_;
};

extern TF_MemberBasic* F_MemberBasic;

// The birthday as stored ("mm-dd"), empty for month and day both 0; nothing when they form no day of
// the year 2000 (so 29 February is one).
std::optional<QString> MemberBirthday(int month, int day);

// "设置会员类型": makes a new member type and answers its name and rate; the back office sets it to its
// type dialog. While it is unset (the till) the button is hidden.
extern std::function<bool(QWidget* parent, QString& name, double& rate)> AddMemberTypeOnTheSpot;
