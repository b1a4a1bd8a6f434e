#pragma once
// TF_Update_Lx "更新数据": replaces the account's product classes with those of the product-catalogue
// server and reloads the class trees (the main window's and the product list's). The application
// server keeps the classes that products still use.
#include <QDialog>
#include <QPointer>

class QProgressBar;
class QPushButton;
class QTreeWidget;

class TF_Update_Lx : public QDialog {
    Q_OBJECT
public:
    // `listTree`: the product list's class tree, filled again after a successful update.
    explicit TF_Update_Lx(QTreeWidget* listTree, QWidget* parent = nullptr);
    ~TF_Update_Lx() override;

    QProgressBar* ProgressBar1;
    QPushButton* Button1;   // 开始更新
    QPushButton* Button2;   // 退出

private:
    void Button1Click();
    void Progress(int percent);
    void ReloadTrees();

    QPointer<QTreeWidget> listTree_;
};

extern TF_Update_Lx* F_Update_Lx;
