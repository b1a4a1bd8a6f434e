#include "pos/local/sale_upload.h"

#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/messages.h"
#include "engine/posting/till_sale_packets.h"
#include "engine/posting/till_returns.h"
#include "engine/posting/till_sale_posting.h"
#include "engine/pricing/line_price.h"
#include "pos/checkout/till_sale_save.h"
#include "pos/dm.h"
#include "pos/local/data_download.h"
#include "pos/local/local_database.h"
#include "pos/local/local_schema.h"
#include "pos/sale/sale_lines.h"
#include "pos/till_globals.h"
#include "server/store/database.h"

#include <QPlainTextEdit>
#include <QProgressBar>

#include <map>
#include <unordered_map>
#include <vector>

using engine::Money;

namespace {

constexpr int kServerNumberStep = 64; // the schema position of PJ_CK.Server_ID
constexpr int kUploadNoteStep = 66;   // the schema position of PJ_CK.Upload_Note
const QString kKeyPrefix = QString::fromLatin1(engine::posting::kTillSaleMethod) + QLatin1Char('/');

// The positions of a packet's fields by name (without regard to case), found once for all its rows.
class TFieldPositions {
public:
    explicit TFieldPositions(const engine::Packet& packet)
    {
        for (std::size_t i = 0; i < packet.fields.size(); ++i) positions_.emplace(Lower(packet.fields[i].name), static_cast<int>(i));
    }
    int of(const char* name) const
    {
        const auto found = positions_.find(Lower(name));
        return found == positions_.end() ? -1 : found->second;
    }

private:
    static std::string Lower(std::string name)
    {
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        return name;
    }
    std::unordered_map<std::string, int> positions_; // the first field of each name
};

// The cells of one result row by column name.
class TRowReader {
public:
    TRowReader(const engine::Packet& packet, std::size_t row, const TFieldPositions* positions = nullptr)
        : packet_(packet), row_(row), positions_(positions)
    {
    }
    const engine::Value& cell(const char* name) const
    {
        static const engine::Value none;
        const int at = positions_ ? positions_->of(name) : packet_.fieldIndex(name);
        return at < 0 || row_ >= packet_.rows.size() ? none : packet_.rows[row_][static_cast<std::size_t>(at)];
    }
    std::string text(const char* name) const
    {
        const engine::Value& v = cell(name);
        if (auto* s = std::get_if<std::string>(&v)) return *s;
        if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
        if (auto* d = std::get_if<double>(&v)) return Money::fromDouble(*d).toString(4);
        if (auto* m = std::get_if<Money>(&v)) return m->toString(4);
        return {};
    }
    double number(const char* name, double fallback = 0) const
    {
        const engine::Value& v = cell(name);
        if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
        if (auto* d = std::get_if<double>(&v)) return *d;
        if (auto* m = std::get_if<Money>(&v)) return m->toDouble();
        if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
        if (auto* s = std::get_if<std::string>(&v)) return s->empty() ? fallback : std::atof(s->c_str());
        return fallback;
    }
    bool flag(const char* name) const { return number(name) != 0; } // -1 and 1 alike
    Money money(const char* name) const { return Money::fromDouble(number(name)); }

private:
    const engine::Packet& packet_;
    std::size_t row_;
    const TFieldPositions* positions_;
};

QString Q(const std::string& text) { return QString::fromStdString(text); }

engine::Packet LocalRows(const QString& sql) { return DM->Local.Query(sql); }
// A read the upload makes for every sale: prepared once, its values bound.
engine::Packet LocalRows(const QString& sql, const QStringList& values) { return DM->Local.QueryBound(sql, values); }

// The local operator's id by name (empty when the file has none).
std::string LocalOperatorId(const std::string& name)
{
    try {
        const engine::Packet row = LocalRows(QStringLiteral("select id from Users where u_name=?"), {Q(name)});
        return row.rows.empty() ? std::string() : TRowReader(row, 0).text("id");
    } catch (const std::exception&) {
        return {};
    }
}

// The local operators' ids by name, read once an upload.
class TLocalOperatorIds {
public:
    const std::string& of(const std::string& name)
    {
        auto found = ids_.find(name);
        if (found == ids_.end()) found = ids_.emplace(name, LocalOperatorId(name)).first;
        return found->second;
    }

private:
    std::map<std::string, std::string> ids_;
};

engine::Packet HeaderPacket(const TRowReader& sale, const QString& key, const std::string& operatorId)
{
    auto s = [](const std::string& text) { return engine::Value(text); };
    auto m = [&sale](const char* field) { return engine::Value(sale.money(field)); };
    auto f = [&sale](const char* field) { return engine::Value(sale.money(field).toDouble()); };
    const std::string memberId = sale.text("C_id");
    engine::Packet p;
    p.fields = engine::posting::tillSaleHeaderFields();
    p.fields.push_back({"Upload_User", engine::FieldType::String, 50});
    p.fields.push_back({"POS_ID", engine::FieldType::String, 50}); // the number on the sale's receipt
    p.rows.push_back({s(memberId.empty() ? sale.text("InvoiceNO") : memberId), s(sale.text("C_Name")), s(sale.text("Date_Time")),
                      s(sale.text("W_Name")), s(sale.text("Personnel_Name")), s(sale.text("U_Name")), s(sale.text("Chain_ID")),
                      s(operatorId), f("FK_xj"), f("FK_Czk"), f("FK_Xyk"), f("FK_Djq"), m("FK_JF"), m("YH_je"),
                      std::int64_t{0}, s(sale.text("Settlement")), std::int64_t{0}, m("YS_je"), m("SS_je"), engine::Value(Money()),
                      s(std::string()), false, engine::Value(Money()), s(std::string()), s(std::string()), m("FK_Zfb"), m("FK_Wx"),
                      m("FK_Qt1"), m("FK_Qt2"), s(sale.text("ZfbWx_ID")), s(key.toStdString()), s(U_Name.toStdString()),
                      s(sale.text("id"))});
    return p;
}

// The remark of a line taken back from an earlier offline sale ("原单:" + its local number) names that
// sale by the number the server gave it once it went up, so that the server counts the return
// against the sale it holds.
std::string UploadedReturnSource(const std::string& remark)
{
    const auto source = engine::posting::returnSourceOf(";" + remark);
    if (!source) return remark;
    const engine::Packet uploaded = LocalRows(QStringLiteral("select Server_ID from pj_ck where POSXS_ZT=1 and id=?"), {Q(*source)});
    const std::string number = uploaded.rows.empty() ? std::string() : TRowReader(uploaded, 0).text("Server_ID");
    return number.empty() ? remark : engine::posting::returnSourceRemark(number);
}

// The sale's lines from its stock movements, with the product's main unit and points fields.
engine::Packet LinePacket(const std::string& saleId)
{
    const engine::Packet moves = LocalRows(
        QStringLiteral("select s.P_ID, p.P_Name, s.T_P_Unit, p.P_Unit, p.P_Type, s.Dj, s.dzl, s.Sl, s.bz, p.P_jf, p.P_jf_zt, s.sptj, "
                       "s.T_P_Tm, p.Kc_SP, s.Useful_Life from StockChange s left join PartBasic p on p.P_ID = s.P_ID where s.id=? "
                       "order by s.Auto_ID"),
        {Q(saleId)});
    static const std::vector<engine::FieldDef> kLineFields = [] {
        TClientDataSet lines;
        CreateLineTable(lines);
        return lines.data().fields;
    }();
    static const TFieldPositions kLinePositions(engine::Packet{kLineFields, {}});
    engine::Packet p;
    p.fields = kLineFields;
    const TFieldPositions moveFields(moves);
    for (std::size_t r = 0; r < moves.rows.size(); ++r) {
        const TRowReader line(moves, r, &moveFields);
        // The movement's note is the line's status and its remark: "赠送;…".
        const std::string note = line.text("bz");
        const std::size_t cut = note.find(';');
        const Money price = line.money("Dj");
        const double rate = line.number("dzl", 1);
        const double quantity = line.number("Sl");
        const Money unitPrice = engine::pricing::tillSalePrice(price, rate);
        engine::Row row(p.fields.size());
        auto set = [&](const char* field, engine::Value v) {
            const int at = kLinePositions.of(field);
            if (at >= 0) row[static_cast<std::size_t>(at)] = std::move(v);
        };
        set("P_id", line.text("P_ID"));
        set("p_name", line.text("P_Name"));
        set("T_P_Unit", line.text("T_P_Unit"));
        set("P_Unit", line.text("P_Unit"));
        set("P_Type", line.text("P_Type"));
        set("T_P_Tm", line.text("T_P_Tm"));
        set("Useful_Life", line.text("Useful_Life"));
        set("dj", price);
        set("DZL", rate);
        set("sl", quantity);
        set("zhj", unitPrice);
        set("zje", engine::pricing::tillLineAmount(unitPrice, quantity));
        set("bz", note.substr(0, cut));
        set("spbz", cut == std::string::npos ? std::string() : UploadedReturnSource(note.substr(cut + 1)));
        set("sptj", line.flag("sptj"));
        set("kc_sp", static_cast<std::int64_t>(line.number("Kc_SP")));
        set("p_jf", static_cast<std::int64_t>(line.number("P_jf")));
        set("p_jf_zt", line.flag("P_jf_zt"));
        for (const char* zero : {"P_RetailPrice", "P_Member_Price", "P_A_RetailPrice", "P_A_Member_Price"}) set(zero, Money());
        set("Part_SL", 0.0);
        set("Part_Class_jf", std::int64_t{0});
        set("Jcxf", std::int64_t{0});
        p.rows.push_back(std::move(row));
    }
    return p;
}

// Save_HyXs on the held connection, without message boxes; false with the memo's reason. The
// connection is tested (and opened again) only when there is none or a call on it failed, not before
// every sale: the sale's key makes the second try post nothing twice.
bool PostUploadedSale(const TUploadPackets& packets, QString& number, QString& reason, QString& note)
{
    std::lock_guard lock(ServerLock());
    for (int attempt = 0;; ++attempt) {
        try {
            if ((!Server || attempt > 0) && !Test_Net()) {
                reason = QStringLiteral("连接服务器失败！");
                return false;
            }
            QString message;
            iRet = Server->Save_HyXs(Client_Database, message, number, OleVariant::ofPacket(packets.lines),
                                     OleVariant::ofPacket(packets.header));
            Result_Str = message;
            if (iRet != 0) {
                reason = QStringLiteral("服务器返回错误！") + message;
                return false;
            }
            note = message; // what the server found and booked all the same
            return true;
        } catch (const std::exception& e) {
            if (attempt > 0) {
                reason = QStringLiteral("连接服务器失败！") + QString::fromUtf8(e.what());
                return false;
            }
        }
    }
}

// The marks of posted sales are written without flushing the local file to the disk: a mark lost to a
// power cut leaves the sale pending, and the next upload is answered with its first number (the sale's
// key), so nothing is posted twice. The next sale's flush (synchronous=full) writes the marks down too.
// The upload writes nothing else, so the whole run goes unflushed.
class TUnflushedWrite {
public:
    explicit TUnflushedWrite(server::store::Database& db) : db_(db) { db_.exec("pragma synchronous=normal"); }
    ~TUnflushedWrite()
    {
        try {
            db_.exec("pragma synchronous=full");
        } catch (const std::exception&) {
            // The connection keeps its mode only until it closes; the next connection flushes again.
        }
    }
    TUnflushedWrite(const TUnflushedWrite&) = delete;
    TUnflushedWrite& operator=(const TUnflushedWrite&) = delete;

private:
    server::store::Database& db_;
};

void MarkUploaded(const std::string& localId, const QString& serverNumber, const QString& note)
{
    engine::posting::Query& mark = DM->Local.Rules().query("update pj_ck set POSXS_ZT=1, Server_ID=?, Upload_Note=? where id=?");
    mark.bindAll(serverNumber.toStdString(), note.toStdString(), localId);
    mark.run();
}

// Why the sale stays pending, kept with it for the lists (the upload window, the shift records). Like
// the mark it goes down unflushed: a reason lost to a power cut is written again by the next try.
void NotePending(const std::string& localId, const QString& reason)
{
    try {
        engine::posting::Query& note = DM->Local.Rules().query("update pj_ck set Upload_Note=? where id=? and POSXS_ZT=0");
        note.bindAll(reason.toStdString(), localId);
        note.run();
    } catch (const std::exception&) {
        // The memo shows the reason all the same.
    }
}

} // namespace

