#pragma once
// TF_Set_Ware_Add "仓库设置": the name of one warehouse, new (T_ZT 1) or renamed (T_ZT 2). The save
// goes to the server (Update_Ware), which carries a rename into every row that names the warehouse;
// the logged-in operator's warehouse list Ware_Name follows at once.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TF_Set_Ware_Add : public QDialog {
    Q_OBJECT
public:
    explicit TF_Set_Ware_Add(QWidget* parent = nullptr);
    ~TF_Set_Ware_Add() override;

    int T_ZT = 1;          // 1 new, 2 change
    QString Ware_Name_Old; // the name before the change

    QLineEdit* Edit1;      // 仓库名称
    QPushButton* Button1;  // 保存
    QPushButton* Button2;  // 退出

    void Save();
};

extern TF_Set_Ware_Add* F_Set_Ware_Add;
