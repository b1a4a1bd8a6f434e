/*
 * Asks for one item name and its remark and sends them to the server. The opener builds the dialog
 * with a kind, then sets o_mc, id and the two boxes before showing it, because the constructor
 * leaves them empty or 0. Save accepts the dialog only after the server call succeeds, so an
 * accepted result tells the opener to reload its list.
 */
#include "backoffice/finance/expenses/f_fy_sr.h"

#include "common/core/public_globals.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Fy_Sr* F_Fy_Sr = nullptr;

TF_Fy_Sr::TF_Fy_Sr(const QString& kind, QWidget* parent) : QDialog(parent), zt(kind)
{
    F_Fy_Sr = this;
    setObjectName(QStringLiteral("F_Fy_Sr"));
    // For the kind "费用" the title reads "费用设置" and the name label "费用名称：".
    setWindowTitle(kind + QStringLiteral("设置"));
    Edit1 = Named(new QLineEdit(this), "Edit1");
    Edit1->setMaxLength(50);
    Edit2 = Named(new QLineEdit(this), "Edit2");
    Edit2->setMaxLength(100);
    Label1 = Named(new QLabel(kind + QStringLiteral("名称："), this), "Label1");
    Label1->setBuddy(Edit1);
    auto* remark = new QLabel(QStringLiteral("备    注："), this);
    remark->setBuddy(Edit2);
    Button1 = NewButton(this, QStringLiteral("保存"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");
    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(remark, 1, 0);
    grid->addWidget(Edit2, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(ButtonRow({Button1, Button2}));
    connect(Button1, &QPushButton::clicked, this, &TF_Fy_Sr::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    keys->onEnter(Edit2, [this] { Button1->setFocus(); });
}

TF_Fy_Sr::~TF_Fy_Sr()
{
    // A newer dialog may have taken over the global pointer, so it is cleared only while it still
    // points to this one.
    if (F_Fy_Sr == this) F_Fy_Sr = nullptr;
}

void TF_Fy_Sr::Save()
{
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) {
        ShowMessageBox({QStringLiteral("系统信息"), zt + QStringLiteral("名称不能为空！"), QMessageBox::Information});
        Edit1->setFocus();
        return;
    }
    const QString remark = Edit2->text();
    const bool saved = CallServer([&](TServerMethods1Client& s, QString& message) {
        return s.Update_Money_FyZc_Mc(Client_Database, message, name, zt, remark, o_mc, id);
    });
    // A failed call leaves the dialog open with the typed text, ready for another try.
    if (saved) accept();
}
