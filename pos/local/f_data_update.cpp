/*
 * Lets the cashier send the sales made offline to the server and watch the run. The window opens
 * by listing the sales still pending; a press of Button1 hands the memo and the progress bar to
 * Data_Upload. running_ and the disabled buttons keep the window open and the run single until
 * that call returns.
 */
#include "pos/local/f_data_update.h"

#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "pos/dm.h"
#include "pos/local/local_database.h"
#include "pos/local/sale_upload.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

TF_Data_Update* F_Data_Update = nullptr;

TF_Data_Update::TF_Data_Update(QWidget* parent) : QDialog(parent)
{
    F_Data_Update = this;
    setObjectName("F_Data_Update");
    setWindowTitle(QStringLiteral("数据上传"));
    auto* group = new QGroupBox(QStringLiteral("上传过程中请勿关闭本窗口"), this);
    Memo1 = new QPlainTextEdit(group);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    ProgressBar1 = new QProgressBar(group);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setValue(0);
    auto* inside = new QVBoxLayout(group);
    inside->addWidget(Memo1, 1);
    inside->addWidget(ProgressBar1);
    Button1 = NewButton(this, QStringLiteral("开始上传(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    connect(Button1, &QPushButton::clicked, this, &TF_Data_Update::Button1Click);
    // reject is virtual, so this connection too ends in the override below and obeys running_.
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(ButtonRow({Button1, Button2}));
    resize(480, 360);
    auto* keys = new TKeyMap(this); // Esc closes
    keys->on(Qt::Key_F5, Button1);
    // Needs Memo1, so it comes after the widgets are built.
    ShowPendingSales();
}

void TF_Data_Update::ShowPendingSales()
{
    try {
        QString message;
        if (!DM->Local.Connected() && !DM->Local.Conn_ClientADO(message)) return; // the run says why
        for (const QString& line : PendingSaleLines()) Memo1->appendPlainText(line);
    } catch (const std::exception& e) {
        Memo1->appendPlainText(LocalDatabaseErrorText(e));
    }
}

TF_Data_Update::~TF_Data_Update()
{
    // A dialog created later may have taken the pointer over; it is cleared just when it still
    // points here.
    if (F_Data_Update == this) F_Data_Update = nullptr;
}

// Qt sends Esc and the title bar's close through reject as well, which disabled buttons alone
// would not stop.
void TF_Data_Update::reject()
{
    if (!running_) QDialog::reject();
}

void TF_Data_Update::Button1Click()
{
    running_ = true;
    Button1->setEnabled(false); // the run lets the window repaint; a second press must not start another
    Button2->setEnabled(false); // "上传过程中请勿关闭本窗口"
    Data_Upload(Memo1, ProgressBar1);
    running_ = false;
    Button1->setEnabled(true);
    Button2->setEnabled(true);
}

void scsj()
{
    TF_Data_Update dialog;
    ShowModal(dialog);
}
