#pragma once
// TF_Member "会员信息": the member hub. Six pages: the members with every member operation (add, change,
// delete, top-up, card change, manual points, import, export, print), the top-up history, the points
// history, the member types with the top-up bonus tiers, the points scheme and the card settings. The
// type list, the points scheme and the card settings are their own screens, embedded; the operations
// check their own rights. After each dialog the member list is read again and shows the member concerned.
#include "backoffice/core/tab_screen.h"
#include "common/data/client_data_set.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TDBGridEh;
class TF_ic;
class TF_member_hylx;
class TF_member_jffa;
class THistoryPage;
class TMemberList;

class TF_Member : public TTabScreen {
    Q_OBJECT
public:
    TF_Member();
    ~TF_Member() override;

    QTabWidget* PageControl1;
    // 1 会员信息
    QWidget* TabSheet1;
    TMemberList* Members;       // Edit1, Button_Cx, ComboBox1 (会员类型：), grid DBGridEh1
    QCheckBox* CheckBox1;       // 显示禁用会员
    QComboBox* ComboBox2;       // 所属分店：
    QStringList FD_id;          // parallel to ComboBox2: "" for 所有分店, then each branch's Chain_ID
    QPushButton* Button1;       // 添加会员
    QPushButton* Button2;       // 修改会员
    QPushButton* Button3;       // 删除会员
    QPushButton* Button4;       // 会员交费
    QPushButton* Button5;       // 导出会员
    QPushButton* Button6;       // 导入会员
    QPushButton* Button7;       // 打印
    QPushButton* Button8;       // 退出
    // 2 会员交费记录, 3 会员积分记录
    THistoryPage* TopUps;       // grid DBGridEh2
    THistoryPage* PointsLog;    // grid DBGridEh3
    // 4 会员类型及储值优惠
    QWidget* TabSheet4;
    TF_member_hylx* Types;      // grid DBGridEh4
    TClientDataSet CDS_Tiers;
    TDBGridEh* DBGridEh5;
    QPushButton* Button9;       // 添加 (tier)
    QPushButton* Button10;      // 修改
    QPushButton* Button11;      // 删除
    // 5 会员积分方案, 6 会员IC卡设置
    TF_member_jffa* Scheme;     // type grid DBGridEh6
    QWidget* TabSheet6;
    TF_ic* Cards = nullptr;     // made when the hub is shown while no form "F_ic" exists
    QLabel* StatusLine;

    bool QueryMembers();
    // The member list again, on the member with that number (else on its first row).
    void QueryMembersAt(const QString& id);
    void AddMember();
    void ChangeMember();
    void DeleteMember();
    void TopUp();
    void ChangeCard();
    void AdjustPoints(bool credit);
    void ExportMembers();
    void ImportMembers();
    void PrintMembers();
    // F12: the member card into the search box of the first three pages, then that page's query.
    void ReadCard();
    bool QueryTiers();
    void AddTier();
    void ChangeTier();
    void DeleteTier();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildMemberPage();
    void BuildHistoryPages();
    void BuildTypesPage();
    void DeclareKeys();
    void RenameTypeInFilter(const QString& oldName, const QString& newName);
    void RemoveTypeFromFilter(const QString& name);
    QString CurrentMember(const char* field) const;
};

extern TF_Member* F_Member;
