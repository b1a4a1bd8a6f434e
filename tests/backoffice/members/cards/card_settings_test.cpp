// The member card settings against a real server: saved to Sys_Setup and to Sys_Setup.ini [IC] and
// read back, the password length of each card kind, and a refused server update that still keeps the
// settings on this workstation and says so.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/members/cards/f_ic.h"
#include "common/card/read_ic.h"
#include "common/core/scrambler.h"
#include "support/case_names.h"

#include <QLabel>

using namespace backoffice_testing;

namespace {

class CardSettings : public MasterDataSession {
protected:
    // Opens the file anew on each call, so a test reads what the form has written and not an
    // earlier state.
    TIniFile ini() { return TIniFile(ProgramFile(QStringLiteral("Sys_Setup.ini"))); }
    // Fills the form as a person does and presses 保存.
    static void Fill(TF_ic& form, bool on, int kind, int port, const QString& password)
    {
        // click() toggles, so it is used only when the state differs; unlike setChecked it also
        // emits clicked, as a person's press does.
        if (form.CheckBox1->isChecked() != on) form.CheckBox1->click();
        form.ComboBox1->setCurrentIndex(kind);
        form.ComboBox2->setCurrentIndex(port);
        Retype(form.Edit1, password);
    }
    // IC_MM holds the password scrambled; it is turned back here so that tests compare plain text.
    std::string serverPassword() { return UncrypStr(QString::fromStdString(value("select IC_MM from Sys_Setup")), CardPasswordKey()).toStdString(); }
};

TEST_F(CardSettings, SavedSettingsReachTheServerAndThisWorkstationAndOpenAgain)
{
    {
        // These two reader keys are written before the form opens, in a block that ends the file
        // object, and are looked for again after saving.
        TIniFile file(ProgramFile(QStringLiteral("Sys_Setup.ini")));
        file.WriteInteger("IC", "ICDriver", 1);
        file.WriteString("IC", "ICReader", "card.json");
    }
    TF_ic form;
    form.show();
    // The note follows the kind chosen: 6 digits for the first entry, 12 for the second.
    EXPECT_EQ(form.Label5->text(), QStringLiteral("原始密码为：ffffff，长度必须是6位。"));
    Fill(form, true, 1, 3, QStringLiteral("A1B2C3D4E5F6"));
    EXPECT_EQ(form.Label5->text(), QStringLiteral("原始密码为：ffffffffffff，长度必须是12位。"));
    EXPECT_EQ(form.Edit1->echoMode(), QLineEdit::Password);
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("保存完成！"));
    form.Button1->click();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();

    // A ticked box is stored as -1, followed by the list positions of kind and port: 1 and 3.
    EXPECT_EQ(value("select IC || '|' || IC_LX || '|' || IC_DK from Sys_Setup"), "-1|1|3");
    EXPECT_EQ(serverPassword(), "A1B2C3D4E5F6");
    const TCardReaderSettings local = ReadCardReaderSettings();
    EXPECT_TRUE(local.ICzt);
    EXPECT_EQ(local.IClx, 1);
    EXPECT_EQ(local.ICdk, 3);
    EXPECT_EQ(UncrypStr(local.ICPWD, CardPasswordKey()), QStringLiteral("A1B2C3D4E5F6"));
    // The password is kept scrambled only, and the reader keys of the section stay.
    EXPECT_FALSE(local.ICPWD.contains(QStringLiteral("A1B2C3")));
    EXPECT_EQ(local.ICDriver, TCardDriver::Simulated);
    EXPECT_EQ(local.ICReader, QStringLiteral("card.json"));

    // A second form reads the stored values while it is constructed; position 3 of the ports shows
    // as USB.
    TF_ic again;
    EXPECT_TRUE(again.CheckBox1->isChecked());
    EXPECT_EQ(again.ComboBox1->currentText(), QStringLiteral("M1卡"));
    EXPECT_EQ(again.ComboBox2->currentText(), QStringLiteral("USB"));
    EXPECT_EQ(again.Edit1->text(), QStringLiteral("A1B2C3D4E5F6"));
    EXPECT_EQ(again.Label5->text(), QStringLiteral("原始密码为：ffffffffffff，长度必须是12位。"));
}

// refusal is the message expected instead of the success notice; kind is the position in
// ComboBox1, 0 for 4442 and 1 for M1.
struct PasswordCase {
    const char* what;
    bool on;
    int kind;
    const char* password;
    const char* refusal; // nullptr: saved
};

