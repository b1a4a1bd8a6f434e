/*
 * Reads document packets, checks the operator and posts a document so that a repeated upload is
 * not booked twice. postDocument wraps a piece of work in one write and turns its errors into
 * refusals. postOnce builds on it: inside that write it looks up the stored key, then either
 * answers from the earlier posting or does the work and records key, answer and fingerprint.
 * KeptDocumentKey serves postings that record their key themselves, and needs its calls in order:
 * construction, refuseOtherPackets, the posting, keepFingerprint.
 */
#include "server/methods/document_checks.h"

#include "engine/packet/packet_codec.h"
#include "engine/posting/document_bookkeeping.h"
#include "engine/posting/packet_rows.h"
#include "server/rpc/method_call.h"
#include "server/store/account_sets.h"
#include "server/store/database.h"

#include <exception>

namespace server::methods {

using engine::posting::PacketRows;
using engine::posting::Query;

namespace {
// Counted in bytes of the key as the client sent it, before the client id and method name are put
// in front.
constexpr std::size_t kMaxKeyLength = 64;

// The posting statements a connection prepared for one call, finalized when the call ends with it.
struct StatementsReleased {
    engine::posting::SqliteConnection& conn;
    ~StatementsReleased() { conn.releaseStatements(); }
};

// For a look-up that reads each of its statements to the end: only a failure midway can leave one
// standing. Releasing them all on every call would reset each statement the pooled connection ever
// prepared for postings, on every repeated upload's sale.
struct StatementsReleasedOnFailure {
    engine::posting::SqliteConnection& conn;
    // Compared with the count at the end, so that a look-up made while another exception is
    // already unwinding is not taken for a failed one: 1 before and 1 after releases nothing.
    const int failuresBefore = std::uncaught_exceptions();
    ~StatementsReleasedOnFailure()
    {
        if (std::uncaught_exceptions() > failuresBefore) conn.releaseStatements();
    }
};
} // namespace

void requireOperator(engine::posting::Connection& db, const std::string& operatorName, const std::string& clientId,
                     const RightPosition* right)
{
    if (operatorName.empty()) throw rpc::Refusal(1, "单据没有操作员，不能保存！");
    Query& login = db.query("select 1 from LoginRecord where U_Name = ? and AppID = ? limit 1");
    login.bind(1, operatorName).bind(2, clientId);
    const bool loggedIn = login.step();
    // Ends the read before the refusal can be thrown, so the statement is not left standing.
    login.run();
    if (!loggedIn) throw rpc::Refusal(1, "操作员[" + operatorName + "]没有在本程序登录，不能保存单据！");
    // Without a right the login is enough. admin skips the rights string only, having passed the
    // login check above.
    if (!right || operatorName == "admin") return;
    // A column name cannot be a bound parameter, so module becomes part of the SQL text and must
    // be a constant of the code, never a value from a packet.
    Query& rights = db.query(std::string("select coalesce(") + right->module + ", '') from Users where U_Name = ?");
    rights.bind(1, operatorName);
    const std::string granted = rights.step() ? rights.text(0) : std::string();
    rights.run();
    // Position 3 reads index 2: "101" holds the right, "100" and the shorter "10" do not. A user
    // without a row has an empty string and is refused.
    const std::size_t at = static_cast<std::size_t>(right->position - 1);
    // A right is given by its "1" alone, as the programs check it.
    if (at >= granted.size() || granted[at] != '1')
        throw rpc::Refusal(1, "操作员[" + operatorName + "]没有" + right->caption + "的权限！");
}

std::string documentKey(const engine::Packet& header)
{
    std::string key = PacketRows(header).text(0, "Doc_Key");
    if (key.size() > kMaxKeyLength) throw rpc::Refusal(1, "单据标识太长，不能保存！");
    return key;
}

void requireOneRow(const engine::Packet& header)
{
    if (header.rows.empty()) throw rpc::Refusal(1, "单据表头为空，不能保存！");
}

std::vector<engine::posting::MovementLine> movementLines(const engine::Packet& packet)
{
    PacketRows rows(packet);
    std::vector<engine::posting::MovementLine> out;
    out.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        engine::posting::MovementLine line;
        line.productId = rows.text(r, "P_ID");
        line.unit = rows.text(r, "T_P_Unit");
        line.barcode = rows.text(r, "T_P_Tm");
        line.batch = rows.text(r, "Useful_Life");
        line.note = rows.text(r, "bz");
        line.price = rows.number(r, "dj");
        line.discount = rows.number(r, "dzl", 1);
        line.quantity = rows.number(r, "sl");
        out.push_back(std::move(line));
    }
    return out;
}

