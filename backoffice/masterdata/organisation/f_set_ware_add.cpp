/*
 * Asks for one warehouse name and saves it as a new entry or as a rename. The caller sets T_ZT,
 * and for a rename Ware_Name_Old, before showing the dialog, and reads Edit1 after it was
 * accepted. Save trims and checks the name, calls the server, and on success brings the global
 * Ware_Name into line before it accepts.
 */
#include "backoffice/masterdata/organisation/f_set_ware_add.h"

#include "common/core/public_globals.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TF_Set_Ware_Add* F_Set_Ware_Add = nullptr;

TF_Set_Ware_Add::TF_Set_Ware_Add(QWidget* parent) : QDialog(parent)
{
    F_Set_Ware_Add = this;
    setObjectName(QStringLiteral("F_Set_Ware_Add"));
    setWindowTitle(QStringLiteral("仓库设置"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(50);
    Button1 = NewButton(this, QStringLiteral("保存"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("仓库名称："), Edit1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({Button1, Button2}));
    setMinimumWidth(320);

    connect(Button1, &QPushButton::clicked, this, &TF_Set_Ware_Add::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    (new TKeyMap(this))->onEnter(Edit1, Button1);
}

TF_Set_Ware_Add::~TF_Set_Ware_Add()
{
    if (F_Set_Ware_Add == this) F_Set_Ware_Add = nullptr;
}

// A name of spaces alone counts as empty and is refused before the server is called.
void TF_Set_Ware_Add::Save()
{
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) {
        InfoBox(QStringLiteral("仓库名称不能为空！"));
        Edit1->setFocus();
        return;
    }
    // The server goes first: if it refuses, Ware_Name stays untouched and the dialog remains open
    // for another try.
    if (!CallServer([&](TServerMethods1Client& server, QString& message) {
            return server.Update_Ware(Client_Database, message, name, Ware_Name_Old, T_ZT);
        }))
        return;
    // A rename is followed only if the old name was in the list, so the operator does not gain a
    // warehouse by it. With A and B listed, renaming A to C leaves B and C; the new name goes to
    // the end.
    if (T_ZT == 2 && name != Ware_Name_Old && Ware_Name.contains(Ware_Name_Old)) {
        Ware_Name.removeAll(Ware_Name_Old);
        Ware_Name.append(name);
    } else if (T_ZT == 1 && !Ware_Name.contains(name)) {
        Ware_Name.append(name);
    }
    accept();
}
