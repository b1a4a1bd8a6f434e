/*
 * Books opening stock from sheet rows, one batch at a time. ImportBatch looks up the batch's
 * products in one query, turns each usable row into a packet with OpeningStockPacket and sends
 * them through StoreOpeningRows, first together and then singly if the joint call is refused.
 * Results go back through each row's reason, which stays untouched when the row is stored.
 */
#include "backoffice/stocktake/f_qcjz_in.h"

#include "backoffice/masterdata/imports/excel_import_wizard.h"
#include "backoffice/stocktake/f_partbeginadd.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/net/server_methods_client.h"

#include <QComboBox>
#include <QHash>

TF_Qcjz_in* F_Qcjz_in = nullptr;

namespace {

const TColumnImportDialog::TImportKind& OpeningImportKind()
{
    static const TColumnImportDialog::TImportKind kind{
        "F_Qcjz_in", "导入期初商品数量", "选择导入仓库：",
        "请在Excel文件中准备好商品编码或条码、期初数量、期初成本三列，第一行为列标题，然后选择它们对应的字段。期初成本可以不选。",
        "期初数量对应字段：", "期初成本对应字段：", "请选择导入仓库！", "请选择期初数量对应字段！", false};
    return kind;
}

struct TOpeningProduct {
    QString id, unit, barcode;
};

// Sends the rows' packet; true when the server booked them all.
bool StoreOpeningRows(const engine::Packet& packet, QString& reason)
{
    const OleVariant data = OleVariant::ofPacket(packet);
    return StoreLogged(reason, [&](TServerMethods1Client& server, QString& message) { return server.Spxx_Qcjz(Client_Database, message, data); });
}

} // namespace

TF_Qcjz_in::TF_Qcjz_in(QWidget* parent) : TColumnImportDialog(OpeningImportKind(), parent)
{
    F_Qcjz_in = this;
    AdvComboBox_ck->addItems(Ware_Name);
    // Starts with no warehouse chosen, so the user has to pick one rather than import into the
    // first by accident.
    AdvComboBox_ck->setCurrentIndex(-1);
}

TF_Qcjz_in::~TF_Qcjz_in()
{
    if (F_Qcjz_in == this) F_Qcjz_in = nullptr;
}

void TF_Qcjz_in::ImportBatch(std::vector<TSheetRow>& rows)
{
    // The products by code, among the stock items in use; a barcode names no product here.
    QStringList codes;
    for (const TSheetRow& r : rows) codes << QuotedStr(r.code.trimmed());
    TClientDataSet found;
    QString message;
    int result = 0;
    if (!Select_SQL_From(QStringLiteral("select P_ID, P_Unit, P_Tm from PartBasic where P_StopUse = 0 and Kc_SP = 0 and P_ID in (") +
                             codes.join(QLatin1Char(',')) + QLatin1Char(')'),
                         found, message, result)) {
        // Without the product list no row can be checked, so the whole batch gets the same reason
        // and nothing is sent.
        for (TSheetRow& r : rows) r.reason = message.isEmpty() ? QStringLiteral("连接服务器失败！") : message;
        return;
    }
    // Keys are lower case, as is the lookup below, so "ab01" in the sheet finds a returned "AB01";
    // the packet carries the code as the table spells it.
    QHash<QString, TOpeningProduct> products;
    for (int row = 0; row < found.RecordCount(); ++row)
        products.insert(found.StringAt(row, 0).toLower(), {found.StringAt(row, 0), found.StringAt(row, 1), found.StringAt(row, 2)});

    const QString warehouse = AdvComboBox_ck->currentText();
    std::vector<std::pair<TSheetRow*, engine::Packet>> ready;
    for (TSheetRow& r : rows) {
        double quantity = 0, cost = 0;
        // ImportNumber receives the row's reason to fill in; a row it refuses is left out while
        // the others go on.
        if (!ImportNumber(r.quantity, quantity, r.reason) || !ImportNumber(r.cost, cost, r.reason)) continue;
        const auto product = products.constFind(r.code.trimmed().toLower());
        if (product == products.constEnd()) {
            r.reason = QStringLiteral("未找到该商品信息！");
            continue;
        }
        // The pointer into rows holds only while the vector isn't resized. The expiry is sent
        // empty. A code on two sheet rows gives two packet rows; they aren't merged here.
        ready.emplace_back(&r, OpeningStockPacket(warehouse, product->id, cost, quantity, product->unit, product->barcode, QString()));
    }
    if (ready.empty()) return;
    // The batch as one call; when the server refuses it, row by row, so that each row gets its reason.
    engine::Packet all;
    all.fields = ready.front().second.fields;
    for (const auto& [row, packet] : ready) all.rows.push_back(packet.rows.front());
    QString reason;
    if (StoreOpeningRows(all, reason)) return;
    // Each row is now its own call, so with five rows of which one is refused, the other four can
    // still be booked. This relies on a refused batch having booked none of its rows.
    for (auto& [row, packet] : ready) StoreOpeningRows(packet, row->reason);
}
