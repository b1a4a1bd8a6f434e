#pragma once
// TF_Data_Update "数据上传": the upload of the sales made offline (Ctrl+2 and the exit question). It
// opens with the sales still pending listed, each with why its last upload failed.
#include <QDialog>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TF_Data_Update : public QDialog {
    Q_OBJECT
public:
    explicit TF_Data_Update(QWidget* parent = nullptr);
    ~TF_Data_Update() override;

    QPlainTextEdit* Memo1;
    QProgressBar* ProgressBar1;
    QPushButton* Button1; // 开始上传(F5)
    QPushButton* Button2; // 退出(Esc)

protected:
    void reject() override; // not while a run is going on

private:
    void ShowPendingSales();
    void Button1Click();
    bool running_ = false;
};

extern TF_Data_Update* F_Data_Update;

// Ctrl+2 on the sales screen, and the exit question's upload.
void scsj();
