#pragma once
// TF_selecthy "选择会员": the choice among several members a look-up found. Every change of
// "输入会员信息：" looks the members up again by part of number, telephone, name or initials; Up and
// Down in the box move in the list; Enter in the box chooses the only member left, or moves to the
// list when several are; Enter or a double-click in the list, or "选中", choose the current member;
// "退出" or Esc close without.
#include <QDialog>

class QLineEdit;
class QPushButton;
class TClientDataSet;
class TDBGridEh;

class TF_selecthy : public QDialog {
    Q_OBJECT
public:
    // members: the rows already found (the data module's CDS_hy); hyxxSql: the member query they
    // came from. On OK the chosen member is the current row of `members`.
    TF_selecthy(TClientDataSet& members, const QString& hyxxSql, QWidget* parent = nullptr);
    ~TF_selecthy() override;

    QLineEdit* Edit1;     // 输入会员信息：
    TDBGridEh* DBGridEh1;
    QPushButton* Button1; // 选中
    QPushButton* Button2; // 退出

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Requery();
    void Choose();
    void EnterInBox();
    TClientDataSet& members_;
    QString hyxxSql_;
};

extern TF_selecthy* F_selecthy;
