#include "pos/sale/till_gifts.h"

#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/stock/f_select_yxq.h"
#include "common/ui/cursor_guard.h"
#include "engine/pricing/line_price.h"

#include <QHash>

#include <cmath>
#include <optional>

namespace {

const QString kGift = QStringLiteral("赠送");
const QString kSale = QStringLiteral("销售");

// The scheme's gift line of the product on the sale (1-based), 0 when there is none. A line the cashier
// made a gift by hand, or a counted-service use, carries a remark and is none of the schemes' gifts.
int GiftLineOf(TClientDataSet& lines, const QString& productId)
{
    for (lines.First(); !lines.Eof(); lines.Next())
        if (lines.FieldByName(QStringLiteral("bz")).AsString() == kGift && lines.FieldByName(QStringLiteral("spbz")).AsString().isEmpty() &&
            lines.FieldByName(QStringLiteral("P_id")).AsString().compare(productId, Qt::CaseInsensitive) == 0)
            return lines.RecNo();
    return 0;
}

void AppendGift(TClientDataSet& lines, TClientDataSet& gift, double quantity, const QString& batch)
{
    auto from = [&gift](const char* name) { return gift.FieldByName(QString::fromLatin1(name)); };
    auto to = [&lines](const char* name) { return lines.FieldByName(QString::fromLatin1(name)); };
    lines.Append();
    to("P_id").SetAsString(from("P_ID").AsString());
    to("p_name").SetAsString(from("P_Name").AsString());
    to("T_P_Unit").SetAsString(from("P_Unit").AsString());
    to("P_Unit").SetAsString(from("P_Unit").AsString());
    to("T_P_Tm").SetAsString(from("P_Tm").AsString());
    to("dj").SetAsMoney(from("P_RetailPrice").AsMoney());
    to("DZL").SetAsFloat(0);
    to("zhj").SetAsMoney(engine::Money());
    to("sl").SetAsFloat(quantity);
    to("zje").SetAsMoney(engine::Money());
    to("Part_SL").SetAsFloat(0);
    to("bz").SetAsString(kGift);
    to("spbz").SetAsString(QString());
    to("sptj").SetAsBoolean(false);
    to("P_RetailPrice").SetAsMoney(from("P_RetailPrice").AsMoney());
    to("P_Member_Price").SetAsMoney(from("P_Member_Price").AsMoney());
    to("p_jf").SetAsInteger(from("P_jf").AsInteger());
    to("p_jf_zt").SetAsBoolean(from("P_jf_zt").AsInteger() != 0);
    // A gift that is not kept in stock stays so: its posting moves no stock.
    to("kc_sp").SetAsInteger(from("Kc_SP").AsInteger());
    to("Part_Class_jf").SetAsInteger(0);
    to("Useful_Life").SetAsString(batch);
    to("Jcxf").SetAsInteger(0);
    lines.Post();
}

// A scheme that is switched on and valid on the day (the query's value ?1); one without a first day is
// valid on every day.
QString ActiveSchemeCondition(const QString& alias)
{
    return QStringLiteral("%1.zt<>0 and ((%1.ksrq<=?1 and %1.jzrq>=?1) or coalesce(%1.ksrq,'')='')").arg(alias);
}

// Whole sets of a scheme's sale quantity on the sale; a scheme without a sale quantity has none.
double WholeSets(const TClientDataSet& lines, const QString& productId, double perSet)
{
    if (!(perSet >= 1)) return 0;
    return std::floor(GetSpsl(lines, productId) / std::floor(perSet));
}

// The gift's quantity on the sale: its quantity per set times the whole sets, summed over the schemes
// that give it (each product's first active scheme only). -1 when the schemes cannot be read.
double GiftQuantity(const TClientDataSet& lines, const QString& giftId, const QString& today)
{
    TClientDataSet sources;
    if (!Select_SQL(GiftSourcesQuery(giftId, today), sources)) return -1;
    double quantity = 0;
    for (sources.First(); !sources.Eof(); sources.Next()) {
        if (sources.FieldByName(QStringLiteral("id")).AsString() != sources.FieldByName(QStringLiteral("first_id")).AsString()) continue;
        quantity += sources.FieldByName(QStringLiteral("zssl")).AsFloat() *
                    WholeSets(lines, sources.FieldByName(QStringLiteral("P_ID")).AsString(), sources.FieldByName(QStringLiteral("xssl")).AsFloat());
    }
    return quantity;
}

} // namespace

