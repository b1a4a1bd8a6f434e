/*
 * Shows a document's particulars and lets the dialog be accepted only with a reason given. The
 * constructor leaves the four labels empty for the opener to fill, and Confirm stands between the
 * OK button and accept.
 */
#include "backoffice/sales/f_delete_dj.h"

#include "common/ui/form_builder.h"
#include "common/ui/messages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TF_Delete_dj::TF_Delete_dj(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Delete_dj"));
    setWindowTitle(QStringLiteral("删除单据"));
    auto* group = new QGroupBox(this);
    auto* form = new QFormLayout(group);
    auto label = [group](const char* name) {
        auto* l = new QLabel(group);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    Label_id = label("Label_id");
    Label_dw = label("Label_dw");
    Label_rq = label("Label_rq");
    Label_ck = label("Label_ck");
    Memo1 = new QPlainTextEdit(group);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("删除原因"));
    // Tab moves on to the buttons instead of putting a tab character into the reason.
    Memo1->setTabChangesFocus(true);
    Memo1->setFixedHeight(80);
    form->addRow(QStringLiteral("单据号码："), Label_id);
    form->addRow(QStringLiteral("单位名称："), Label_dw);
    form->addRow(QStringLiteral("单据日期："), Label_rq);
    form->addRow(QStringLiteral("仓库名称："), Label_ck);
    form->addRow(QStringLiteral("删除原因："), Memo1);

    BitBtn1 = NewButton(this, QStringLiteral("确定"), "BitBtn1");
    BitBtn2 = NewButton(this, QStringLiteral("退出"), "BitBtn2");
    connect(BitBtn1, &QPushButton::clicked, this, &TF_Delete_dj::Confirm);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(ButtonRow({BitBtn1, BitBtn2}));
    // Sized last, when the layout holds all its widgets and sizeHint can give the height they
    // need; the result is then fixed.
    resize(420, sizeHint().height());
    setFixedSize(size());
}

QString TF_Delete_dj::Reason() const { return Memo1->toPlainText(); }

void TF_Delete_dj::Confirm()
{
    // Trimming serves the test alone: blanks and line breaks by themselves are refused, while " x
    // " passes and Reason returns it with its blanks.
    if (Reason().trimmed().isEmpty()) {
        InfoBox(QStringLiteral("请输入删除原因！"));
        Memo1->setFocus();
        return;
    }
    accept();
}
