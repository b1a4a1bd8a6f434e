/*
 * Turns the two packets of a sale held at the till into a TillHold and writes it to TempSheet as
 * one row per line. The packet reader picks fields by name and drops rows without a product. The
 * store step then checks every line, settles the number and inserts the rows. A reopened hold
 * keeps its number and loses its old rows first, so the delete and the inserts belong in the
 * caller's one transaction.
 */
#include "engine/posting/till_hold_posting.h"

#include "engine/common/money.h"
#include "engine/posting/document_codes.h"
#include "engine/posting/packet_rows.h"
#include "engine/posting/temp_sheet.h"

namespace engine::posting {

namespace {

// The kind of the rows stored under the number, -1 when there are none.
long long storedKindOfHold(Connection& db, const std::string& id)
{
    // One row is enough, because each row of a document repeats its kind.
    Query& q = db.query("select zt from TempSheet where id = ? limit 1");
    q.bind(1, id);
    const long long kind = q.step() ? q.integer(0) : -1;
    q.run();
    return kind;
}

// The number is looked up, not reserved: it counts as taken only once rows are inserted under it.
// Rows of any kind block a number, not just held sales.
std::string newHoldNumber(Connection& db, const PostingTime& at)
{
    std::string stamp;
    for (char c : at.dateTime)
        if (c >= '0' && c <= '9') stamp += c;
    const std::string base = "T-" + stamp;
    std::string number = base;
    // The suffix is added to the base each time, so a third hold in one second ends in "-3", not
    // "-2-3".
    for (int n = 2; storedKindOfHold(db, number) != -1; ++n) number = base + "-" + std::to_string(n);
    return number;
}

void insertHoldLine(Connection& db, const std::string& number, const TillHoldHeader& h, const TillHoldLine& l, const PostingTime& at)
{
    // The literals fill InvoiceNO to YFJE, so sixteen bound values come before them and five
    // after; a new column must move both lists together. Savezt 0 leaves the row open, where 1
    // marks a closed document.
    Query& q = db.query(
        "insert into TempSheet (id, P_ID, sl, bz, T_P_Unit, T_P_Tm, Useful_Life, sptj, Jcxf, dj, dzl, W_Name, Provide_id, Provide_Name, "
        "Zt, Date_Time, InvoiceNO, JhRQ, Settlement, Savezt, YFJE, Personnel_Name, Chain_ID, dj_bz, U_Name, Temp_DateTime) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', '', 0, 0, ?, ?, ?, ?, ?)");
    q.bindAll(number, l.productId, l.quantity, l.status + ";" + l.remark, l.unit, l.barcode, l.batch, l.specialPrice ? 1LL : 0LL, l.countedServiceLine,
              roundMoney(l.price), l.discount, h.warehouse, h.memberId, h.memberName, static_cast<long long>(kTillHoldKind), h.date,
              h.handler, h.chainId, h.note, h.operatorName, at.dateTime);
    q.run();
}

} // namespace

const std::vector<FieldDef>& tillHoldHeaderFields()
{
    static const std::vector<FieldDef> fields = {
        {"Ghs_id", FieldType::String, 20},   {"Ghs_Name", FieldType::String, 200}, {"rq", FieldType::String, 20},
        {"ckmc", FieldType::String, 50},     {"ygmc", FieldType::String, 50},      {"fkfs", FieldType::String, 50},
        {"bz", FieldType::String, 200},      {"U_name", FieldType::String, 20},    {"Chain_ID", FieldType::String, 20},
        {"u_id", FieldType::String, 20},     {"Print", FieldType::Boolean, 0},     {"DD_ID", FieldType::String, 20},
        {"zt", FieldType::Integer, 0},       {"old_id", FieldType::String, 20},    {"Doc_Key", FieldType::String, 64},
    };
    return fields;
}

// The stored kind is not taken from the header's zt: insertHoldLine writes kTillHoldKind whatever
// the packet says.
TillHold tillHoldFromPackets(const Packet& lines, const Packet& header)
{
    TillHold hold;
    PacketRows h(header);
    if (h.size() != 1) throw PostingRefused("挂单表头不正确，不能保存！");
    TillHoldHeader& out = hold.header;
    out.memberId = h.text(0, "Ghs_id");
    out.memberName = h.text(0, "Ghs_Name");
    out.date = h.text(0, "rq");
    out.warehouse = h.text(0, "ckmc");
    out.handler = h.text(0, "ygmc");
    out.settlement = h.text(0, "fkfs");
    out.note = h.text(0, "bz");
    out.operatorName = h.text(0, "U_name");
    out.chainId = h.text(0, "Chain_ID");
    out.oldId = h.text(0, "old_id");
    PacketRows rows(lines);
    hold.lines.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        TillHoldLine l;
        l.productId = rows.text(r, "P_id");
        // A screen table with only such rows gives a hold without lines, which storeTillHold
        // refuses.
        if (l.productId.empty()) continue;
        l.unit = rows.text(r, "T_P_Unit");
        l.barcode = rows.text(r, "T_P_Tm");
        l.batch = rows.text(r, "Useful_Life");
        l.status = rows.text(r, "bz");
        l.remark = rows.text(r, "spbz");
        l.quantity = rows.number(r, "sl");
        l.price = rows.number(r, "dj");
        l.discount = rows.number(r, "DZL", 1);
        l.specialPrice = rows.integer(r, "sptj") != 0;
        l.countedServiceLine = rows.integer(r, "Jcxf");
        hold.lines.push_back(std::move(l));
    }
    return hold;
}

std::string storeTillHold(Connection& db, const TillHold& hold, const PostingTime& at)
{
    if (hold.lines.empty()) throw PostingRefused("单据中没有商品，不能挂单！");
    if (hold.header.warehouse.empty()) throw PostingRefused("请选择销售仓库！");
    requireKnownWarehouse(db, hold.header.warehouse);
    // Every line is checked before the delete below, so a refused line leaves the earlier hold
    // untouched.
    for (const TillHoldLine& line : hold.lines) requireStorableLine(db, line.productId, line.quantity, line.price, line.discount);
    std::string number;
    if (!hold.header.oldId.empty()) {
        const long long kind = storedKindOfHold(db, hold.header.oldId);
        // A kind of -1 passes: when the old rows are already gone, the hold is still stored under
        // the old number.
        if (kind != -1 && kind != kTillHoldKind) throw PostingRefused("单据[" + hold.header.oldId + "]不是前台挂单，不能覆盖！");
        // All old rows go, not just matching ones; otherwise a hold cut from three lines to two
        // would keep a stale third.
        Query& old = db.query("delete from TempSheet where id = ?");
        old.bind(1, hold.header.oldId);
        old.run();
        number = hold.header.oldId;
    } else {
        number = newHoldNumber(db, at);
    }
    for (const TillHoldLine& line : hold.lines) insertHoldLine(db, number, hold.header, line, at);
    return number;
}

} // namespace engine::posting