double GetSpsl(const TClientDataSet& lines, const QString& productId)
{
    TClientDataSet& rows = const_cast<TClientDataSet&>(lines);
    const int bookmark = rows.RecNo();
    double total = 0;
    for (rows.First(); !rows.Eof(); rows.Next())
        if (rows.FieldByName(QStringLiteral("bz")).AsString() == kSale && rows.FieldByName(QStringLiteral("Jcxf")).AsInteger() == 0 &&
            rows.FieldByName(QStringLiteral("P_id")).AsString().compare(productId, Qt::CaseInsensitive) == 0)
            total += std::round(rows.FieldByName(QStringLiteral("sl")).AsFloat());
    if (bookmark > 0) rows.SetRecNo(bookmark);
    return total;
}

TBoundSql GiftSchemeQuery(const QString& productId, const QString& today)
{
    static const QString sql = QStringLiteral("select id,xssl from cxfa where p_id=?2 and ") + ActiveSchemeCondition(QStringLiteral("cxfa")) +
                               QStringLiteral(" order by id limit 1");
    return {sql, {today, productId}};
}

TBoundSql GiftSourcesQuery(const QString& giftId, const QString& today)
{
    static const QString sql = QStringLiteral("select cxfa.id,cxfa.P_ID,xssl,zssl,(select c2.id from cxfa c2 where c2.P_ID=cxfa.P_ID and ") +
                               ActiveSchemeCondition(QStringLiteral("c2")) +
                               QStringLiteral(" order by c2.id limit 1) as first_id from cxfa,cxfamx where cxfa.id=cxfamx.cxfa_id and "
                                              "cxfamx.P_ID=?2 and ") +
                               ActiveSchemeCondition(QStringLiteral("cxfa"));
    return {sql, {today, giftId}};
}

TBoundSql GiftLinesQuery(const QString& schemeId)
{
    return {QStringLiteral("select cxfamx.P_ID,P_Name,P_Unit,P_Tm,zssl,P_RetailPrice,P_Member_Price,P_jf,P_jf_zt,P_Useful_Life,"
                           "P_Type,P_Brand,Kc_SP from cxfamx,PartBasic where cxfamx.P_ID=PartBasic.P_ID and cxfa_id=?1 order by cxfamx.id"),
            {schemeId}};
}

QString GiftSchemeSql(const QString& productId, const QString& today) { return GiftSchemeQuery(productId, today).Text(); }

QString GiftSourcesSql(const QString& giftId, const QString& today) { return GiftSourcesQuery(giftId, today).Text(); }

QString GiftLinesSql(const QString& schemeId) { return GiftLinesQuery(schemeId).Text(); }

TBoundSql GiftSchemesOfDayQuery(const QString& today)
{
    static const QString sql = QStringLiteral("select P_ID,id,xssl from cxfa where ") + ActiveSchemeCondition(QStringLiteral("cxfa")) +
                               QStringLiteral(" order by id");
    return {sql, {today}};
}

