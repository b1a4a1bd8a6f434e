/*
 * Dialog for the label settings: which template is used and whether labels carry the barcode or
 * the product code. The two settings are stored in different places: the layout number goes to the
 * Sys_Setup table and the global Tm_lx, the template name to SysSetup.ini. Button1Click saves
 * both, while creating or designing a template takes effect without a save.
 */
#include "backoffice/masterdata/labels/f_tm_setreport.h"

#include "backoffice/core/parameters.h"
#include "backoffice/masterdata/labels/label_designer.h"
#include "backoffice/masterdata/labels/label_print.h"
#include "common/core/sql_text.h"
#include "common/net/server_gateway.h"
#include "common/print/report_template.h"
#include "common/settings/ini_file.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QComboBox>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TF_TM_SetReport* F_TM_SetReport = nullptr;

TF_TM_SetReport::TF_TM_SetReport(QWidget* parent) : QDialog(parent)
{
    F_TM_SetReport = this;
    setObjectName("F_TM_SetReport");
    setWindowTitle(QStringLiteral("条码设置"));
    AdvComboBox1 = new QComboBox(this);
    AdvComboBox1->setObjectName("AdvComboBox1");
    // The entries are bare file names of the template folder, hidden files included.
    AdvComboBox1->addItems(QDir(LabelTemplateFolder())
                               .entryList({QStringLiteral("*") + QLatin1String(TReportTemplate::kExtension)}, QDir::Files | QDir::Hidden));
    // If the stored template is no longer in the folder, findText gives -1 and no entry is
    // selected.
    AdvComboBox1->setCurrentIndex(
        AdvComboBox1->findText(ChosenLabelTemplateName()));
    // The buttons share the dialog as parent, so Qt lets only one of them be checked at a time.
    const auto radio = [this](const char* name, const char* caption) {
        auto* r = new QRadioButton(QString::fromUtf8(caption), this);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    // Tm_lx 1 stands for RadioButton2 and 2 for RadioButton3; any other value falls back to
    // RadioButton1. Button1Click uses the same numbers in reverse, so both places must agree.
    RadioButton1 = radio("RadioButton1", "打印时只打印条码");
    RadioButton2 = radio("RadioButton2", "打印时只打印商品编号");
    RadioButton3 = radio("RadioButton3", "条码为空是打商品编号");
    (Tm_lx == 1 ? RadioButton2 : Tm_lx == 2 ? RadioButton3 : RadioButton1)->setChecked(true);
    Button1 = NewButton(this, QStringLiteral("保存(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    Button3 = NewButton(this, QStringLiteral("设计条码报表"), "Button3");
    Button3->setFlat(true);
    Button3->setCursor(Qt::PointingHandCursor);
    Button3->setStyleSheet(QStringLiteral("QPushButton { color: #0645ad; text-decoration: underline; border: none; }"));
    Button4 = NewButton(this, QStringLiteral("新建条码模板"), "Button4");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AdvComboBox1);
    layout->addWidget(new QLabel(QStringLiteral("如果用户使用的条码没有在上面列表中，请与软件销售商联系。"), this));
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) layout->addWidget(r);
    auto* design = new QHBoxLayout;
    design->addWidget(Button3);
    design->addStretch();
    design->addWidget(Button4);
    layout->addLayout(design);
    layout->addLayout(ButtonRow({Button1, Button2}));
    // The dialog keeps the size its contents ask for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(Button1, &QPushButton::clicked, this, &TF_TM_SetReport::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // The template is read at the moment of the click, so the designer opens the current selection
    // even if it is not saved yet.
    connect(Button3, &QPushButton::clicked, this, [this] { DesignLabelTemplate(AdvComboBox1->currentText(), this); });
    connect(Button4, &QPushButton::clicked, this, &TF_TM_SetReport::NewTemplate);
    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, Button1);
}

TF_TM_SetReport::~TF_TM_SetReport()
{
    // Leaves the pointer alone if a later dialog has already replaced it.
    if (F_TM_SetReport == this) F_TM_SetReport = nullptr;
}

void TF_TM_SetReport::Button1Click()
{
    // The layout first: when the account set refuses it, nothing is saved and the dialog stays open.
    const int layout = RadioButton2->isChecked() ? 1 : RadioButton3->isChecked() ? 2 : 0;
    // The statement has no where clause, so the layout applies to every row of Sys_Setup. With
    // RadioButton3 checked it sets Tm_lx=2.
    if (!Exec_SQL(QStringLiteral("update Sys_Setup set Tm_lx=") + SqlNumber(layout))) return;
    // The running program switches to the new layout only after the database has taken it.
    Tm_lx = layout;
    const QString name = AdvComboBox1->currentText();
    // Only a plain file name of the folder is kept, so the setting can never point elsewhere.
    TIniFile(QStringLiteral("SysSetup.ini"))
        .WriteString(QStringLiteral("TM_Report"), QStringLiteral("AdvComboBox1"),
                     LabelTemplatePath(LabelTemplateFolder(), name).isEmpty() ? QString() : name.trimmed());
    InfoBox(QStringLiteral("保存完成！"));
    accept();
}

// Asks for a name, creates the template, selects it and opens the designer. The file remains even
// if the settings dialog is then left without saving; the choice of it as the label template does
// not.
void TF_TM_SetReport::NewTemplate()
{
    QInputDialog ask(this);
    ask.setObjectName(QStringLiteral("F_TM_NewLabel"));
    ask.setWindowTitle(QStringLiteral("新建条码模板"));
    ask.setLabelText(QStringLiteral("条码模板名称："));
    if (ShowModal(ask) != QDialog::Accepted) return;
    const QString name = LabelTemplateFileName(ask.textValue());
    QString message;
    // When no file name can be formed from the input, the typed text is passed on instead, and on
    // failure the returned message is shown.
    if (!CreateLabelTemplate(name.isEmpty() ? ask.textValue() : name, &message)) {
        InfoBox(message);
        return;
    }
    AdvComboBox1->addItem(name);
    // The new entry was added at the end, so count() - 1 is its index: with three templates
    // before, it is 3.
    AdvComboBox1->setCurrentIndex(AdvComboBox1->count() - 1);
    DesignLabelTemplate(name, this);
}
