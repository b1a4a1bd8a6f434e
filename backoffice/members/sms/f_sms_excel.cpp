/*
 * Fills a memo with one column of a workbook's first sheet and keeps a line count beside it.
 * Choosing a file runs OpenWorkbook, which hands over to ReadColumn; setting the memo then
 * refreshes the count through textChanged. The workbook stays in book_ after the first read, so a
 * new column number is read without asking for the file again. The dialog only collects text: the
 * memo can still be edited by hand before it is accepted.
 */
#include "backoffice/members/sms/f_sms_excel.h"

#include "backoffice/masterdata/imports/excel_import_wizard.h"
#include "backoffice/members/sms/sms_rules.h"
#include "common/excel/excel_workbook.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TF_SMS_Excel* F_SMS_Excel = nullptr;

TF_SMS_Excel::TF_SMS_Excel(QWidget* parent) : QDialog(parent)
{
    F_SMS_Excel = this;
    setObjectName(QStringLiteral("F_SMS_Excel"));
    setWindowTitle(QStringLiteral("导入手机号"));
    Button3 = NewButton(this, QStringLiteral("选择文件"), "Button3");
    Edit1 = Named(new QLineEdit(QStringLiteral("1"), this), "Edit1");
    // The range starts at 0, and an empty box is possible while typing; ReadColumn ignores both.
    Edit1->setValidator(new QIntValidator(0, 16384, Edit1));
    Edit1->setMaximumWidth(50);
    Memo1 = Named(new QPlainTextEdit(this), "Memo1");
    Memo1->setTabChangesFocus(true);
    Label_Count = Named(new QLabel(PhoneCountText(QString()), this), "Label_Count");
    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");

    auto* column = new QHBoxLayout;
    column->addWidget(Button3);
    column->addWidget(new QLabel(QStringLiteral("选择的EXCEL文件中第"), this));
    column->addWidget(Edit1);
    column->addWidget(new QLabel(QStringLiteral("列为要导入的手机号"), this));
    column->addStretch();
    column->addWidget(Label_Count);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(column);
    layout->addWidget(Memo1, 1);
    layout->addLayout(ButtonRow({Button1, Button2}));
    resize(460, 420);

    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { Label_Count->setText(PhoneCountText(Memo1->toPlainText())); });
    connect(Button3, &QPushButton::clicked, this, [this] {
        const QString path = AskWorkbookFile(this);
        if (!path.isEmpty()) OpenWorkbook(path);
    });
    // textChanged fires at each keystroke: typing 12 into an empty box reads column 1 and then
    // column 12.
    connect(Edit1, &QLineEdit::textChanged, this, [this] {
        if (InstallExcel()) ReadColumn();
    });
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    new TKeyMap(this);
}

TF_SMS_Excel::~TF_SMS_Excel()
{
    // A dialog built later may have taken the global pointer over, so it is cleared only while it
    // still points here.
    if (F_SMS_Excel == this) F_SMS_Excel = nullptr;
}

bool TF_SMS_Excel::OpenWorkbook(const QString& path)
{
    // The workbook is opened in a local and moved to book_ only on success. A failure also drops
    // the earlier workbook, so later column changes read nothing, while the memo keeps its text.
    auto book = std::make_unique<ExcelWorkbook>();
    if (!book->open(path)) {
        ErrorBox(QStringLiteral("打开EXCEL失败,错误信息:") + book->errorString(), QStringLiteral("系统提示"));
        book_.reset();
        return false;
    }
    book->activate(0);
    book_ = std::move(book);
    ReadColumn();
    return true;
}

void TF_SMS_Excel::ReadColumn()
{
    bool ok = false;
    const int column = Edit1->text().trimmed().toInt(&ok);
    if (!book_ || !ok || column <= 0) return;
    QStringList numbers;
    for (int row = 1; row <= kSmsExcelLastRow; ++row) {
        const QString value = book_->cell(row, column).trimmed();
        // A gap ends the list: values in rows 1, 2 and 4 give two lines. An empty first cell
        // clears the memo.
        if (value.isEmpty()) break;
        numbers << value;
    }
    Memo1->setPlainText(numbers.join(QLatin1Char('\n')));
}