bool UploadLogin(QPlainTextEdit* memo)
{
    if (U_Name.isEmpty()) {
        AddMemoLine(memo, QStringLiteral("上传失败：请先登录操作员。"));
        return false;
    }
    try {
        std::lock_guard lock(ServerLock());
        if (!Test_Net()) throw EServerError(QStringLiteral("连接服务器失败！"));
        QString message;
        const int result = Server->czydl(Client_Database, message, U_Name, sGUID, kTillClientVersion);
        if (result == 0 || result == 5 || (result == 2 && SoftVer() <= 1)) return true;
        AddMemoLine(memo, QStringLiteral("上传失败：服务器拒绝了操作员登录。") + message);
    } catch (const std::exception& e) {
        AddMemoLine(memo, QStringLiteral("上传失败：") + QString::fromUtf8(e.what()));
    }
    return false;
}

qint64 PendingLocalSales()
{
    const engine::Packet count = LocalRows(QStringLiteral("select count(*) from pj_ck where POSXS_ZT=0"));
    return count.rows.empty() ? 0 : static_cast<qint64>(TRowReader(count, 0).number("count(*)"));
}

QString UploadKeyOf(const QString& localId)
{
    const engine::Packet key = LocalRows(QStringLiteral("select Doc_Key from PostedDocumentKey where Method=? and Doc_ID=?"),
                                         {QString::fromLatin1(engine::posting::kTillSaleMethod), localId});
    if (!key.rows.empty()) {
        const QString stored = Q(TRowReader(key, 0).text("Doc_Key"));
        if (stored.startsWith(kKeyPrefix)) return stored.mid(kKeyPrefix.size());
    }
    return QStringLiteral("upload-") + TillId() + QLatin1Char('-') + localId;
}

