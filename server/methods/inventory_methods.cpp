// The stock documents: Save_KcBs (loss), Save_KcBy (overflow), Save_KcDb (transfer, posted by its
// screen or passed by the audit), Update_KbSp (bundle), Update_CfSp (split) and Update_Stock_Yk (the
// relocation of a whole warehouse). The temporary transfer goes through Save_Temp_Dj with kind 78.
#include "engine/posting/packet_rows.h"
#include "engine/posting/stock_documents.h"
#include "server/methods/document_checks.h"
#include "server/methods/method_helpers.h"

#include <cstddef>

namespace server::methods {

namespace {

using engine::posting::PacketRows;

// Turns the packets of a call into headers and lines and posts them as stock documents. Each
// handler reads its packets and builds a KeptDocumentKey before it enters postDocument; the
// callback there checks the operator's right, refuses other packets under the same key, posts, and
// keeps the fingerprint last. A refusal thrown on the way leaves the handler before it sets its
// reply. An audited transfer takes one more step: its lines are matched to those stored in
// TempSheet and take over their stored values before posting.
const RightPosition kTransferRight{"U_Kc", 1, "增加调拨单"};
const RightPosition kLossRight{"U_Kc", 2, "增加报损单"};
const RightPosition kOverflowRight{"U_Kc", 3, "增加报溢单"};
const RightPosition kSplitRight{"U_Kc", 9, "拆分商品"};
const RightPosition kBundleRight{"U_Kc", 10, "捆绑商品"};
const RightPosition kRelocationRight{"U_Kc", 17, "商品移库"};
// Required in place of kTransferRight when the line packet has the audit layout, so the right to
// add transfers alone does not let an operator audit one.
const RightPosition kTransferAuditRight{"U_Kc", 19, "调拨审核"};

// Shared by loss, overflow and transfer. oldId matters to the audit, which refuses an empty one
// and uses it to find the stored lines.
engine::posting::StockDocumentHeader stockDocumentHeader(const engine::Packet& packet)
{
    // Must come before the reads below, which all take row 0.
    requireOneRow(packet);
    PacketRows h(packet);
    engine::posting::StockDocumentHeader out;
    out.date = h.text(0, "rq");
    out.warehouse = h.text(0, "ckmc");
    out.receivingWarehouse = h.text(0, "ckmc1");
    out.handler = h.text(0, "ygmc");
    out.note = h.text(0, "bz");
    out.operatorName = h.text(0, "U_name");
    out.chainId = h.text(0, "Chain_ID");
    out.oldId = h.text(0, "old_id");
    out.docKey = documentKey(packet);
    return out;
}

// The audit's lines name the barcode p_tm and carry no batch; they may name their stored line (Auto_ID).
bool isAuditLayout(const engine::Packet& lines) { return PacketRows(lines).has("p_tm") && !PacketRows(lines).has("T_P_Tm"); }

// What the temporary transfer stored on one of its lines.
struct StoredTransferLine {
    // Matched against the Auto_ID an audit line may name; it also sets the order in which unnamed
    // lines are handed out.
    long long autoId = 0;
    std::string productId, unit, barcode, batch;
    double price = 0, discount = 1;
    // Set once an audit line has taken this one, so that two audit lines of the same product
    // cannot both claim it.
    bool used = false;
};

// Reads the lines in Auto_ID order, which storedLineOf relies on for its "next unused" choice.
// Lines with quantity 0 are left out, so an audit line cannot match them. A null price becomes 0
// and a null discount factor 1.
std::vector<StoredTransferLine> storedTransferLines(engine::posting::Connection& db, const std::string& oldId)
{
    std::vector<StoredTransferLine> stored;
    auto& q = db.query("select Auto_ID, P_ID, coalesce(T_P_Unit, ''), coalesce(T_P_Tm, ''), coalesce(Useful_Life, ''), "
                       "coalesce(dj, 0), coalesce(dzl, 1) from TempSheet where id = ? and sl <> 0 order by Auto_ID");
    q.bind(1, oldId);
    while (q.step()) stored.push_back({q.integer(0), q.text(1), q.text(2), q.text(3), q.text(4), q.real(5), q.real(6)});
    return stored;
}

// An audit line that names its stored line (Auto_ID) is that line; one that does not is the next
// unused stored line of its product with the unit and barcode it names.
StoredTransferLine* storedLineOf(std::vector<StoredTransferLine>& stored, const engine::posting::MovementLine& line, long long autoId)
{
    for (StoredTransferLine& s : stored) {
        if (s.used || !engine::equalsIgnoreCase(s.productId, line.productId)) continue;
        // A named line is matched by id and product only; unit and barcode are not compared. If
        // the id belongs to another product or is already used, the search ends in null instead of
        // falling back to a similar line.
        if (autoId > 0) {
            if (s.autoId == autoId) return &s;
            continue;
        }
        if (!line.unit.empty() && !engine::equalsIgnoreCase(s.unit, line.unit)) continue;
        if (!line.barcode.empty() && !engine::equalsIgnoreCase(s.barcode, line.barcode)) continue;
        return &s;
    }
    // Null makes takeStoredLines refuse the whole audit.
    return nullptr;
}

// Audited lines are the temporary transfer's own lines, the auditor having changed at most their
// quantities: each keeps the unit, barcode, batch and price stored with it.
void takeStoredLines(engine::posting::Connection& db, const std::string& oldId, const engine::Packet& packet,
                     std::vector<engine::posting::MovementLine>& lines)
{
    std::vector<StoredTransferLine> stored = storedTransferLines(db, oldId);
    PacketRows rows(packet);
    // The same index r serves both lists, so lines must hold one entry per packet row, in packet
    // order.
    for (std::size_t r = 0; r < lines.size(); ++r) {
        auto& line = lines[r];
        StoredTransferLine* s = storedLineOf(stored, line, rows.integer(r, "Auto_ID"));
        if (!s) throw rpc::Refusal(1, "调拨单[" + oldId + "]中没有商品[" + line.productId + "]的这一行，不能审核！");
        // Marks the entry in the local list only; TempSheet is not changed here.
        s->used = true;
        line.unit = s->unit;
        line.barcode = s->barcode;
        line.batch = s->batch;
        line.price = s->price;
        line.discount = s->discount;
    }
}

// An unknown operator and one with a null Chain_ID both give an empty string.
std::string operatorChain(engine::posting::Connection& db, const std::string& operatorName)
{
    auto& q = db.query("select coalesce(Chain_ID, '') from Users where U_Name = ?");
    q.bind(1, operatorName);
    std::string chain = q.step() ? q.text(0) : std::string();
    q.run();
    return chain;
}

void addLossOrOverflow(rpc::Dispatcher& d, const char* method, engine::posting::StockChangeKind kind, const RightPosition& right)
{
    // right is captured by reference and used on later calls, so callers must pass an object that
    // outlives the handler, as the constants above do.
    d.add(method, [kind, &right](rpc::MethodCall& c) {
        const engine::Packet headerPacket = c.packet("v2"), linePacket = c.packet("v1");
        auto header = stockDocumentHeader(headerPacket);
        const auto lines = movementLines(linePacket);
        const KeptDocumentKey key(c, header.docKey, {&linePacket, &headerPacket});
        // Declared outside the callback because the reply needs it after postDocument has
        // returned.
        std::string number;
        postDocument(c, [&](engine::posting::Connection& db) {
            requireOperator(db, header.operatorName, c.clientId(), &right);
            key.refuseOtherPackets(db);
            number = engine::posting::postLossOrOverflow(db, kind, header, lines, engine::posting::PostingTime::now()).number;
            key.keepFingerprint(db);
        });
        c.setText("djid", number);
        c.setMessage("");
        return ok();
    });
}

engine::posting::AssemblyHeader assemblyHeader(const engine::Packet& packet)
{
    requireOneRow(packet);
    PacketRows h(packet);
    engine::posting::AssemblyHeader out;
    out.date = h.text(0, "rq");
    out.warehouse = h.text(0, "ckmc");
    out.operatorName = h.text(0, "U_name");
    out.chainId = h.text(0, "Chain_ID");
    out.targetId = h.text(0, "p_id");
    out.targetUnit = h.text(0, "T_P_Unit");
    out.count = h.number(0, "sl");
    // Any nonzero value counts as yes.
    out.saveRelation = h.integer(0, "Save_zt") != 0;
    out.docKey = documentKey(packet);
    return out;
}

std::vector<engine::posting::AssemblyPart> assemblyParts(const engine::Packet& packet)
{
    PacketRows rows(packet);
    std::vector<engine::posting::AssemblyPart> out;
    // Filled by position: product, quantity, warehouse. Each part names its own warehouse, apart
    // from the one in the header.
    for (std::size_t r = 0; r < rows.size(); ++r) out.push_back({rows.text(r, "P_ID"), rows.number(r, "sl"), rows.text(r, "ckmc")});
    return out;
}

void addAssembly(rpc::Dispatcher& d, const char* method, engine::posting::AssemblyKind kind, const RightPosition& right)
{
    // Same lifetime rule for right as in addLossOrOverflow. No document number is returned here.
    d.add(method, [kind, &right](rpc::MethodCall& c) {
        const engine::Packet headerPacket = c.packet("v2"), partPacket = c.packet("v1");
        auto header = assemblyHeader(headerPacket);
        const auto parts = assemblyParts(partPacket);
        const KeptDocumentKey key(c, header.docKey, {&partPacket, &headerPacket});
        postDocument(c, [&](engine::posting::Connection& db) {
            requireOperator(db, header.operatorName, c.clientId(), &right);
            key.refuseOtherPackets(db);
            engine::posting::postAssembly(db, kind, header, parts, engine::posting::PostingTime::now());
            key.keepFingerprint(db);
        });
        c.setMessage("");
        return ok();
    });
}

} // namespace

void registerInventoryMethods(rpc::Dispatcher& d)
{
    addLossOrOverflow(d, "Save_KcBs", engine::posting::StockChangeKind::Loss, kLossRight);
    addLossOrOverflow(d, "Save_KcBy", engine::posting::StockChangeKind::Overflow, kOverflowRight);
    addAssembly(d, "Update_KbSp", engine::posting::AssemblyKind::Bundle, kBundleRight);
    addAssembly(d, "Update_CfSp", engine::posting::AssemblyKind::Split, kSplitRight);

    d.add("Save_KcDb", [](rpc::MethodCall& c) {
        const engine::Packet linePacket = c.packet("v1"), headerPacket = c.packet("v2");
        auto header = stockDocumentHeader(headerPacket);
        const KeptDocumentKey key(c, header.docKey, {&linePacket, &headerPacket});
        auto lines = movementLines(linePacket);
        // The columns of the line packet alone decide between audit and screen; this one flag then
        // picks the barcode source, the right and the poster.
        const bool audit = isAuditLayout(linePacket);
        if (audit) {
            PacketRows rows(linePacket);
            // Has to happen before takeStoredLines, which compares the barcode to find the stored
            // line and then overwrites it with the stored one.
            for (std::size_t r = 0; r < lines.size(); ++r) lines[r].barcode = rows.text(r, "p_tm");
        }
        std::string number;
        postDocument(c, [&](engine::posting::Connection& db) {
            requireOperator(db, header.operatorName, c.clientId(), audit ? &kTransferAuditRight : &kTransferRight);
            if (audit) {
                if (header.oldId.empty()) throw rpc::Refusal(1, "没有选择要审核的调拨单！");
                // Reads through the posting's own connection, and before postTransfer, so that
                // what is posted carries the stored unit, barcode, batch, price and discount; the
                // quantity stays as the auditor sent it.
                takeStoredLines(db, header.oldId, linePacket, lines);
            }
            key.refuseOtherPackets(db);
            number = engine::posting::postTransfer(db, header, lines,
                                                   audit ? engine::posting::TransferPoster::Audit : engine::posting::TransferPoster::Screen,
                                                   engine::posting::PostingTime::now())
                         .number;
            key.keepFingerprint(db);
        });
        c.setText("djid", number);
        c.setMessage("");
        return ok();
    });

    d.add("Update_Stock_Yk", [](rpc::MethodCall& c) {
        const engine::Packet& packet = c.packet("v1");
        requireOneRow(packet);
        PacketRows p(packet);
        engine::posting::RelocationHeader header{p.text(0, "W_Name1"), p.text(0, "W_Name2"), p.text(0, "jbr"),
                                                 p.text(0, "bz"), p.text(0, "U_Name"), {}, documentKey(packet)};
        const KeptDocumentKey key(c, header.docKey, {&packet});
        postDocument(c, [&](engine::posting::Connection& db) {
            requireOperator(db, header.operatorName, c.clientId(), &kRelocationRight);
            // The chain comes from the operator's row in Users, not from the packet as in the
            // other documents, so it can only be filled once the callback has a connection. The
            // header is therefore not const.
            header.chainId = operatorChain(db, header.operatorName);
            key.refuseOtherPackets(db);
            engine::posting::relocateWarehouse(db, header, engine::posting::PostingTime::now());
            key.keepFingerprint(db);
        });
        c.setMessage("");
        return ok();
    });
}

} // namespace server::methods