class CardPasswords : public CardSettings, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(CardPasswords, FollowTheLengthOfTheCardKindChosenWhenSaving)
{
    const PasswordCase& c = GetParam();
    TF_ic form;
    form.show();
    // The kind switched after typing: only the note changes, the rule is the kind's at saving.
    Fill(form, c.on, 1 - c.kind, 0, QString::fromLatin1(c.password));
    // With kind 0 the password was typed while 1 was chosen, and the other way round. A form that
    // kept the length from typing time would ask for 12 digits where 6 are right.
    form.ComboBox1->setCurrentIndex(c.kind);
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("系统信息"), c.refusal ? QString::fromUtf8(c.refusal) : QStringLiteral("保存完成！"));
    form.Button1->click();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
    if (c.refusal) {
        // A refusal comes before anything is written: neither the server nor the file gets a
        // value, and the focus goes back to the password.
        EXPECT_EQ(form.focusWidget(), form.Edit1);
        EXPECT_EQ(value("select coalesce(IC_MM, '') from Sys_Setup"), "");
        EXPECT_FALSE(ini().ValueExists("IC", "ICzt"));
        return;
    }
    const QString stored = ini().ReadString("IC", "ICPWD");
    // An empty password is stored as empty text and not scrambled, so it is not put through
    // UncrypStr. Blanks at the ends are dropped before the length is checked: ' 123456 ' counts as
    // 6 and is stored as 123456.
    EXPECT_EQ(stored.isEmpty() ? QString() : UncrypStr(stored, CardPasswordKey()), QString::fromLatin1(c.password).trimmed());
}

// The length and the ban on an empty password hold only while reading is on: abc is saved with
// reading off.
INSTANTIATE_TEST_SUITE_P(
    Cases, CardPasswords,
    ::testing::Values(PasswordCase{"six digits for a 4442 card", true, 0, "ffffff", nullptr},
                      PasswordCase{"five digits for a 4442 card", true, 0, "fffff", "IC卡密码必须是6位，请重新输入！"},
                      PasswordCase{"six digits for an M1 card", true, 1, "ffffff", "IC卡密码必须是12位，请重新输入！"},
                      PasswordCase{"twelve digits for an M1 card", true, 1, "ffffffffffff", nullptr},
                      PasswordCase{"twelve digits for a 4442 card", true, 0, "ffffffffffff", "IC卡密码必须是6位，请重新输入！"},
                      PasswordCase{"blanks around six digits", true, 0, " 123456 ", nullptr},
                      PasswordCase{"no password with reading on", true, 0, "", "IC卡密码不能为空，请重新输入！"},
                      PasswordCase{"no password with reading off", false, 1, "", nullptr},
                      PasswordCase{"any password with reading off", false, 1, "abc", nullptr}),
    testing_support::NamedBy<&PasswordCase::what>());

TEST_F(CardSettings, AnEmptyPasswordIsStoredEmptySoThatCardsAreReadWithTheFactoryCode)
{
    TF_ic form;
    Fill(form, false, 0, 1, QString());
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("保存完成！"));
    form.Button1->click();
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(ini().ReadString("IC", "ICPWD").isEmpty());
    // The copy that other workstations take from the server reads as no password, not as a scrambled
    // empty text that no card would accept.
    EXPECT_EQ(value("select IC_MM from Sys_Setup"), "");
    // Empty text stands for the factory code, three bytes of ff.
    EXPECT_EQ(CardPasswordBytes(QString::fromStdString(value("select IC_MM from Sys_Setup"))), QByteArray::fromHex("ffffff"));
}

TEST_F(CardSettings, ARefusedServerUpdateStillSavesOnThisWorkstationAndSaysSo)
{
    // The trigger makes the server turn down each update of Sys_Setup, while the ini file can
    // still be written.
    sql("create trigger keep_setup before update on Sys_Setup begin select raise(abort, '参数不能修改'); end");
    TF_ic form;
    Fill(form, true, 0, 2, QStringLiteral("123456"));
    TScriptedUiHandler ui;
    // The server's own text comes first, then the notice about what was saved where.
    ui.expectMessageContaining(QString(), QStringLiteral("参数不能修改"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("IC卡设置只保存在本机，服务器上的设置没有更新，其它电脑仍使用原来的设置！"));
    form.Button1->click();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
    const TCardReaderSettings local = ReadCardReaderSettings();
    EXPECT_TRUE(local.ICzt);
    EXPECT_EQ(local.ICdk, 2);
    EXPECT_EQ(UncrypStr(local.ICPWD, CardPasswordKey()), QStringLiteral("123456"));
    EXPECT_EQ(value("select coalesce(IC, 0) from Sys_Setup"), "0");
}

TEST_F(CardSettings, AnUnreadableStoredPasswordOpensAnEmptyBox)
{
    // A damaged value must not keep the form from opening, since the form is where a new password
    // is set.
    TIniFile(ProgramFile(QStringLiteral("Sys_Setup.ini"))).WriteString("IC", "ICPWD", "not hexadecimal");
    TF_ic form;
    EXPECT_TRUE(form.Edit1->text().isEmpty());
}

} // namespace
