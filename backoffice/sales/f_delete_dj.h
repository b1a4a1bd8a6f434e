#pragma once
// TF_Delete_dj "删除单据": the confirmation of a delete with the document's number, partner, date and
// warehouse and the reason. "确定" with a blank reason says "请输入删除原因！" and stays; otherwise it
// closes with OK. "退出" and Esc close with Cancel.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TF_Delete_dj : public QDialog {
    Q_OBJECT
public:
    explicit TF_Delete_dj(QWidget* parent = nullptr);

    QLabel* Label_id;
    QLabel* Label_dw;
    QLabel* Label_rq;
    QLabel* Label_ck;
    QPlainTextEdit* Memo1;  // 删除原因：
    QPushButton* BitBtn1;   // 确定
    QPushButton* BitBtn2;   // 退出

    // The reason as typed.
    QString Reason() const;
    void Confirm();
};
