#pragma once
// TF_Fy_Sr "费用名称设置": adds or renames one item name of a kind ("费用" or "收入"); the opener sets
// the kind, the old name (empty for a new item) and the item's id (0 for a new item).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TF_Fy_Sr : public QDialog {
    Q_OBJECT
public:
    explicit TF_Fy_Sr(const QString& kind, QWidget* parent = nullptr);
    ~TF_Fy_Sr() override;

    QString zt;   // the kind
    QString o_mc; // the name before the change; empty for a new item
    int id = 0;
    QLabel* Label1;       // kind + "名称："
    QLineEdit* Edit1;     // the name
    QLineEdit* Edit2;     // 备    注：
    QPushButton* Button1; // 保存
    QPushButton* Button2; // 退出

    void Save();
};

extern TF_Fy_Sr* F_Fy_Sr;
