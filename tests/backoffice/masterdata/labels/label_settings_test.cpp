// The label settings dialog: the templates of BarCode/, the stored choice and the label layout.
#include "backoffice/core/parameters.h"
#include "backoffice/masterdata/labels/f_tm_setreport.h"
#include "backoffice/masterdata/labels/label_print.h"
#include "backoffice/masterdata/labels/label_fixture.h"
#include "common/settings/ini_file.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>

namespace {
using namespace backoffice_testing;
class LabelSettings : public MasterDataSession {};
} // namespace

TEST_F(LabelSettings, ListsTemplatesAndSavesTheChoiceAndLayout)
{
    QDir().mkpath(LabelTemplateFolder());
    // The files are empty, since the list depends on names alone: the two .dkr files are offered
    // and notes.txt is not.
    for (const char* name : {"a.dkr", "b.dkr", "notes.txt"}) {
        QFile f(QDir(LabelTemplateFolder()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TIniFile("SysSetup.ini").WriteString("TM_Report", "AdvComboBox1", "gone.dkr");
    // The stored name and the layout are set before the dialog is built, because its boxes are
    // checked right after construction. Layout 0 ticks RadioButton1; choosing RadioButton3 below
    // must store 2.
    Tm_lx = 0;
    TF_TM_SetReport dialog;
    QStringList items;
    for (int i = 0; i < dialog.AdvComboBox1->count(); ++i) items << dialog.AdvComboBox1->itemText(i);
    items.sort();
    EXPECT_EQ(items, (QStringList{"a.dkr", "b.dkr"}));
    EXPECT_EQ(dialog.AdvComboBox1->currentIndex(), -1) << "a stored name no longer in the folder selects nothing";
    EXPECT_TRUE(dialog.RadioButton1->isChecked());

    TScriptedUiHandler ui;
    ui.onDialog("F_TM_SetReport", [&](QDialog*) {
        dialog.AdvComboBox1->setCurrentIndex(dialog.AdvComboBox1->findText("b.dkr"));
        dialog.RadioButton3->setChecked(true);
        QTest::keyClick(&dialog, Qt::Key_F5);
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("保存完成！"));
    EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
    // A save has to reach three places: the running program's Tm_lx, the Sys_Setup row on the
    // server and, for the template name, the local SysSetup.ini.
    EXPECT_EQ(Tm_lx, 2);
    EXPECT_EQ(value("select Tm_lx from Sys_Setup"), "2");
    EXPECT_EQ(TIniFile("SysSetup.ini").ReadString("TM_Report", "AdvComboBox1"), "b.dkr");
}

TEST_F(LabelSettings, AFailedSaveKeepsEverySettingAndTheDialogOpen)
{
    QDir().mkpath(LabelTemplateFolder());
    QFile f(QDir(LabelTemplateFolder()).filePath("b.dkr"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    TIniFile("SysSetup.ini").WriteString("TM_Report", "AdvComboBox1", "a.dkr");
    Tm_lx = 0;
    TF_TM_SetReport dialog;
    // Renaming the column makes the server refuse the save after both the template and the layout
    // have been changed in the dialog.
    ExpectRefusedSaveKeepsDialogOpen(
        dialog, dialog.Button1, dialog.Button2, [&] { sql("alter table Sys_Setup rename column Tm_lx to Tm_lx_gone"); },
        [&] {
            dialog.AdvComboBox1->setCurrentIndex(dialog.AdvComboBox1->findText("b.dkr"));
            dialog.RadioButton2->setChecked(true);
        });
    EXPECT_EQ(Tm_lx, 0);
    // The ini file could be written without the server, so finding the old name here shows that
    // the template choice is not stored ahead of a save that fails.
    EXPECT_EQ(TIniFile("SysSetup.ini").ReadString("TM_Report", "AdvComboBox1"), "a.dkr");
}
