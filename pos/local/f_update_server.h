#pragma once
// TF_Update_Server "下载服务器数据": the sales screen's download of the server's data into the local
// file (Ctrl+3). The six check boxes choose what is copied; F5 starts, F4 or Esc closes.
#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
struct TUpdate_Client;

class TF_Update_Server : public QDialog {
    Q_OBJECT
public:
    explicit TF_Update_Server(QWidget* parent = nullptr);
    ~TF_Update_Server() override;

    QCheckBox* CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox6;
    QPlainTextEdit* Memo1;
    QProgressBar* ProgressBar1;
    QPushButton* Button1; // 开始下载(F5)
    QPushButton* Button2; // 退出(F4)

    TUpdate_Client Request() const;

protected:
    void reject() override; // not while a run is going on

private:
    void Button1Click();
    bool running_ = false;
};

extern TF_Update_Server* F_Update_Server;

// The six choices of a download, as both download screens show them.
struct TDownloadChoices {
    QCheckBox* boxes[6];
};
TDownloadChoices NewDownloadChoices(QWidget* parent);
TUpdate_Client RequestOf(const TDownloadChoices& choices);

// Ctrl+3 on the sales screen.
void xzsj();
