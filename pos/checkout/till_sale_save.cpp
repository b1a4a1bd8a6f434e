/*
 * Posts the sale on the screen, either through the server (SaveXS) or into the till's own database
 * (SaveXS_Client). Both first ask about prices below the minimum, then work on the copy from
 * ForPosting() and finish in SaleDone(), which is skipped on failure. The key from SaleKeyOf()
 * goes with each attempt, so a retry can be matched to a sale already posted. The server returns
 * the sale's number, while the local path draws one with GetXSid() from the till's id and the
 * numbers already stored.
 */
#include "pos/checkout/till_sale_save.h"
#include "common/core/text_conversions.h"

#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/sms/f_send_sms.h"
#include "common/sms/sms_settings.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/messages.h"
#include "engine/calendar/lunar_date.h"
#include "engine/posting/till_sale_packets.h"
#include "engine/posting/till_sale_posting.h"
#include "pos/print/sale_receipt.h"
#include "pos/dm.h"
#include "pos/local/local_database.h"
#include "pos/sale/form1.h"
#include "pos/till_globals.h"
#include "server/store/database.h"

#include <QDateTime>
#include <QFileInfo>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QUuid>

#include <atomic>

using engine::Money;

namespace {

// iRet holds this before the call; a failed call that leaves it unchanged brought no answer from
// the server.
constexpr int kNoServerAnswer = -1;


// The question about lines below their minimum price; true when the posting may go on.
bool MinimumPricesAccepted(TForm1& form)
{
    if (!P_MinimumPrice_TS) return true;
    const QString below = MinimumPrice(form);
    return below.isEmpty() ||
           ShowMessageBox({QStringLiteral("系统提示"), QStringLiteral("下列商品销售价低于最低售价，请确认是否继续过账？") + QChar(13) + below,
                           QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No}) == QMessageBox::Yes;
}

// The member's name goes along only with a member id, so a name left on the form is not stored for
// a sale without a member. The number stays unset here; SaveXS_Client() fills it after the key
// lookup.
engine::posting::TillSaleHeader PostingHeader(TForm1& form, const TJZ& r)
{
    engine::posting::TillSaleHeader h;
    h.memberId = Utf8(form.hyid);
    h.memberName = Utf8(form.hyid.isEmpty() ? QString() : form.hymc);
    h.warehouse = Utf8(form.AdvComboBox_ck->currentText());
    h.handler = Utf8(form.AdvComboBox_yg->currentText());
    h.operatorName = Utf8(U_Name);
    h.chainId = Utf8(Chain_ID);
    h.paymentKind = Utf8(r.Fkfs);
    h.paymentRemark = Utf8(r.bz);
    h.heldSaleId = Utf8(form.Temp_id);
    h.saleKey = Utf8(SaleKeyOf(form));
    h.due = r.ysje.toDouble();
    h.received = r.ssje.toDouble();
    h.discount = r.yhje.toDouble();
    h.paid = r.Payment();
    return h;
}

std::vector<engine::posting::TillSaleLine> PostingLines(const TClientDataSet& lines)
{
    // Read in place: walking the current record would drag the grid along for every line.
    auto field = [&lines](const char* name) { return lines.FieldIndex(QString::fromLatin1(name)); };
    const int id = field("P_id"), unit = field("T_P_Unit"), barcode = field("T_P_Tm"), batch = field("Useful_Life"), status = field("bz"),
              remark = field("spbz"), price = field("dj"), discount = field("DZL"), quantity = field("sl"), special = field("sptj"),
              amount = field("zje"), specialPoints = field("p_jf_zt"), points = field("p_jf");
    std::vector<engine::posting::TillSaleLine> out;
    out.reserve(static_cast<std::size_t>(lines.RecordCount()));
    for (int row = 0; row < lines.RecordCount(); ++row) {
        engine::posting::TillSaleLine l;
        auto& m = l.movement;
        m.productId = Utf8(lines.StringAt(row, id));
        m.unit = Utf8(lines.StringAt(row, unit));
        m.barcode = Utf8(lines.StringAt(row, barcode));
        m.batch = Utf8(lines.StringAt(row, batch));
        // The semicolon is written in either case: a gift without a remark gives "赠送;", and a line
        // with neither gives ";".
        m.note = Utf8(lines.StringAt(row, status) + QLatin1Char(';') + lines.StringAt(row, remark));
        m.price = lines.MoneyAt(row, price).toDouble();
        m.discount = lines.FloatAt(row, discount);
        m.quantity = lines.FloatAt(row, quantity);
        m.specialPrice = lines.BooleanAt(row, special);
        l.amount = lines.MoneyAt(row, amount).toDouble();
        l.specialPoints = lines.BooleanAt(row, specialPoints);
        l.pointsPerUnit = lines.IntegerAt(row, points);
        out.push_back(std::move(l));
    }
    return out;
}

// The header row of Save_HyXs, in the packet's field order.
engine::Packet HeaderPacket(TForm1& form, const TJZ& r, const QString& now)
{
    auto s = [](const QString& text) { return engine::Value(Utf8(text)); };
    auto m = [](Money amount) { return engine::Value(amount); };
    const bool member = !form.hyid.isEmpty();
    engine::Packet p;
    p.fields = engine::posting::tillSaleHeaderFields();
    // The values are matched to the field list by position alone, so a field added in
    // tillSaleHeaderFields() needs its value at the same place here. Without a member the name and
    // the phone go out empty.
    p.rows.push_back({s(form.hyid), s(member ? form.hymc : QString()), s(now), s(form.AdvComboBox_ck->currentText()),
                      s(form.AdvComboBox_yg->currentText()), s(U_Name), s(Chain_ID), s(Uses_ID), r.xj.toDouble(), r.czk.toDouble(),
                      r.xyk.toDouble(), r.djq.toDouble(), m(r.jf), m(r.yhje), std::int64_t{0}, s(r.Fkfs), std::int64_t{0}, m(r.ysje),
                      m(r.ssje), m(Money()), engine::Value{}, false, m(r.zl), s(member ? form.lxdh : QString()), s(form.Temp_id),
                      m(r.zfb), m(r.wx), m(r.qt1), m(r.qt2), s(r.bz), s(SaleKeyOf(form))});
    return p;
}

// "上一单", the receipt and the screen cleared for the next sale, after a posting.
void SaleDone(TForm1& form, const QString& number, const TJZ& r)
{
    // Printing and reading Edit_Zsl come before NextSheet(), which moves the form on to the next
    // sale.
    if (r.prxp) PrintXP(number, r.zl);
    form.Label_LastId->setText(QStringLiteral("单号：") + number);
    form.Label_LastZje->setText(QStringLiteral("合计：") + Money2(r.ysje));
    form.Label_LastSl->setText(QStringLiteral("数量：") + form.Edit_Zsl->text());
    form.Label_LastSs->setText(QStringLiteral("实收：") + Money2(r.ssje));
    form.Label_LastZl->setText(QStringLiteral("找零：") + Money2(r.zl));
    form.NextSheet();
}

} // namespace