TUploadPackets UploadPacketsOf(const engine::Packet& saleRow, const QString& saleKey)
{
    const TRowReader sale(saleRow, 0);
    return {LinePacket(sale.text("id")), HeaderPacket(sale, saleKey, LocalOperatorId(sale.text("U_Name")))};
}

int UploadPendingSales(QPlainTextEdit* memo, QProgressBar* progress, const QString& onlyId)
{
    TCursorGuard cursor;
    EnsureUploadColumns();
    const QString which = onlyId.isEmpty() ? QString() : QStringLiteral(" and id=") + QuotedStr(onlyId);
    const engine::Packet pending = LocalRows(QStringLiteral("select * from pj_ck where POSXS_ZT=0") + which + QStringLiteral(" order by Date_Time, id"));
    if (!onlyId.isEmpty() && pending.rows.empty()) AddMemoLine(memo, QStringLiteral("单据[") + onlyId + QStringLiteral("]已经上传，不需要再上传！"));
    if (progress) {
        progress->setRange(0, std::max<int>(1, static_cast<int>(pending.rows.size())));
        progress->setValue(0);
    }
    int uploaded = 0;
    TLocalOperatorIds operatorIds;
    TUnflushedWrite unflushed(DM->Local.Db());
    const TFieldPositions saleFields(pending);
    for (std::size_t r = 0; r < pending.rows.size(); ++r) {
        const TRowReader sale(pending, r, &saleFields);
        const std::string id = sale.text("id");
        QString line;
        try {
            TUploadPackets packets;
            try {
                packets.header = HeaderPacket(sale, UploadKeyOf(Q(id)), operatorIds.of(sale.text("U_Name")));
            } catch (const std::exception& e) {
                throw std::runtime_error("上传失败，出错信息：" + std::string(e.what()));
            }
            try {
                packets.lines = LinePacket(id);
            } catch (const std::exception& e) {
                throw std::runtime_error("上传失败，出错明细单据[" + id + "]，出错信息：" + e.what());
            }
            QString number, reason, note;
            if (!PostUploadedSale(packets, number, reason, note)) throw std::runtime_error(reason.toStdString());
            try {
                MarkUploaded(id, number, note);
            } catch (const std::exception& e) {
                throw std::runtime_error("单据[" + id + "]已上传到服务器，但本地标记失败（下次上传时不会重复过账）：" +
                                         LocalDatabaseErrorText(e).toStdString());
            }
            line = QStringLiteral("上传数据成功！单据号：") + Q(id) + (note.isEmpty() ? QString() : QStringLiteral("，") + note);
            ++uploaded;
        } catch (const std::exception& e) {
            const QString reason = QString::fromUtf8(e.what());
            line = QStringLiteral("单据[") + Q(id) + QStringLiteral("]") + reason;
            NotePending(id, reason);
        }
        AddMemoLine(memo, line);
        if (progress) progress->setValue(static_cast<int>(r + 1));
    }
    return uploaded;
}

