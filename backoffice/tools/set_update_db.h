#pragma once
// TF_SET_UpdateDB "升级数据库": asks the server to bring the account set's database up to date.
#include <QDialog>

class QLabel;
class QPushButton;

class TF_SET_UpdateDB : public QDialog {
    Q_OBJECT
public:
    explicit TF_SET_UpdateDB(QWidget* parent = nullptr);
    ~TF_SET_UpdateDB() override;

    QLabel* Label1;
    QPushButton* Button1; // 开始升级数据库

private:
    void Button1Click();
};

extern TF_SET_UpdateDB* F_SET_UpdateDB;