QString SaleKeyOf(TForm1& form)
{
    static std::atomic<long long> counter{0};
    // An existing key is kept, so a retry of the same sale sends the same one; a new key is the
    // client id and a counter, ending in "-1" for the first key of a run.
    if (form.SaleKey.isEmpty()) {
        const QString client = sGUID.isEmpty() ? QUuid::createUuid().toString(QUuid::Id128) : sGUID;
        form.SaleKey = client + QLatin1Char('-') + QString::number(++counter);
    }
    return form.SaleKey;
}

// Fetches the minimum prices of the compared lines in one query and returns one text line for each
// of them sold below its minimum. Nothing below, nothing to compare and a failed query all give an
// empty text, on which MinimumPricesAccepted() goes on without asking.
QString MinimumPrice(TForm1& form)
{
    TCursorGuard cursor;
    TClientDataSet& lines = form.CDS_Ls;
    const int idField = lines.FieldIndex(QStringLiteral("P_id"));
    const int nameField = lines.FieldIndex(QStringLiteral("p_name"));
    const int priceField = lines.FieldIndex(QStringLiteral("zhj"));
    const int statusField = lines.FieldIndex(QStringLiteral("bz"));
    const int serviceField = lines.FieldIndex(QStringLiteral("Jcxf"));
    // A gift and a use of a counted-service card are priced 0 by their rule, not sold cheaply.
    auto compared = [&](int row) {
        return lines.StringAt(row, statusField) != QStringLiteral("赠送") && lines.IntegerAt(row, serviceField) == 0;
    };
    QStringList ids;
    for (int row = 0; row < lines.RecordCount(); ++row)
        if (compared(row)) ids << QuotedStr(lines.StringAt(row, idField));
    if (ids.isEmpty()) return {};
    TClientDataSet minimum;
    if (!Select_SQL(QStringLiteral("select P_ID,P_MinimumPrice from PartBasic where P_ID in (") + ids.join(QLatin1Char(',')) +
                        QStringLiteral(")"),
                    minimum))
        return {};
    QString text;
    for (int row = 0; row < lines.RecordCount(); ++row) {
        if (!compared(row)) continue;
        if (!minimum.Locate(QStringLiteral("P_ID"), lines.StringAt(row, idField), loCaseInsensitive)) continue;
        const QString stored = minimum.FieldByName(QStringLiteral("P_MinimumPrice")).AsString();
        const Money price = lines.MoneyAt(row, priceField);
        // Only a lower price is listed: with a minimum of 10.00, a price of 10.00 passes and 9.99
        // is reported.
        if (price >= minimum.FieldByName(QStringLiteral("P_MinimumPrice")).AsMoney()) continue;
        text += QStringLiteral("商品名称：") + lines.StringAt(row, nameField) + QStringLiteral("  最低售价：") + stored +
                QStringLiteral("元  本次售价：") + Money2(price) + QStringLiteral("元") + QChar(13);
    }
    return text;
}

