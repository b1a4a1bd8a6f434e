/*
 * Offers six kinds of server data to copy into the local file and runs the download with those
 * that are ticked. The boxes become a TUpdate_Client at the press of Button1, Update_Client works
 * through it while writing to the memo and the progress bar, and its result picks the closing
 * message. The helpers that build and read the boxes stand apart from the dialog, so that another
 * window can use the same choices.
 */
#include "pos/local/f_update_server.h"

#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "pos/local/data_download.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

TF_Update_Server* F_Update_Server = nullptr;

// The order of the captions is a contract with RequestOf, which reads the boxes by position: box 1
// is the stock, box 3 the operators. The parent owns the boxes; the returned struct just points at
// them.
TDownloadChoices NewDownloadChoices(QWidget* parent)
{
    const char* names[] = {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6"};
    const QString captions[] = {QStringLiteral("商品基本信息"), QStringLiteral("商品库存数量"), QStringLiteral("会员信息"),
                                QStringLiteral("操作员信息"), QStringLiteral("仓库信息"), QStringLiteral("会员类型")};
    TDownloadChoices c{};
    for (int i = 0; i < 6; ++i) {
        c.boxes[i] = new QCheckBox(captions[i], parent);
        c.boxes[i]->setObjectName(QString::fromLatin1(names[i]));
        c.boxes[i]->setChecked(true);
    }
    return c;
}

TUpdate_Client RequestOf(const TDownloadChoices& c)
{
    TUpdate_Client r;
    r.spxx = c.boxes[0]->isChecked();
    r.kcsl = c.boxes[1]->isChecked();
    r.hyxx = c.boxes[2]->isChecked();
    r.czy = c.boxes[3]->isChecked();
    r.ckxx = c.boxes[4]->isChecked();
    r.hylx = c.boxes[5]->isChecked();
    return r;
}

TF_Update_Server::TF_Update_Server(QWidget* parent) : QDialog(parent)
{
    F_Update_Server = this;
    setObjectName("F_Update_Server");
    setWindowTitle(QStringLiteral("下载服务器数据"));
    auto* choices = new QGroupBox(QStringLiteral("选择下面要更新的内容"), this);
    const TDownloadChoices c = NewDownloadChoices(choices);
    CheckBox1 = c.boxes[0];
    CheckBox2 = c.boxes[1];
    CheckBox3 = c.boxes[2];
    CheckBox4 = c.boxes[3];
    CheckBox5 = c.boxes[4];
    CheckBox6 = c.boxes[5];
    auto* grid = new QGridLayout(choices);
    // Two rows of three: box 4 lands in row 1, column 1.
    for (int i = 0; i < 6; ++i) grid->addWidget(c.boxes[i], i / 3, i % 3);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setValue(0);
    Button1 = NewButton(this, QStringLiteral("开始下载(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(F4)"), "Button2");
    connect(Button1, &QPushButton::clicked, this, &TF_Update_Server::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(choices);
    layout->addWidget(Memo1, 1);
    layout->addWidget(ProgressBar1);
    layout->addLayout(ButtonRow({Button1, Button2}));
    resize(520, 400);

    auto* keys = new TKeyMap(this); // Esc closes
    keys->on(Qt::Key_F5, Button1).on(Qt::Key_F4, Button2);
}

TF_Update_Server::~TF_Update_Server()
{
    if (F_Update_Server == this) F_Update_Server = nullptr;
}

// The boxes are listed in the order NewDownloadChoices made them; swapping two here would download
// the wrong tables.
TUpdate_Client TF_Update_Server::Request() const
{
    return RequestOf({{CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6}});
}

// Esc and the window's close button come here too, so the memo and the bar outlive the run that
// writes to them.
void TF_Update_Server::reject()
{
    if (!running_) QDialog::reject();
}

void TF_Update_Server::Button1Click()
{
    running_ = true;
    Button1->setEnabled(false); // one run at a time, while the memo repaints
    // The ticks are read once, before the run; changing a box while it goes on has no effect on
    // it.
    const TDownloadResult result = Update_Client(Request(), Memo1, ProgressBar1);
    running_ = false;
    Button1->setEnabled(true);
    // Failed and DoneWithProblems share one message, since in both cases the memo holds the
    // reasons.
    InfoBox(result == TDownloadResult::Done ? QStringLiteral("更新完成！") : QStringLiteral("更新数据时出现错误，请查看日志！"));
}

void xzsj()
{
    TF_Update_Server dialog;
    ShowModal(dialog);
}
