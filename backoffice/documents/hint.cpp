/*
 * Asks the operator how a document is to be saved and reports the answer once the dialog has
 * closed. The constructor builds both groups, restores the stored radio choice and puts it into
 * words; a caller then fills in the amounts, may call ForbidFinalSave, shows the dialog and reads
 * Choice. The checked state of RadioButton1 is what ShowChoice and Choice both work from. A click
 * on a radio button also writes the settings entry, while a choice set from code changes the
 * display alone.
 */
#include "backoffice/documents/hint.h"
#include "common/ui/form_builder.h"

#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/key_map.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TF_Hint* F_Hint = nullptr;

namespace {

// RestoreLastChoice and RememberChoice share this section and key, so the value written is the one
// read back for the next dialog.
const QString kSection = QStringLiteral("F_Hint");
const QString kKey = QStringLiteral("RadioButton1");


// The box is for display: it is read-only, and without a focus policy Tab passes over it and
// keystrokes stay with the radio buttons and the two buttons.
QLineEdit* MoneyBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(QStringLiteral("0.00"), parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QLabel* NamedLabel(const QString& text, QWidget* parent, const char* name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

TF_Hint::TF_Hint(QWidget* parent) : QDialog(parent)
{
    F_Hint = this;
    setObjectName("F_Hint");
    setWindowTitle(QStringLiteral("保存单据提示"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    BuildPaymentGroup();
    BuildSaveGroup();

    Button1 = NewButton(this, QStringLiteral("确定(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("取消(Esc)"), "Button2");
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    Label_Choice = NamedLabel(QString(), this, "Label_Choice");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RzGroupBox1);
    layout->addWidget(RzGroupBox2);
    layout->addWidget(Label_Choice);
    layout->addLayout(ButtonRow({Button1, Button2}));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, Button1);

    // The connection comes before the restore, but the restore alone is not enough: when it checks
    // RadioButton2, RadioButton1 stays unchecked and emits no toggled signal. The direct call to
    // ShowChoice fills Label_Choice in that case too.
    connect(RadioButton1, &QRadioButton::toggled, this, &TF_Hint::ShowChoice);
    RestoreLastChoice();
    ShowChoice();
}

// The remembered choice may be the temporary save: the dialog says in plain words which way 确定 saves.
void TF_Hint::ShowChoice()
{
    const bool temporary = RadioButton1->isChecked();
    for (QRadioButton* choice : {RadioButton1, RadioButton2}) {
        QFont font = choice->font();
        font.setBold(choice->isChecked());
        choice->setFont(font);
    }
    Label_Choice->setText(temporary ? QStringLiteral("本次为临时保存：单据不影响库存和财务信息。")
                                    : QStringLiteral("本次为直接保存：单据影响库存和财务信息。"));
    Label_Choice->setStyleSheet(temporary ? QStringLiteral("color: #b00000; font-weight: bold;") : QString());
}

TF_Hint::~TF_Hint()
{
    // Another dialog may have been created since and have taken over F_Hint. The pointer is
    // cleared just when it still refers to this one.
    if (F_Hint == this)
        F_Hint = nullptr;
}

void TF_Hint::BuildPaymentGroup()
{
    RzGroupBox1 = new QGroupBox(QStringLiteral("付款提示"), this);
    RzGroupBox1->setObjectName("RzGroupBox1");
    Label1 = NamedLabel(QStringLiteral("本单应付金额："), RzGroupBox1, "Label1");
    AdvEdit1 = MoneyBox(RzGroupBox1, "AdvEdit1");
    Label2 = NamedLabel(QStringLiteral("本单实付金额："), RzGroupBox1, "Label2");
    AdvEdit2 = MoneyBox(RzGroupBox1, "AdvEdit2");
    Label3 = NamedLabel(QStringLiteral("本单优惠金额："), RzGroupBox1, "Label3");
    AdvEdit3 = MoneyBox(RzGroupBox1, "AdvEdit3");
    Label5 = NamedLabel(QStringLiteral("预付金额扣除："), RzGroupBox1, "Label5");
    AdvEdit5 = MoneyBox(RzGroupBox1, "AdvEdit5");
    Label4 = NamedLabel(QStringLiteral("本单欠款金额："), RzGroupBox1, "Label4");
    AdvEdit4 = MoneyBox(RzGroupBox1, "AdvEdit4");

    auto* grid = new QGridLayout(RzGroupBox1);
    const std::pair<QLabel*, QLineEdit*> rows[] = {
        {Label1, AdvEdit1}, {Label2, AdvEdit2}, {Label3, AdvEdit3}, {Label5, AdvEdit5}, {Label4, AdvEdit4}};
    // The rows follow the order of the list, not the numbers of the boxes: the deducted prepayment
    // (AdvEdit5) stands above the amount still owed (AdvEdit4).
    int row = 0;
    for (const auto& [label, box] : rows) {
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(box, row, 1);
        ++row;
    }
}

void TF_Hint::BuildSaveGroup()
{
    RzGroupBox2 = new QGroupBox(QStringLiteral("保存方式提示"), this);
    RzGroupBox2->setObjectName("RzGroupBox2");
    RadioButton1 = new QRadioButton(QStringLiteral("临时保存"), RzGroupBox2);
    RadioButton1->setObjectName("RadioButton1");
    Label6 = NamedLabel(QStringLiteral("临时保存该单据，并不影响库存和财务信息。可以\n"
                                       "用单据录入窗口中的“打开”按钮打开该单据，以\n"
                                       "便对该单据进行修改。"),
                        RzGroupBox2, "Label6");
    RadioButton2 = new QRadioButton(QStringLiteral("直接保存"), RzGroupBox2);
    RadioButton2->setObjectName("RadioButton2");
    Label7 = NamedLabel(QStringLiteral("直接保存该单据，并影响库存和财务信息，保存后\n"
                                       "的单据将不能被修改。"),
                        RzGroupBox2, "Label7");

    auto* layout = new QVBoxLayout(RzGroupBox2);
    layout->addWidget(RadioButton1);
    layout->addWidget(Label6);
    layout->addWidget(RadioButton2);
    layout->addWidget(Label7);

    // Only a choice the operator makes is remembered, not one a caller sets.
    connect(RadioButton1, &QRadioButton::clicked, this, [] { RememberChoice(true); });
    connect(RadioButton2, &QRadioButton::clicked, this, [] { RememberChoice(false); });
}

void TF_Hint::RestoreLastChoice()
{
    // Without a stored value the default false selects RadioButton2, the final save.
    const bool temporary = TIniFile(SysSetupFile()).ReadBool(kSection, kKey, false);
    QRadioButton* choice = temporary ? RadioButton1 : RadioButton2;
    choice->setChecked(true);
    choice->setFocus();   // Space on the focused choice must not switch the mode
}

void TF_Hint::RememberChoice(bool temporary)
{
    // A settings file that cannot be written only loses the remembered choice.
    TIniFile(SysSetupFile()).WriteBool(kSection, kKey, temporary);
}

void TF_Hint::SetAmounts(engine::Money payable, engine::Money paid, engine::Money discount, engine::Money owed,
                         engine::Money prepaymentDeducted)
{
    // Mind the order of the arguments: owed is the fourth and goes to AdvEdit4, prepaymentDeducted
    // is the fifth and goes to AdvEdit5, although the screen shows them the other way round.
    const auto show = [](QLineEdit* box, engine::Money value) { box->setText(QString::fromStdString(value.toString(2))); };
    show(AdvEdit1, payable);
    show(AdvEdit2, paid);
    show(AdvEdit3, discount);
    show(AdvEdit4, owed);
    show(AdvEdit5, prepaymentDeducted);
}

// Call this before the dialog is shown. setChecked emits toggled but not clicked, so ShowChoice
// updates the text while the operator's remembered choice in the settings file stays as it was.
void TF_Hint::ForbidFinalSave()
{
    RadioButton1->setChecked(true);
    RadioButton1->setFocus();
    RadioButton2->setEnabled(false);
}

TF_Hint::TChoice TF_Hint::Choice() const
{
    // Esc, the cancel button and the close box all leave a result other than Accepted, so the
    // radio buttons count only after 确定 or F5.
    if (result() != QDialog::Accepted)
        return Cancelled;
    return RadioButton1->isChecked() ? TemporarySave : FinalSave;
}
