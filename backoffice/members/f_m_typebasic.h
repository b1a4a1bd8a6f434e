#pragma once
// TF_M_TypeBasic "添加会员类型" / "修改会员类型": the dialog of one member type (Member_Type): name,
// discount rate, yuan per point and the automatic upgrade range. The type list, the points scheme and
// the member screens open it; it saves through Update_hylx and closes with OK only when the server
// stored the type.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class TClientDataSet;
class TKeyMap;

class TF_M_TypeBasic : public QDialog {
    Q_OBJECT
public:
    explicit TF_M_TypeBasic(QWidget* parent = nullptr);
    ~TF_M_TypeBasic() override;

    QLineEdit* Edit1;     // 类型名称
    QLineEdit* Edit2;     // 折扣率
    QLineEdit* Edit3;     // 升级区间 lower end
    QLineEdit* Edit4;     // upper end
    QLineEdit* Edit5;     // 多少元积一分
    QPushButton* Button1; // 保存
    QPushButton* Button2; // 退出

    QString M_T_Name;     // the name the type had when the change began
    qint64 Tag = 0;       // the type's id; 0 for a new type

    // Change mode for the current row of a member-type data set (all columns of Member_Type).
    void ShowType(const TClientDataSet& row);
    void Save();

private:
    bool CheckFields(double& rate, double& pointsRate, double& lower, double& upper);

    TKeyMap* keys_;
};

extern TF_M_TypeBasic* F_M_TypeBasic;

// Opens the dialog in change mode for the current row; true when the type was saved.
bool ChangeMemberType(QWidget* parent, const TClientDataSet& row);
