/*
 * Offers one button that has the server upgrade the database named by Client_Database.
 * Button1Click makes the call through CallServer and reports success; the dialog stays open either
 * way, so the upgrade can be started again.
 */
#include "backoffice/tools/set_update_db.h"

#include "common/net/server_gateway.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TF_SET_UpdateDB* F_SET_UpdateDB = nullptr;

TF_SET_UpdateDB::TF_SET_UpdateDB(QWidget* parent) : QDialog(parent)
{
    F_SET_UpdateDB = this;
    setObjectName("F_SET_UpdateDB");
    setWindowTitle(QStringLiteral("升级数据库"));

    Label1 = new QLabel(QStringLiteral("提示：在程序的使用当中如果遇到缺少某个字段，\n"
                                       "\n"
                                       "或者其它的导常错误，可以使用该功能。在升级\n"
                                       "\n"
                                       "数据库时可能需要较长时间，请耐心等待。"),
                        this);
    Label1->setObjectName("Label1");
    Button1 = new QPushButton(QStringLiteral("开始升级数据库"), this);
    Button1->setObjectName("Button1");
    // Qt makes push buttons in a dialog auto-default, which would let Enter press this one. Turned
    // off, so a stray Enter doesn't start a long upgrade.
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TF_SET_UpdateDB::Button1Click);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addWidget(Label1);
    layout->addSpacing(12);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    // Keeps the window at the size its text and button need, so it can't be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    new TKeyMap(this); // Esc closes it
}

TF_SET_UpdateDB::~TF_SET_UpdateDB()
{
    if (F_SET_UpdateDB == this)
        F_SET_UpdateDB = nullptr;
}

void TF_SET_UpdateDB::Button1Click()
{
    const bool upgraded = CallServer(
        [](TServerMethods1Client& server, QString& message) { return server.Update_Data(Client_Database, message); });
    // Completion is reported only when the call returned true; this method adds no message of its
    // own for a failure.
    if (upgraded)
        InfoBox(QStringLiteral("升级数据库完成！"));
}
