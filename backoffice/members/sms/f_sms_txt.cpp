/*
 * Loads telephone numbers from a text file and turns a chosen separator into line breaks, one
 * number a line. LoadFile keeps the trimmed text in T_Str, and ShowSplit derives the memo from
 * T_Str, not from what the memo shows, so choices of separator do not add up. Each change of the
 * memo refreshes the count. A new choice of separator therefore also replaces edits made by hand
 * in the memo.
 */
#include "backoffice/members/sms/f_sms_txt.h"

#include "backoffice/members/sms/sms_rules.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

TF_SMS_Txt* F_SMS_Txt = nullptr;

namespace {

// Returns an empty path when the dialog is cancelled, which the caller takes as nothing to load.
QString AskPhoneTextFile(QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("*.txt (*.txt)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ShowModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

TF_SMS_Txt::TF_SMS_Txt(QWidget* parent) : QDialog(parent)
{
    F_SMS_Txt = this;
    setObjectName(QStringLiteral("F_SMS_Txt"));
    setWindowTitle(QStringLiteral("导入手机号"));
    Button3 = NewButton(this, QStringLiteral("选择文件"), "Button3");
    Memo1 = Named(new QPlainTextEdit(this), "Memo1");
    // Tab moves on to the next control instead of putting a tab character among the numbers.
    Memo1->setTabChangesFocus(true);
    Label_Count = Named(new QLabel(PhoneCountText(QString()), this), "Label_Count");
    RadioButton1 = Named(new QRadioButton(QStringLiteral("回车"), this), "RadioButton1");
    RadioButton2 = Named(new QRadioButton(QStringLiteral("逗号(,)"), this), "RadioButton2");
    RadioButton3 = Named(new QRadioButton(QStringLiteral("分号(;)"), this), "RadioButton3");
    RadioButton4 = Named(new QRadioButton(QStringLiteral("空格( )"), this), "RadioButton4");
    RadioButton5 = Named(new QRadioButton(QStringLiteral("其它"), this), "RadioButton5");
    RadioButton1->setChecked(true);
    Edit1 = Named(new QLineEdit(this), "Edit1");
    Edit1->setMaximumWidth(60);
    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");

    auto* separators = new QGridLayout;
    separators->addWidget(new QLabel(QStringLiteral("选择手机号之间的分隔符："), this), 0, 0, 1, 6);
    separators->addWidget(RadioButton1, 1, 0);
    separators->addWidget(RadioButton2, 1, 1);
    separators->addWidget(RadioButton3, 1, 2);
    separators->addWidget(RadioButton4, 1, 3);
    separators->addWidget(RadioButton5, 1, 4);
    separators->addWidget(Edit1, 1, 5);
    auto* hint = new QLabel(QStringLiteral("您导入的文本文件中手机号之间是什么分隔的，系统会自动转换成回车。"), this);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: blue;"));
    separators->addWidget(hint, 2, 0, 1, 6);

    auto* top = new QHBoxLayout;
    top->addWidget(Button3);
    top->addStretch();
    top->addWidget(Label_Count);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Memo1, 1);
    layout->addLayout(separators);
    layout->addLayout(ButtonRow({Button1, Button2}));
    resize(460, 420);

    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { Label_Count->setText(PhoneCountText(Memo1->toPlainText())); });
    connect(Button3, &QPushButton::clicked, this, [this] {
        const QString path = AskPhoneTextFile(this);
        if (!path.isEmpty()) LoadFile(path);
    });
    // clicked answers the user alone, not setChecked, so LoadFile can reset the choice without a
    // second split. The empty separator of the first button brings back the text as read.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { ShowSplit(QString()); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { ShowSplit(QStringLiteral(",")); });
    connect(RadioButton3, &QRadioButton::clicked, this, [this] { ShowSplit(QStringLiteral(";")); });
    connect(RadioButton4, &QRadioButton::clicked, this, [this] { ShowSplit(QStringLiteral(" ")); });
    // Splitting waits until the separator has been typed; this choice only moves the focus to its
    // box.
    connect(RadioButton5, &QRadioButton::clicked, this, [this] { Edit1->setFocus(); });
    // editingFinished also comes when the box merely loses the focus, so its text counts only
    // while the fifth button is chosen.
    connect(Edit1, &QLineEdit::editingFinished, this, [this] {
        if (RadioButton5->isChecked()) ShowSplit(Edit1->text());
    });
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    // Moving the focus away can fire editingFinished and split a second time; the result is the
    // same because each split starts from T_Str.
    keys->onEnter(Edit1, [this] {
        if (RadioButton5->isChecked()) ShowSplit(Edit1->text());
        Memo1->setFocus();
    });
}

TF_SMS_Txt::~TF_SMS_Txt()
{
    // A newer dialog may own the pointer by now, and then it stays.
    if (F_SMS_Txt == this) F_SMS_Txt = nullptr;
}

bool TF_SMS_Txt::LoadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ErrorBox(QStringLiteral("文件读取失败：") + file.errorString(), ApplicationTitle());
        return false;
    }
    // T_Str is replaced only after the file has opened, so a failed load keeps the earlier text
    // for the separator buttons. Trimming removes line breaks at the end that would otherwise
    // leave empty lines in the memo.
    T_Str = DecodePhoneFile(file.readAll()).trimmed();
    Memo1->setPlainText(T_Str);
    // The memo shows the unsplit text at this point, so the choice goes back to the button that
    // stands for no replacement.
    RadioButton1->setChecked(true);
    return true;
}

// With T_Str "a,b;c", choosing the comma gives the lines "a" and "b;c"; choosing the semicolon
// next gives "a,b" and "c".
void TF_SMS_Txt::ShowSplit(const QString& separator) { Memo1->setPlainText(SplitAtSeparator(T_Str, separator)); }
