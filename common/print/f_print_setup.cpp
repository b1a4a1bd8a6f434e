/*
 * Builds the receipt settings dialog, fills it from the stored TReceiptSettings and writes them
 * back on saving. TReceiptControls carries the values both ways: Show puts settings into the
 * widgets and Settings reads them out, while Controls binds it to this dialog's widgets. The
 * printer is stored under a shortened name, so loading has to find the list entry that belongs to
 * it.
 */
#include "common/print/f_print_setup.h"

#include "common/print/member_receipts.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "platform/raw_print/raw_printer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

// The dialog constructed last; it does not own it, and is null again once that dialog is
// destroyed.
TF_Print_Setup* F_Print_Setup = nullptr;

namespace {

// The labels and the row get their parent when the caller adds the row to the dialog's layout, so
// the result must be added to one.
QHBoxLayout* CountRow(const QString& before, QSpinBox* box, const QString& after)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(before));
    row->addWidget(box);
    row->addWidget(new QLabel(after));
    row->addStretch();
    return row;
}

} // namespace

TF_Print_Setup::TF_Print_Setup(QWidget* parent) : QDialog(parent)
{
    F_Print_Setup = this;
    setObjectName(QStringLiteral("F_Print_Setup"));
    setWindowTitle(QStringLiteral("小票设置"));

    AdvComboBox1 = Named(new QComboBox(this), "AdvComboBox1");
    AdvComboBox1->setEditable(false);
    AdvComboBox1->setMinimumWidth(260);
    AdvEdit1 = Named(new QLineEdit(this), "AdvEdit1");
    AdvEdit2 = Named(new QLineEdit(this), "AdvEdit2");
    AdvEdit3 = Named(new QLineEdit(this), "AdvEdit3");
    AdvEdit4 = Named(new QLineEdit(this), "AdvEdit4");
    CheckBox1 = Named(new QCheckBox(QStringLiteral("打印小票时打开钱箱"), this), "CheckBox1");
    AdvSpinEdit1 = Named(new QSpinBox(this), "AdvSpinEdit1");
    // QSpinBox clamps: a stored 150 shows as 99, and saving then writes 99.
    AdvSpinEdit1->setRange(0, 99);
    AdvSpinEdit2 = Named(new QSpinBox(this), "AdvSpinEdit2");
    AdvSpinEdit2->setRange(0, 9);
    Button1 = NewButton(this, QStringLiteral("保存"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("选择打印机："), AdvComboBox1);
    form->addRow(QStringLiteral("小票标题1："), AdvEdit1);
    form->addRow(QStringLiteral("小票标题2："), AdvEdit2);
    form->addRow(QStringLiteral("小票脚注1："), AdvEdit3);
    form->addRow(QStringLiteral("小票脚注2："), AdvEdit4);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(CheckBox1);
    layout->addLayout(CountRow(QStringLiteral("小票结尾空"), AdvSpinEdit1, QStringLiteral("行")));
    layout->addLayout(CountRow(QStringLiteral("小票打印"), AdvSpinEdit2, QStringLiteral("份")));
    layout->addLayout(ButtonRow({Button1, Button2}));

    // The list must be filled before Show, which looks for the stored printer among its entries.
    AdvComboBox1->addItems(RawPrinterNames());
    Controls().Show(TReceiptSettings::Read());

    connect(Button1, &QPushButton::clicked, this, &TF_Print_Setup::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, Button1).onEnter(AdvEdit4, Button1);
}

TF_Print_Setup::~TF_Print_Setup()
{
    // A dialog created later may have taken the pointer over; it must stay valid then.
    if (F_Print_Setup == this) F_Print_Setup = nullptr;
}

TReceiptControls TF_Print_Setup::Controls() const
{
    // Filled by position in the order of the struct's fields. The four edits share one type, as do
    // the two spin boxes, so a swapped pair would still compile.
    return {AdvComboBox1, AdvEdit1, AdvEdit2, AdvEdit3, AdvEdit4, CheckBox1, AdvSpinEdit1, AdvSpinEdit2};
}

void TReceiptControls::Show(const TReceiptSettings& s) const
{
    // Stays -1 when no entry fits, which clears the selection and makes Save ask for a printer. If
    // several entries fit, the first wins.
    int chosen = -1;
    for (int i = 0; i < printer->count() && chosen < 0; ++i)
        if (printer->itemText(i) == s.Print_Name || TF_Print_Setup::StoredPrinterName(printer->itemText(i)) == s.Print_Name) chosen = i;
    printer->setCurrentIndex(chosen);
    bt1->setText(s.bt1);
    bt2->setText(s.bt2);
    jz1->setText(s.jz1);
    jz2->setText(s.jz2);
    qx->setChecked(s.qx);
    kh->setValue(s.kh);
    fs->setValue(s.fs);
}

TReceiptSettings TReceiptControls::Settings() const
{
    TReceiptSettings s;
    s.Print_Name = TF_Print_Setup::StoredPrinterName(printer->currentText());
    s.bt1 = bt1->text();
    s.bt2 = bt2->text();
    s.jz1 = jz1->text();
    s.jz2 = jz2->text();
    s.qx = qx->isChecked();
    s.kh = kh->value();
    s.fs = fs->value();
    return s;
}

QString TF_Print_Setup::StoredPrinterName(const QString& listText)
{
    const qsizetype on = listText.indexOf(QLatin1String(" on "));
    // Skips the four characters of " on ": "Till on LP1" has it at 4, so the name starts at 8,
    // "LP1". "Station" has no such blanks and stays whole.
    return on < 0 ? listText : listText.mid(on + 4);
}

void TF_Print_Setup::Save()
{
    if (AdvComboBox1->currentIndex() < 0) {
        InfoBox(QStringLiteral("请选择打印机！"));
        AdvComboBox1->setFocus();
        return;
    }
    const TReceiptSettings s = Controls().Settings();
    // Write throws when the file cannot be saved. Caught here, the dialog stays open with the
    // input intact, and no exception leaves the slot.
    try {
        s.Write();
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("本地提示：\r") + QString::fromUtf8(e.what()));
        return;
    }
    InfoBox(QStringLiteral("保存成功！"));
    accept();
}
