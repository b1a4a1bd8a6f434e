// The stocktake and the opening stock: Update_Kcpd_Temp (the draft count), Save_KcPd (the posting of
// a count as loss and overflow documents) and Spxx_Qcjz (opening stock, entered singly or imported).
#include "engine/posting/opening_stock.h"
#include "engine/posting/packet_rows.h"
#include "engine/posting/stocktake_posting.h"
#include "server/methods/document_checks.h"
#include "server/methods/method_helpers.h"

#include <cstddef>
#include <set>

namespace server::methods {

namespace {

using engine::posting::PacketRows;

const RightPosition kStocktakeRight{"U_Kc", 4, "库存盘点"};
const RightPosition kStocktakePostRight{"U_Kc", 5, "盘点时修正库存"};
const RightPosition kOpeningStockRight{"U_Setup", 20, "期初建账"};

// Turns each packet row into a count row, keeping those not yet counted, so a draft can hold a
// half-finished count. Order and number of rows stay as sent.
std::vector<engine::posting::StocktakeCountRow> stocktakeCountRows(const engine::Packet& packet)
{
    PacketRows rows(packet);
    std::vector<engine::posting::StocktakeCountRow> out;
    out.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        engine::posting::StocktakeCountRow c;
        c.productId = rows.text(r, "spid");
        c.name = rows.text(r, "spmc");
        c.unit = rows.text(r, "dw");
        c.className = rows.text(r, "lx");
        c.shortName = rows.text(r, "jm");
        c.barcode = rows.text(r, "tm");
        c.size = rows.text(r, "gg");
        c.model = rows.text(r, "xh");
        c.stock = rows.number(r, "kcsl");
        c.cost = rows.number(r, "dj");
        c.counted = rows.number(r, "pdsl");
        // Any nonzero zt marks the row as counted. The flag is carried separately from pdsl, so a
        // counted quantity of 0 stays distinct from a product nobody has counted yet.
        c.isCounted = rows.integer(r, "zt") != 0;
        out.push_back(std::move(c));
    }
    return out;
}

// Reads the shorter line form used for posting. Unlike the draft rows it carries no counted flag.
// The values are filled by position, and the last three are all numbers (kcsl, dj, pdsl), so
// swapping two of them would still compile and post wrong figures.
std::vector<engine::posting::StocktakeLine> stocktakeLines(const engine::Packet& packet)
{
    PacketRows rows(packet);
    std::vector<engine::posting::StocktakeLine> out;
    out.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        out.push_back({rows.text(r, "P_ID"), rows.text(r, "dw"), rows.number(r, "kcsl"), rows.number(r, "dj"), rows.number(r, "pdsl")});
    return out;
}

// Opening stock has no header packet: warehouse and operator are repeated on every row, so one
// import may span several warehouses and operators.
std::vector<engine::posting::OpeningStockEntry> openingStockEntries(const engine::Packet& packet)
{
    PacketRows rows(packet);
    std::vector<engine::posting::OpeningStockEntry> out;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        engine::posting::OpeningStockEntry e;
        e.warehouse = rows.text(r, "W_Name");
        e.productId = rows.text(r, "P_id");
        e.cost = rows.number(r, "Part_CB");
        e.quantity = rows.number(r, "Part_Sl");
        e.operatorName = rows.text(r, "u_name");
        e.unit = rows.text(r, "P_unit");
        e.barcode = rows.text(r, "P_tm");
        e.chainId = rows.text(r, "Chain_ID");
        e.expiry = rows.text(r, "Useful_Life");
        out.push_back(std::move(e));
    }
    return out;
}

} // namespace

// The three methods share one pattern: packets are read into plain structures first, then the
// right is checked and the work done inside one postDocument callback.
void registerStocktakeMethods(rpc::Dispatcher& d)
{
    d.add("Update_Kcpd_Temp", [](rpc::MethodCall& c) {
        const engine::Packet& header = c.packet("v2");
        requireOneRow(header);
        PacketRows h(header);
        // Filled by position, so the order of the reads matters. The draft and the posting share
        // this structure but name their fields differently: pd_id, w_name and Personnel_Name here
        // are old_id, ckmc and ygmc in Save_KcPd.
        const engine::posting::StocktakeHeader stocktake{h.text(0, "pd_id"), h.text(0, "rq"), h.text(0, "w_name"),
                                                         h.text(0, "Personnel_Name"), h.text(0, "U_name"), h.text(0, "Chain_ID")};
        const auto rows = stocktakeCountRows(c.packet("v1"));
        postDocument(c, [&](engine::posting::Connection& db) {
            requireOperator(db, stocktake.operatorName, c.clientId(), &kStocktakeRight);
            engine::posting::saveStocktakeDraft(db, stocktake, rows);
        });
        c.setMessage("");
        return ok();
    });

    d.add("Save_KcPd", [](rpc::MethodCall& c) {
        const engine::Packet& header = c.packet("v2");
        requireOneRow(header);
        PacketRows h(header);
        const engine::posting::StocktakeHeader stocktake{h.text(0, "old_id"), h.text(0, "rq"), h.text(0, "ckmc"),
                                                         h.text(0, "ygmc"), h.text(0, "U_name"), h.text(0, "Chain_ID")};
        const auto lines = stocktakeLines(c.packet("v1"));
        // Declared outside the callback because the answer needs it afterwards. It is assigned,
        // not appended to, so a callback that is run again simply replaces it, and an exception
        // from the posting leaves no number in the answer.
        std::string number;
        postDocument(c, [&](engine::posting::Connection& db) {
            // Posting asks for a different right from saving a draft, so an operator may be
            // allowed to count without being allowed to correct stock.
            requireOperator(db, stocktake.operatorName, c.clientId(), &kStocktakePostRight);
            number = engine::posting::postStocktake(db, stocktake, lines, engine::posting::PostingTime::now()).number;
        });
        c.setText("djid", number);
        c.setMessage("");
        return ok();
    });

    d.add("Spxx_Qcjz", [](rpc::MethodCall& c) {
        const auto entries = openingStockEntries(c.packet("v0"));
        postDocument(c, [&](engine::posting::Connection& db) {
            // Each distinct operator name is checked once, however many rows carry it: rows from
            // A, A and B cause two checks. The set lives inside the callback, so a repeated run
            // starts empty and checks the operators again.
            std::set<std::string> checked;
            for (const auto& e : entries)
                if (checked.insert(e.operatorName).second) requireOperator(db, e.operatorName, c.clientId(), &kOpeningStockRight);
            // Reached only after every operator named in the rows has passed the check, so one
            // refused name stops the whole import before any row is booked.
            engine::posting::bookOpeningStock(db, entries, {.requireExpiry = false}, engine::posting::PostingTime::now());
        });
        c.setMessage("");
        return ok();
    });
}

} // namespace server::methods
