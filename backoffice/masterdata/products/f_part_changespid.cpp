/*
 * Asks for a new code for one product and has the server make the change. ShowProduct must run
 * before saving, because the old code that is sent is read back from Label14, which nothing else
 * fills. Button1Click refuses an empty entry, calls the server and closes the dialog as accepted
 * only when that call succeeds. The typed text stays in Edit1 after closing, so NewCode() still
 * gives the caller the new code.
 */
#include "backoffice/masterdata/products/f_part_changespid.h"

#include "common/core/public_globals.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Part_ChangeSpid* F_Part_ChangeSpid = nullptr;

TF_Part_ChangeSpid::TF_Part_ChangeSpid(QWidget* parent) : QDialog(parent)
{
    F_Part_ChangeSpid = this;
    setObjectName("F_Part_ChangeSpid");
    setWindowTitle(QStringLiteral("更换商品编号"));
    const auto value = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        return label;
    };
    Label7 = value("Label7");
    Label8 = value("Label8");
    Label9 = value("Label9");
    Label10 = value("Label10");
    Label11 = value("Label11");
    Label12 = value("Label12");
    Label14 = value("Label14");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Button1 = NewButton(this, QStringLiteral("保存"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");

    auto* info = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* infoForm = new QFormLayout(info);
    infoForm->addRow(QStringLiteral("商品编号："), Label7);
    infoForm->addRow(QStringLiteral("商品名称："), Label8);
    infoForm->addRow(QStringLiteral("商品类型："), Label9);
    infoForm->addRow(QStringLiteral("商品单位："), Label10);
    infoForm->addRow(QStringLiteral("零售价格："), Label11);
    infoForm->addRow(QStringLiteral("生产厂商："), Label12);
    auto* change = new QGroupBox(QStringLiteral("更换编号"), this);
    auto* changeForm = new QFormLayout(change);
    changeForm->addRow(QStringLiteral("原始编号："), Label14);
    auto* note = new QLabel(QStringLiteral("输入新的商品编号，保存后数据库中所有原始的商品编号将会变为新的编号。"), change);
    note->setWordWrap(true);
    changeForm->addRow(note);
    changeForm->addRow(QStringLiteral("新的商品编号："), Edit1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(change);
    layout->addLayout(ButtonRow({Button1, Button2}));
    connect(Button1, &QPushButton::clicked, this, &TF_Part_ChangeSpid::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    // Enter in the code box is tied to the save button, so it takes the same path and checks as a
    // click.
    keys->onEnter(Edit1, Button1);
}

TF_Part_ChangeSpid::~TF_Part_ChangeSpid()
{
    // The global is cleared only if it still points here; a dialog constructed later has already
    // put its own address there, and that must survive.
    if (F_Part_ChangeSpid == this) F_Part_ChangeSpid = nullptr;
}

void TF_Part_ChangeSpid::ShowProduct(const QString& id, const QString& name, const QString& className, const QString& unit,
                                     const QString& retailPrice, const QString& maker)
{
    Label7->setText(id);
    Label8->setText(name);
    Label9->setText(className);
    Label10->setText(unit);
    Label11->setText(retailPrice);
    Label12->setText(maker);
    // The id is shown twice: Label7 is display only, while this label supplies the old code when
    // saving. Edit1 is left as it was, so a reused dialog keeps the earlier entry.
    Label14->setText(id);
}

// Trimming makes an entry of blanks count as empty, and " A01 " is sent as "A01".
QString TF_Part_ChangeSpid::NewCode() const { return Edit1->text().trimmed(); }

void TF_Part_ChangeSpid::Button1Click()
{
    if (NewCode().isEmpty()) {
        InfoBox(QStringLiteral("商品编码不能为空，请重新输入！"));
        Edit1->setFocus();
        return;
    }
    const QString from = Label14->text(), to = NewCode();
    const bool changed = CallServer(
        [&](TServerMethods1Client& server, QString& message) { return server.Update_ChangeSpid(Client_Database, message, from, to, U_Name); },
        TServerErrorText::Colon);
    // After a failed call the dialog stays open with the entry intact, so the user can correct it
    // or try again.
    if (changed) accept();
}
