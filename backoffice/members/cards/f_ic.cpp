/*
 * Edits the card-reader settings and saves them in two places, the Sys_Setup table and this
 * workstation's ini file. The constructor builds the widgets and ends by filling them from the
 * current settings. Save checks the password, scrambles it once and passes the same stored form to
 * both places. The positions in the two drop-down boxes are themselves the saved numbers for card
 * kind and port.
 */
#include "backoffice/members/cards/f_ic.h"

#include "common/card/read_ic.h"
#include "common/core/scrambler.h"
#include "common/core/sql_text.h"
#include "common/net/server_gateway.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_ic* F_ic = nullptr;

namespace {

const QString kCardSection = QStringLiteral("IC");

// Counted in characters: 12 for an M1 card, 6 for any other kind number.
int CardPasswordLength(int cardKind) { return cardKind == int(CardKind::M1) ? 12 : 6; }

QComboBox* CardCombo(QWidget* parent, const char* name, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    return combo;
}

// The password as this workstation keeps it, readable again; empty when it is empty or unreadable.
QString UnscrambledCardPassword(const QString& stored)
{
    if (stored.isEmpty()) return {};
    // Stored text that cannot be converted back raises EConvertError. Catching it here lets the
    // dialog open with an empty password box, so that a new password can be entered.
    try {
        return UncrypStr(stored, CardPasswordKey());
    } catch (const EConvertError&) {
        return {};
    }
}

bool WriteLocalCardSettings(bool readingOn, int cardKind, int port, const QString& scrambled)
{
    // The reader driver and name keys of the section stay as they are.
    TIniFile ini(ProgramFile(QStringLiteral("Sys_Setup.ini")));
    // With auto-save off, the four values are gathered first and written to the file together by
    // UpdateFile, whose result is returned.
    ini.setAutoSave(false);
    ini.WriteBool(kCardSection, QStringLiteral("ICzt"), readingOn);
    ini.WriteInteger(kCardSection, QStringLiteral("IClx"), cardKind);
    ini.WriteInteger(kCardSection, QStringLiteral("ICdk"), port);
    ini.WriteString(kCardSection, QStringLiteral("ICPWD"), scrambled);
    return ini.UpdateFile();
}

} // namespace

QString CardPasswordRefusal(bool readingOn, int cardKind, const QString& password)
{
    // This test comes first so that card reading can be switched off without a password.
    if (!readingOn) return {};
    if (password.isEmpty()) return QStringLiteral("IC卡密码不能为空，请重新输入！");
    // For example, 6 characters pass for kind 0 but are refused for kind 1, with a message that
    // names 12.
    if (password.size() != CardPasswordLength(cardKind))
        return QStringLiteral("IC卡密码必须是%1位，请重新输入！").arg(CardPasswordLength(cardKind));
    return {};
}

QString CardSettingsSql(bool readingOn, int cardKind, int port, const QString& scrambled)
{
    // There is no where clause, so the statement relies on Sys_Setup holding a single row. The
    // flag is written as -1 or 0. All four values go in through one arg() call, so a percent sign
    // in the scrambled password cannot be taken for a placeholder.
    return QStringLiteral("update Sys_Setup set IC=%1, IC_LX=%2, IC_DK=%3, IC_MM=%4")
        .arg(readingOn ? QStringLiteral("-1") : QStringLiteral("0"), SqlNumber(cardKind), SqlNumber(port), QuotedStr(scrambled));
}

QString StoredCardPassword(const QString& password)
{
    // An empty password skips the scrambling, and UnscrambledCardPassword likewise returns empty
    // for empty, so the two remain each other's inverse.
    return password.isEmpty() ? QString() : EncrypStr(password, CardPasswordKey());
}