namespace {

// The product key as the scheme's P_ID column (collate nocase) compares it: ASCII letters in lower case.
QString SchemeProductKey(const QString& productId)
{
    QString key = productId;
    for (QChar& c : key)
        if (c.unicode() >= u'A' && c.unicode() <= u'Z') c = QChar(c.unicode() + 32);
    return key;
}

// The local file's schemes of one day, as of one version of the file: each product's first scheme.
struct TSchemesOfDay {
    QString day;
    quint64 version = 0;
    bool read = false;
    QHash<QString, TGiftScheme> byProduct; // by SchemeProductKey
};

TSchemesOfDay& LocalSchemes()
{
    static TSchemesOfDay schemes;
    return schemes;
}

// The schemes of `today` in the local file, read again when the day or the file has changed; null
// when they cannot be kept (the server's, or a file that cannot tell its changes) or cannot be read.
const TSchemesOfDay* SchemesOfDay(const QString& today, bool& failed)
{
    failed = false;
    TLocalSql* local = LocalSql();
    const std::optional<quint64> version = local ? local->DataVersion() : std::nullopt;
    if (!version) return nullptr;
    TSchemesOfDay& schemes = LocalSchemes();
    if (schemes.read && schemes.day == today && schemes.version == *version) return &schemes;
    schemes = TSchemesOfDay{};
    TClientDataSet rows;
    if (!Select_SQL(GiftSchemesOfDayQuery(today), rows)) {
        failed = true;
        return nullptr;
    }
    const int product = rows.FieldIndex(QStringLiteral("P_ID")), id = rows.FieldIndex(QStringLiteral("id")),
              perSet = rows.FieldIndex(QStringLiteral("xssl"));
    for (int row = 0; row < rows.RecordCount(); ++row) {
        const QString key = SchemeProductKey(rows.StringAt(row, product));
        if (schemes.byProduct.contains(key)) continue; // the first by id applies
        schemes.byProduct.insert(key, TGiftScheme{rows.StringAt(row, id), rows.FloatAt(row, perSet)});
    }
    schemes.day = today;
    schemes.version = *version;
    schemes.read = true;
    return &schemes;
}

} // namespace

bool ReadGiftScheme(const QString& productId, const QString& today, TGiftScheme& scheme)
{
    scheme = TGiftScheme{};
    bool failed = false;
    if (const TSchemesOfDay* schemes = SchemesOfDay(today, failed)) {
        scheme = schemes->byProduct.value(SchemeProductKey(productId));
        return true;
    }
    if (failed) return false;
    TClientDataSet rows;
    if (!Select_SQL(GiftSchemeQuery(productId, today), rows)) return false;
    if (rows.IsEmpty()) return true;
    rows.First();
    scheme.id = rows.FieldByName(QStringLiteral("id")).AsString();
    scheme.saleQuantity = rows.FieldByName(QStringLiteral("xssl")).AsFloat();
    return true;
}

// The day the line's price was ruled for.
bool ReadGiftScheme(const QString& productId, TGiftScheme& scheme)
{
    return ReadGiftScheme(productId, QString::fromStdString(engine::pricing::priceDay()), scheme);
}

bool cxfa(TClientDataSet& lines, const QString& productId, const QString& warehouse)
{
    TGiftScheme scheme;
    return ReadGiftScheme(productId, scheme) && cxfa(lines, scheme, warehouse);
}

bool cxfa(TClientDataSet& lines, const TGiftScheme& scheme, const QString& warehouse)
{
    if (scheme.id.isEmpty()) return false;
    if (!(scheme.saleQuantity >= 1)) return false; // a scheme without a sale quantity gives nothing
    const QString today = QString::fromStdString(engine::pricing::priceDay());
    TCursorGuard cursor; // the gifts take a query each

    TClientDataSet gifts;
    if (!Select_SQL(GiftLinesQuery(scheme.id), gifts)) return false;
    const int current = lines.RecNo();
    lines.DisableControls();
    for (gifts.First(); !gifts.Eof(); gifts.Next()) {
        const QString giftId = gifts.FieldByName(QStringLiteral("P_ID")).AsString();
        // Another product's scheme may give the same gift: its sets count towards the one gift line too.
        const double quantity = GiftQuantity(lines, giftId, today);
        if (quantity < 0) break;
        const int existing = GiftLineOf(lines, giftId);
        if (existing > 0) {
            lines.SetRecNo(existing);
            if (quantity <= 0) {
                lines.Delete();
                continue;
            }
            lines.Edit();
            lines.FieldByName(QStringLiteral("sl")).SetAsFloat(quantity);
            lines.FieldByName(QStringLiteral("zje")).SetAsMoney(engine::Money());
            lines.Post();
            continue;
        }
        if (quantity <= 0) continue;
        QString batch;
        lines.EnableControls(); // the batch chooser shows over a repainted sale
        const bool chosen = Select_Yxq(gifts, batch, warehouse);
        lines.DisableControls();
        if (!chosen) break;
        AppendGift(lines, gifts, quantity, batch);
    }
    lines.EnableControls();
    if (current > 0) lines.SetRecNo(std::min(current, lines.RecordCount()));
    return true;
}
