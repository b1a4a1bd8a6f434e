/*
 * Edits one product's opening quantity and cost in a dialog and sends them to the server as a
 * one-row packet. The constructor fills the edits from the product's current row; each change then
 * passes through OpeningEditNumber to refresh the total. Save reads the same two edits, has
 * Get_Yxq supply the expiry text, builds the row with OpeningStockPacket and closes the dialog
 * only when the server call succeeds. The product data set is held by reference, so it must
 * outlive the dialog and stay on the same row.
 */
#include "backoffice/stocktake/f_partbeginadd.h"

#include "backoffice/core/parameters.h"
#include "common/core/public_globals.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/net/server_methods_client.h"
#include "common/stock/f_yxq.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "engine/posting/stocktake_packets.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

TF_PartBeginAdd* F_PartBeginAdd = nullptr;

namespace {

QString OpeningFigure(double value, int decimals) { return QString::number(value, 'f', decimals); }

double OpeningEditNumber(const QLineEdit* edit, bool& ok)
{
    const double value = edit->text().trimmed().toDouble(&ok);
    ok = ok && std::isfinite(value);
    return value;
}

} // namespace

// The values are positional and must follow openingStockFields; cost comes before quantity, and
// both are doubles, so a swap would compile unnoticed. User and branch come from the globals
// U_Name and Chain_ID.
engine::Packet OpeningStockPacket(const QString& warehouse, const QString& productId, double cost, double quantity,
                                  const QString& unit, const QString& barcode, const QString& expiry)
{
    const auto text = [](const QString& s) { return engine::Value(s.toStdString()); };
    engine::Packet p;
    p.fields = engine::posting::openingStockFields();
    p.rows.push_back({text(warehouse), text(productId), cost, quantity, text(U_Name), text(unit), text(barcode), text(Chain_ID), text(expiry)});
    return p;
}

TF_PartBeginAdd::TF_PartBeginAdd(TClientDataSet& product, const QString& warehouse, QWidget* parent)
    : QDialog(parent), product_(product), warehouse_(warehouse)
{
    F_PartBeginAdd = this;
    setObjectName(QStringLiteral("F_PartBeginAdd"));
    setWindowTitle(QStringLiteral("期初库存录入"));
    const double quantity = product.FieldByName(QStringLiteral("Part_SL")).AsFloat();
    const double cost = product.FieldByName(QStringLiteral("Part_CB")).AsFloat();
    // Save parses these texts rather than the data set's values, so what is shown is what is
    // stored: a quantity of 1.23456 appears as 1.235 and is saved as 1.235 even if untouched.
    AdvEdit1 = Named(new QLineEdit(OpeningFigure(quantity, 3), this), "AdvEdit1");
    AdvEdit2 = Named(new QLineEdit(OpeningFigure(cost, htxsw), this), "AdvEdit2");
    AdvEdit3 = Named(new QLineEdit(OpeningFigure(quantity * cost, 2), this), "AdvEdit3");
    AdvEdit3->setReadOnly(true);
    Button1 = NewButton(this, QStringLiteral("保存"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("期初数量："), AdvEdit1);
    form->addRow(QStringLiteral("成本价格："), AdvEdit2);
    form->addRow(QStringLiteral("库存总值："), AdvEdit3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({Button1, Button2}));
    for (QLineEdit* edit : {AdvEdit1, AdvEdit2}) connect(edit, &QLineEdit::textChanged, this, &TF_PartBeginAdd::ShowTotal);
    connect(Button1, &QPushButton::clicked, this, &TF_PartBeginAdd::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    keys->onEnter(AdvEdit3, [this] { Button1->setFocus(); });
}

TF_PartBeginAdd::~TF_PartBeginAdd()
{
    if (F_PartBeginAdd == this) F_PartBeginAdd = nullptr;
}

void TF_PartBeginAdd::ShowTotal()
{
    bool quantityOk = false, costOk = false;
    const double total = OpeningEditNumber(AdvEdit1, quantityOk) * OpeningEditNumber(AdvEdit2, costOk);
    // One unreadable factor blanks the total, so no stale product stays beside a half-typed
    // number.
    AdvEdit3->setText(quantityOk && costOk ? OpeningFigure(total, 2) : QString());
}

void TF_PartBeginAdd::Save()
{
    bool quantityOk = false, costOk = false;
    const double quantity = OpeningEditNumber(AdvEdit1, quantityOk), cost = OpeningEditNumber(AdvEdit2, costOk);
    if (!quantityOk || !costOk) {
        InfoBox(quantityOk ? QStringLiteral("成本价格必须是数字！") : QStringLiteral("期初数量必须是数字！"));
        (quantityOk ? AdvEdit2 : AdvEdit1)->setFocus();
        return;
    }
    QString expiry;
    // False ends the save with nothing sent and the dialog still open.
    if (!Get_Yxq(product_, expiry)) return;
    const auto field = [&](const char* name) { return product_.FieldByName(QString::fromLatin1(name)).AsString(); };
    const OleVariant packet = OleVariant::ofPacket(
        OpeningStockPacket(warehouse_, field("P_ID"), cost, quantity, field("P_Unit"), field("P_Tm"), expiry));
    if (CallServer([&](TServerMethods1Client& server, QString& message) { return server.Spxx_Qcjz(Client_Database, message, packet); }))
        accept();
}