TF_ic::TF_ic(QWidget* parent) : QDialog(parent)
{
    F_ic = this;
    setObjectName(QStringLiteral("F_ic"));
    setWindowTitle(QStringLiteral("会员IC卡设置"));
    auto* group = new QGroupBox(QStringLiteral("IC卡设置"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    CheckBox1 = Named(new QCheckBox(QStringLiteral("启用IC卡"), group), "CheckBox1");
    // The item's position is what gets saved and what is compared with CardKind::M1, so inserting
    // or reordering items would change the meaning of settings already stored.
    ComboBox1 = CardCombo(group, "ComboBox1", {QStringLiteral("4442卡"), QStringLiteral("M1卡")});
    // Saved by position too: COM1 is 0 and USB is 3.
    ComboBox2 = CardCombo(group, "ComboBox2", {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("USB")});
    auto* models = new QLabel(QStringLiteral("4442读卡器的型号是：明华RD-EB；M1读卡器的型号是KRF-35。读卡快捷键为：F12"), group);
    models->setWordWrap(true);
    Edit1 = Named(new QLineEdit(group), "Edit1");
    Edit1->setEchoMode(QLineEdit::Password);
    Label5 = Named(new QLabel(group), "Label5");
    Button1 = NewButton(this, QStringLiteral("保存"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");

    auto* grid = new QGridLayout(group);
    grid->addWidget(CheckBox1, 0, 0, 1, 2);
    auto* kind = new QLabel(QStringLiteral("选择IC卡类型："), group);
    kind->setBuddy(ComboBox1);
    grid->addWidget(kind, 1, 0);
    grid->addWidget(ComboBox1, 1, 1);
    auto* port = new QLabel(QStringLiteral("读卡器端口："), group);
    port->setBuddy(ComboBox2);
    grid->addWidget(port, 2, 0);
    grid->addWidget(ComboBox2, 2, 1);
    grid->addWidget(models, 3, 0, 1, 2);
    auto* password = new QLabel(QStringLiteral("IC卡密码："), group);
    password->setBuddy(Edit1);
    grid->addWidget(password, 4, 0);
    grid->addWidget(Edit1, 4, 1);
    grid->addWidget(Label5, 5, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(ButtonRow({Button1, Button2}));
    layout->addStretch();

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TF_ic::ShowPasswordNote);
    connect(Button1, &QPushButton::clicked, this, &TF_ic::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    keys_ = new TKeyMap(this);
    // Comes last because it fills widgets that have to exist by then.
    ShowSettings();
}

TF_ic::~TF_ic()
{
    if (F_ic == this) F_ic = nullptr;
}

void TF_ic::ShowSettings()
{
    const TCardReaderSettings settings = ReadCardReaderSettings();
    CheckBox1->setChecked(settings.ICzt);
    // A saved number outside the list falls back to the first item; a port of 7, for instance,
    // shows COM1. The port box below is guarded in the same way.
    ComboBox1->setCurrentIndex(settings.IClx >= 0 && settings.IClx < ComboBox1->count() ? settings.IClx : 0);
    ComboBox2->setCurrentIndex(settings.ICdk >= 0 && settings.ICdk < ComboBox2->count() ? settings.ICdk : 0);
    Edit1->setText(UnscrambledCardPassword(settings.ICPWD));
    // The note opens on the 4442 card's rule, as the kind box's first choice.
    Label5->setText(QStringLiteral("原始密码为：ffffff，长度必须是6位。"));
    // Selecting M1 above may already have set the right note through the box's signal, but the
    // line before has just overwritten it, so it is set again.
    if (ComboBox1->currentIndex() == int(CardKind::M1)) ShowPasswordNote();
}

void TF_ic::ShowPasswordNote()
{
    Label5->setText(ComboBox1->currentIndex() == int(CardKind::M1) ? QStringLiteral("原始密码为：ffffffffffff，长度必须是12位。")
                                                                    : QStringLiteral("原始密码为：ffffff，长度必须是6位。"));
}

void TF_ic::Save()
{
    const bool on = CheckBox1->isChecked();
    const int kind = ComboBox1->currentIndex();
    const int port = ComboBox2->currentIndex();
    // Blanks around the password are dropped before the length check and are not stored.
    const QString password = Edit1->text().trimmed();
    const QString refusal = CardPasswordRefusal(on, kind, password);
    if (!refusal.isEmpty()) {
        InfoBox(refusal);
        Edit1->setFocus();
        return;
    }
    const QString stored = StoredCardPassword(password);
    // The result is kept rather than acted on at once, because the local file is written in either
    // case and only the closing message differs.
    const bool onServer = Exec_SQL(CardSettingsSql(on, kind, port, stored));
    // This workstation uses the settings at once, whether or not the server took them.
    WriteLocalCardSettings(on, kind, port, stored);
    InfoBox(onServer ? QStringLiteral("保存完成！")
                     : QStringLiteral("IC卡设置只保存在本机，服务器上的设置没有更新，其它电脑仍使用原来的设置！"));
}

void TF_ic::Embed(QWidget* page, const std::function<void()>& close)
{
    // Qt::Widget replaces the dialog's window flags and makes it a plain child of the page.
    // setParent() also hides the widget, which is why show() is called at the end.
    setParent(page, Qt::Widget);
    // This button is wired to reject(), which would only hide the embedded part and leave the
    // surrounding page open.
    Button2->hide();
    keys_->on(Qt::Key_Escape, close);
    move(0, 0);
    show();
}