QString TillId()
{
    // Read again only when the settings file changed: every posting asks.
    static struct {
        QString path;
        QDateTime modified;
        QString id;
    } known;
    const QString path = ProgramFile(QStringLiteral("SysSetup.ini"));
    const QDateTime modified = QFileInfo(path).lastModified();
    // A missing file has no valid time, so the remembered id is not used and the setting is read
    // again.
    if (!known.id.isEmpty() && known.path == path && known.modified == modified && modified.isValid()) return known.id;
    TIniFile ini(path);
    QString id = ini.ReadString("POS", "Till_ID").trimmed();
    if (id.isEmpty()) {
        // A till without an id gets the first 6 hex digits of a random UUID, in capitals, and
        // keeps it through the settings file.
        id = QUuid::createUuid().toString(QUuid::Id128).left(6).toUpper();
        ini.WriteString("POS", "Till_ID", id);
    }
    // The time is read again because WriteString() may just have changed the file; with the
    // earlier time the next call would not match and would read the settings once more.
    known = {path, QFileInfo(path).lastModified(), id};
    return id;
}

// Builds the next local sale number from the highest one stored for this day, operator and till.
// With nothing stored the base 5000 gives 5001; a highest of 5007 gives 5008. The suffix is
// compared as an integer, so 10000 counts above 9999, which a text comparison would reverse, and
// the padding to 4 digits is a minimum, not a limit.
QString GetXSid(engine::posting::Connection& db, const QString& day, const QString& operatorId, const QString& tillId)
{
    const std::string prefix = Utf8(QStringLiteral("LS") + day + operatorId + QLatin1Char('-') + tillId + QLatin1Char('-'));
    // The range on id lets the key's index find the day's numbers of this operator and till ("~" sorts
    // after every digit).
    auto& q = db.query("select coalesce(max(cast(substr(id, length(?1) + 1) as integer)), 5000) from PJ_CK "
                       "where id > ?1 and id < ?2 and substr(id, 1, length(?1)) = ?1");
    q.bind(1, prefix).bind(2, prefix + "~");
    const long long last = q.step() ? q.integer(0) : 5000;
    q.run();
    return QString::fromStdString(prefix) + QStringLiteral("%1").arg(last + 1, 4, 10, QLatin1Char('0'));
}

bool SaveXS(TForm1& form, const TJZ& Jz_Rec)
{
    if (!MinimumPricesAccepted(form)) return false;
    // From here on r is used instead of Jz_Rec, so the packet, the receipt and the labels show the
    // same figures.
    const TJZ r = Jz_Rec.ForPosting();
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const OleVariant lines = OleVariant::ofPacket(form.CDS_Ls.data());
    const OleVariant header = OleVariant::ofPacket(HeaderPacket(form, r, now));
    QString number;
    iRet = kNoServerAnswer;
    if (!CallServer([&](TServerMethods1Client& server, QString& message) {
            return server.Save_HyXs(Client_Database, message, number, lines, header);
        })) {
        // Without an answer the sale may have been posted: its lines stay as sent until a retry answers.
        form.AnswerPending = iRet == kNoServerAnswer;
        return false;
    }
    // The message needs the form's member fields, so it goes out before SaleDone() moves the form
    // on.
    Send_hySms(r, form.hyid, form.lxdh, number, form.hymc);
    SaleDone(form, number, r);
    return true;
}