// Built from movementLines so that both forms read the same packet fields. The braces fill
// TempLine by position, with quantity before price, so their order must follow that struct.
std::vector<engine::posting::TempLine> tempLines(const engine::Packet& packet)
{
    std::vector<engine::posting::TempLine> out;
    for (const auto& m : movementLines(packet))
        out.push_back({m.productId, m.unit, m.barcode, m.batch, m.note, m.quantity, m.price, m.discount});
    return out;
}

engine::posting::TempHeader tempHeader(const engine::Packet& packet)
{
    requireOneRow(packet);
    PacketRows h(packet);
    engine::posting::TempHeader out;
    out.partnerId = h.text(0, "Ghs_id");
    out.partnerName = h.text(0, "Ghs_Name");
    out.date = h.text(0, "rq");
    out.warehouse = h.text(0, "ckmc");
    out.receivingWarehouse = h.text(0, "W_Name1");
    out.handler = h.text(0, "ygmc");
    out.settlement = h.text(0, "fkfs");
    out.note = h.text(0, "bz");
    out.operatorName = h.text(0, "U_name");
    out.chainId = h.text(0, "Chain_ID");
    out.sourceId = h.text(0, "DD_ID");
    out.kind = static_cast<int>(h.integer(0, "zt"));
    out.oldId = h.text(0, "old_id");
    out.docKey = documentKey(packet);
    return out;
}

// PostingDbError becomes DbError first, so that the outer catch gives it the same result as a
// DbError from write() itself. Both inner throws must pass out through write(), because that is
// how it learns that the work failed and has to be undone.
void postDocument(rpc::MethodCall& c, const std::function<void(engine::posting::Connection&)>& work,
                  int databaseErrorResult)
{
    try {
        c.accountSet()->write([&](store::Database& db) {
            StatementsReleased release{db.posting()};
            try {
                work(release.conn);
            } catch (const engine::posting::PostingRefused& e) {
                throw rpc::Refusal(1, e.what());
            } catch (const engine::posting::PostingDbError& e) {
                throw store::DbError(e.what());
            }
        });
    } catch (const store::DbError& e) {
        throw rpc::Refusal(databaseErrorResult, e.what());
    }
}

