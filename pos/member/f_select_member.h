#pragma once
// TF_SelectMember "选择会员": the member search of the till's "查" buttons. Members in use are listed by
// part of their number, name, initials or telephone ("会员编号或姓名：", "查询" or Enter) and by type
// ("会员类型：", "所有类型" for every type); F12 reads a member card into the box and searches.
// "选中", Enter or a double-click in the list take the current member; "退出" or Esc close without.
// "添加会员" and "修改会员" open the member editor (online only) and list the member saved.
#include "common/data/client_data_set.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TDBGridEh;

class TF_SelectMember : public QDialog {
    Q_OBJECT
public:
    explicit TF_SelectMember(QWidget* parent = nullptr);
    ~TF_SelectMember() override;

    // The members found, the chosen one current after OK.
    TClientDataSet CDS_Member;
    QString ChosenId() const;

    QComboBox* ComboBox1;  // 会员类型：
    QLineEdit* Edit1;      // 会员编号或姓名：
    QPushButton* Button_Cx;// 查询
    TDBGridEh* DBGridEh1;
    QPushButton* Button1;  // 选中
    QPushButton* Button2;  // 退出
    QPushButton* Button3;  // 添加会员
    QPushButton* Button4;  // 修改会员

    void Query();
    void AddMember();
    void ChangeMember();

private:
    void LoadTypes();
    void ReadCard();
    void Choose();
    bool EditorAllowed();
    void ShowSaved(const QString& memberId);
};

extern TF_SelectMember* F_SelectMember;