void Data_Upload(QPlainTextEdit* memo, QProgressBar* progress, const QString& onlyId)
{
    const bool offline = Net_zt == kNetOffline;
    if (!offline) {
        QString message;
        if (!DM->Local.Connected() && !DM->Local.Conn_ClientADO(message)) {
            ShowMessageBox({QStringLiteral("系统提示"), QStringLiteral("连接本地数据库失败！") + message, QMessageBox::Information});
            return;
        }
    } else if (!Open_Server_Data(memo)) {
        return;
    }
    struct CloseAfter {
        bool offline;
        ~CloseAfter() { if (offline) Close_Server_Data(); } // the till stays offline
    } closeAfter{offline};
    if (offline && !UploadLogin(memo)) return;
    try {
        UploadPendingSales(memo, progress, onlyId);
    } catch (const std::exception& e) {
        AddMemoLine(memo, LocalDatabaseErrorText(e));
    }
    AddMemoLine(memo, QStringLiteral("上传数据完成！"));
}

void EnsureUploadColumns()
{
    server::store::Database& db = DM->Local.Db();
    for (int position : {kServerNumberStep, kUploadNoteStep}) Update_Data(position, db);
}

QStringList PendingSaleLines()
{
    EnsureUploadColumns();
    const engine::Packet pending =
        LocalRows(QStringLiteral("select id, Date_Time, SS_je, Upload_Note from pj_ck where POSXS_ZT=0 order by Date_Time, id"));
    QStringList lines;
    if (pending.rows.empty()) return lines;
    lines << QStringLiteral("本地有%1笔销售数据等待上传：").arg(pending.rows.size());
    for (std::size_t r = 0; r < pending.rows.size(); ++r) {
        const TRowReader sale(pending, r);
        const QString reason = Q(sale.text("Upload_Note"));
        lines << QStringLiteral("单据[") + Q(sale.text("id")) + QStringLiteral("] ") + Q(sale.text("Date_Time")) + QStringLiteral(" 实收") +
                     Q(sale.money("SS_je").toString(2)) +
                     (reason.isEmpty() ? QStringLiteral("，还没有上传过") : QStringLiteral("，上次上传没有成功：") + reason);
    }
    return lines;
}

QStringList UploadLocalSale(const QString& localId)
{
    QPlainTextEdit memo; // the run's lines, shown to the cashier as one message
    Data_Upload(&memo, nullptr, localId);
    return memo.toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString TillSaleNumberLike(const QString& text)
{
    const QString like = QuotedStr(QLatin1Char('%') + text + QLatin1Char('%'));
    const bool offline = Net_zt == kNetOffline;
    if (offline) {
        try {
            EnsureUploadColumns(); // a file filled before the server's numbers were kept
        } catch (const std::exception&) {
            // The query itself reports a file that cannot be read.
        }
    }
    const QString other = offline ? QStringLiteral("Server_ID") : QStringLiteral("POS_ID");
    return QStringLiteral("(id like %1 or %2 like %1)").arg(like, other);
}
