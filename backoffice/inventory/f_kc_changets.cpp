/*
 * Shows the key data of a transfer about to be saved and asks whether to store it for the audit or
 * post it at once. The caller fills it with Show, runs it modally and, once it is accepted, reads
 * Temporary. The last confirmed choice is kept in SysSetup.ini and offered again by the
 * constructor, unless Show is told that only temporary storage is allowed.
 */
#include "backoffice/inventory/f_kc_changets.h"

#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TF_Kc_ChangeTs* F_Kc_ChangeTs = nullptr;

namespace {

QLabel* ChangeTsValue(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QString ChangeTsSettings() { return ProgramFile(QStringLiteral("SysSetup.ini")); }

} // namespace

TF_Kc_ChangeTs::TF_Kc_ChangeTs(QWidget* parent) : QDialog(parent)
{
    F_Kc_ChangeTs = this;
    setObjectName(QStringLiteral("F_Kc_ChangeTs"));
    setWindowTitle(QStringLiteral("调拨提示"));
    auto* info = new QGroupBox(QStringLiteral("单据信息"), this);
    auto* grid = new QGridLayout(info);
    Label_fhck = ChangeTsValue(info, "Label_fhck");
    Label_shck = ChangeTsValue(info, "Label_shck");
    Label_rq = ChangeTsValue(info, "Label_rq");
    Label_jbr = ChangeTsValue(info, "Label_jbr");
    Label_spgs = ChangeTsValue(info, "Label_spgs");
    Label_sl = ChangeTsValue(info, "Label_sl");
    const std::pair<const char*, QLabel*> rows[] = {{"发货仓库：", Label_fhck}, {"收货仓库：", Label_shck}, {"单据日期：", Label_rq},
                                                    {"经办人：", Label_jbr},   {"商品个数：", Label_spgs}, {"数量合计：", Label_sl}};
    int r = 0;
    for (const auto& [caption, value] : rows) {
        // Two pairs share a grid row: the fourth entry has r = 3 and goes to row 1, its caption in
        // column 2 and its value in column 3.
        grid->addWidget(new QLabel(QString::fromUtf8(caption), info), r / 2, (r % 2) * 2);
        grid->addWidget(value, r / 2, (r % 2) * 2 + 1);
        ++r;
    }
    auto* choice = new QGroupBox(QStringLiteral("保存提示"), this);
    auto* choices = new QVBoxLayout(choice);
    RadioButton1 = new QRadioButton(QStringLiteral("临时保存"), choice);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("直接保存"), choice);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    choices->addWidget(RadioButton1);
    choices->addWidget(new QLabel(QStringLiteral("临时保存不会改变库存和账务；收货仓库的操作员在“调拨审核”中审核通过后调拨才完成，\n"
                                                 "审核之前可以通过“打开”修改该调拨单。"),
                                  choice));
    choices->addWidget(RadioButton2);
    choices->addWidget(new QLabel(QStringLiteral("直接保存会立即把商品数量调入收货仓库，不需要审核，\n保存后不能再修改。"), choice));
    Button1 = NewButton(this, QStringLiteral("确定(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("取消(Esc)"), "Button2");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(choice);
    layout->addLayout(ButtonRow({Button1, Button2}));
    connect(Button1, &QPushButton::clicked, this, &TF_Kc_ChangeTs::Confirm);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, Button1);
    // With nothing stored yet, the default false selects direct saving.
    const bool temporary = TIniFile(ChangeTsSettings()).ReadBool(QStringLiteral("F_Kc_ChangeTs"), QStringLiteral("RadioButton1"), false);
    (temporary ? RadioButton1 : RadioButton2)->setChecked(true);
}

TF_Kc_ChangeTs::~TF_Kc_ChangeTs()
{
    // The test lets a dialog created later keep the pointer it has set for itself.
    if (F_Kc_ChangeTs == this) F_Kc_ChangeTs = nullptr;
}

// Only fills the dialog; opening it is left to the caller. temporaryOnly overrides the choice that
// the constructor restored from the settings.
void TF_Kc_ChangeTs::Show(const QString& sending, const QString& receiving, const QDate& date, const QString& handler, int lines,
                          double quantity, bool temporaryOnly)
{
    Label_fhck->setText(sending);
    Label_shck->setText(receiving);
    Label_rq->setText(QLocale().toString(date, QLocale::ShortFormat));
    Label_jbr->setText(handler);
    Label_spgs->setText(QString::number(lines));
    // Up to twelve significant digits, so that 1234567.5 is not shortened to 1.23457e+06.
    Label_sl->setText(QString::number(quantity, 'g', 12));
    if (temporaryOnly) {
        // Disabling a radio button does not uncheck it, so the choice has to be moved to the other
        // one as well.
        RadioButton1->setChecked(true);
        RadioButton2->setEnabled(false);
    }
}

bool TF_Kc_ChangeTs::Temporary() const { return RadioButton1->isChecked(); }

void TF_Kc_ChangeTs::Confirm()
{
    // Written on confirmation only, so cancelling keeps the earlier choice; one forced by
    // temporaryOnly is remembered too.
    TIniFile(ChangeTsSettings()).WriteBool(QStringLiteral("F_Kc_ChangeTs"), QStringLiteral("RadioButton1"), RadioButton1->isChecked());
    accept();
}