namespace {

// A fingerprint of what a posting was sent: field names and types and the rows, FNV-1a over their
// encoding, so that it stays the same across runs and builds. Of a text field `rq` (a document's date
// and the clock time of its save) only the date counts.
std::string packetsFingerprint(const std::vector<const engine::Packet*>& packets)
{
    // The result is stored and compared with later uploads. Changing the start value, the
    // multiplier or the order of mixing would make an unchanged repeat look different and be
    // refused.
    std::uint64_t h = 1469598103934665603ULL;
    auto mix = [&](std::string_view bytes) {
        // Unsigned, so that a byte above 127 is not sign-extended into the upper bits of h.
        for (unsigned char b : bytes) {
            h ^= b;
            h *= 1099511628211ULL;
        }
        h ^= 0xFF; // a separator, so that moving bytes between pieces changes the result
        h *= 1099511628211ULL;
    };
    for (const engine::Packet* p : packets) {
        const int date = p->fieldIndex("rq");
        for (const engine::FieldDef& f : p->fields) {
            mix(f.name);
            mix(std::string(1, static_cast<char>(f.type)));
        }
        if (date < 0 || p->fields[static_cast<std::size_t>(date)].type != engine::FieldType::String) {
            mix(engine::encodeRows(*p));
            continue;
        }
        // Works on a copy, so the caller's packet keeps its clock time. "2024-05-01 10:20:30" is
        // cut to "2024-05-01"; a row whose value holds no text is left alone.
        engine::Packet dated = *p;
        for (engine::Row& row : dated.rows)
            if (auto* text = std::get_if<std::string>(&row[static_cast<std::size_t>(date)]); text && text->size() > 10) text->resize(10);
        mix(engine::encodeRows(dated));
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

constexpr const char* kOtherPacketsText = "该单据已经保存过，这次发送的内容与保存的不同，不能再保存！请关闭窗口后查询核对。";

struct EarlierPosting {
    std::string answer, fingerprint;
};

std::optional<EarlierPosting> earlierPosting(engine::posting::Connection& db, const std::string& storedKey)
{
    Query& q = db.query("select Doc_ID, coalesce(Packet_Hash, '') from PostedDocumentKey where Doc_Key = ?");
    q.bind(1, storedKey);
    std::optional<EarlierPosting> found;
    if (q.step()) found = EarlierPosting{q.text(0), q.text(1)};
    q.run();
    return found;
}

} // namespace

// With client "A1", method "Save" and key "k7", the caller's key becomes "A1/k7" and storedKey_
// "Save/A1/k7". The posting must be given the rewritten key, or keepFingerprint finds no row. An
// empty key leaves storedKey_ empty, which turns the other two methods into no-ops.
KeptDocumentKey::KeptDocumentKey(const rpc::MethodCall& c, std::string& key, const std::vector<const engine::Packet*>& packets)
{
    if (key.empty()) return;
    key = c.clientId() + "/" + key;
    storedKey_ = std::string(c.spec().name) + "/" + key; // as the posting's bookkeeping stores it: by the method's name
    fingerprint_ = packetsFingerprint(packets);
}

void KeptDocumentKey::refuseOtherPackets(engine::posting::Connection& db) const
{
    if (storedKey_.empty()) return;
    const auto earlier = earlierPosting(db, storedKey_);
    // A key recorded without a fingerprint has nothing to compare with and passes, as does an
    // identical repeat; answering the repeat is then left to the posting.
    if (earlier && !earlier->fingerprint.empty() && earlier->fingerprint != fingerprint_)
        throw engine::posting::PostingRefused(kOtherPacketsText);
}

void KeptDocumentKey::keepFingerprint(engine::posting::Connection& db) const
{
    if (storedKey_.empty()) return;
    // Fills an empty fingerprint only, so a repeat cannot replace the first one. Run before the
    // posting has recorded its key, it would match no row and keep nothing.
    Query& q = db.query("update PostedDocumentKey set Packet_Hash = ? where Doc_Key = ? and coalesce(Packet_Hash, '') = ''");
    q.bind(1, fingerprint_).bind(2, storedKey_);
    q.run();
}

std::string postOnce(rpc::MethodCall& c, const char* method, const engine::Packet& keyed,
                     const std::vector<const engine::Packet*>& packets,
                     const std::function<std::string(engine::posting::Connection&)>& work)
{
    const std::string key = documentKey(keyed);
    std::string answer;
    if (key.empty()) {
        postDocument(c, [&](engine::posting::Connection& db) { answer = work(db); });
        return answer;
    }
    // Kept per calling program too: another program's key never answers for this one's document.
    const std::string storedKey = std::string(method) + "/" + c.clientId() + "/" + key;
    // Computed ahead of postDocument, so that hashing large packets does not lengthen the write.
    const std::string fingerprint = packetsFingerprint(packets);
    postDocument(c, [&](engine::posting::Connection& db) {
        if (const auto earlier = earlierPosting(db, storedKey)) {
            if (earlier->fingerprint != fingerprint)
                throw engine::posting::PostingRefused(kOtherPacketsText);
            answer = earlier->answer;
            return;
        }
        // The work and the key row belong to one write: if either fails, neither stays, and the
        // same key can be sent again.
        answer = work(db);
        const auto at = engine::posting::PostingTime::now();
        Query& q = db.query("insert into PostedDocumentKey (Doc_Key, Method, Doc_ID, Posted_At, Packet_Hash) values (?, ?, ?, ?, ?)");
        q.bindAll(storedKey, std::string(method), answer, at.dateTime, fingerprint);
        q.run();
    });
    return answer;
}

std::optional<std::string> numberPostedEarlier(rpc::MethodCall& c, const std::string& key, const std::string& method,
                                               const std::string& operatorName)
{
    if (key.empty()) return std::nullopt;
    auto db = c.accountSet()->connect();
    // Declared after db so that it is destroyed first, while the connection it refers to still
    // exists. A refusal by requireOperator also counts as a failure here.
    StatementsReleasedOnFailure release{db->posting()};
    requireOperator(release.conn, operatorName, c.clientId());
    auto number = engine::posting::postedNumberForKey(release.conn, key, method);
    if (number) c.accountSet()->waitForFlushedCommits(); // the first call may still wait for its flush
    return number;
}

} // namespace server::methods