bool SaveXS_Client(TForm1& form, const TJZ& Jz_Rec)
{
    if (!MinimumPricesAccepted(form)) return false;
    const TJZ r = Jz_Rec.ForPosting();
    QString number;
    try {
        TCursorGuard cursor;
        QString message;
        if (!DM->Local.Connected() && !DM->Local.Conn_ClientADO(message)) throw std::runtime_error(Utf8(message));
        server::store::Database& db = DM->Local.Db();
        const QDate today = QDate::currentDate();
        const auto at = engine::posting::PostingTime::now();
        const auto day = engine::members::PointsDay::of(at.dateTime);
        server::store::Transaction tx(db);
        // Declared after tx and so destroyed before it: when an exception leaves the block, the
        // statements are released before the transaction object goes.
        struct Release {
            engine::posting::SqliteConnection& conn;
            ~Release() { conn.releaseStatements(); }
        } release{db.posting()};
        auto header = PostingHeader(form, r);
        engine::posting::StockRules rules;
        rules.allowNegativeStock = Fkc;
        // A key already posted gives back its number: a sale stored as 5008 whose retry arrives
        // here stays 5008 instead of drawing 5009. A new number is drawn inside the transaction
        // that stores the sale, so an attempt that is not committed leaves it free for the next
        // one.
        const auto known = engine::posting::postedNumberForKey(release.conn, header.saleKey, engine::posting::kTillSaleMethod);
        header.number = known ? *known : Utf8(GetXSid(release.conn, today.toString(QStringLiteral("yyyyMMdd")), Uses_ID, TillId()));
        number = QString::fromStdString(engine::posting::postTillSale(release.conn, header, PostingLines(form.CDS_Ls), at, rules, day,
                                                                      engine::calendar::lunarMonthDay(day.date))
                                            .number);
        tx.commit();
    } catch (const std::exception& e) {
        ShowMessageBox({QStringLiteral("保存失败"), LocalDatabaseErrorText(e), QMessageBox::Information});
        return false;
    }
    SaleDone(form, number, r);
    return true;
}

void Send_hySms(const TJZ& Jz_Rec, const QString& hykh, const QString& lxdh, const QString& djid, const QString& hymc)
{
    if (!hyxf_SMS || lxdh.trimmed().isEmpty() || hykh.isEmpty()) return;
    TClientDataSet member;
    // Runs after the posting, so the three figures are those held by then. If the member cannot be
    // read, no message goes out and the posted sale is unaffected.
    if (!Select_SQL(QStringLiteral("select M_Integral,M_Money,M_Consume from Member where m_id=") + QuotedStr(hykh), member) ||
        member.IsEmpty())
        return;
    member.First();
    Thyxx_SMS sms;
    sms.hykh = hykh;
    sms.hymc = hymc;
    sms.lxdh = lxdh;
    sms.xfje = Jz_Rec.ssje;
    sms.knje = member.FieldByName(QStringLiteral("M_Money")).AsMoney();
    sms.ljxf = member.FieldByName(QStringLiteral("M_Consume")).AsMoney();
    sms.dqjf = member.FieldByName(QStringLiteral("M_Integral")).AsInteger();
    sms.ysje = Jz_Rec.ysje;
    sms.ssje = Jz_Rec.ssje;
    sms.yhje = Jz_Rec.yhje;
    sms.SMS_nr = hyxf_nr;
    sms.Sms_lx = QStringLiteral("会员消费");
    sms.Send_zt = true;
    TClientDataSet points;
    // The points of this sale come from its row in pj_ck, found by number; when that cannot be
    // read, the message still goes out, with bcjf not set here.
    if (Select_SQL(QStringLiteral("select jf from pj_ck where id=") + QuotedStr(djid), points) && !points.IsEmpty()) {
        points.First();
        sms.bcjf = points.Field(0).AsInteger();
    }
    SMS_Send_ts(sms);
}
