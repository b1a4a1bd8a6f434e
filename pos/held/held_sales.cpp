/*
 * Parks the sheet on the sales screen and supplies the statements and the line copy that bring it
 * back. HoldSale goes online or offline by Net_zt; both ways InsertData first rebuilds the shared
 * header DM->CDS_XS_DD, which is then passed on with the lines of CDS_Ls as two packets. The
 * screen is cleared after a success, so a failed hold can be repeated with the same sale key. For
 * the way back, the dialog runs HeldSalesSql and HeldLinesSql and hands the rows to
 * AppendHeldLines.
 */
#include "pos/held/held_sales.h"

#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/core/text_conversions.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/messages.h"
#include "engine/posting/till_hold_posting.h"
#include "pos/checkout/till_sale_save.h"
#include "pos/dm.h"
#include "pos/lines/line_commands.h"
#include "pos/local/local_database.h"
#include "pos/sale/form1.h"
#include "pos/sale/sale_lines.h"
#include "pos/till_globals.h"
#include "server/store/database.h"

#include <QComboBox>
#include <QDate>

namespace {

// Zero-padded from year to second, so comparing the times as text gives their order in time.
const QString kHeldTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
// Must match the first entry TF_qd::Reset puts into its clerk box; a different text would be
// searched for as a clerk's name.
const QString kAllHeldClerks = QStringLiteral("所有员工");

bool HoldOnline(TForm1& form)
{
    InsertData(form, DM->CDS_XS_DD);
    const OleVariant lines = OleVariant::ofPacket(form.CDS_Ls.data());
    const OleVariant header = OleVariant::ofPacket(DM->CDS_XS_DD.data());
    return CallServer([&](TServerMethods1Client& server, QString& message) {
        return server.Save_Temp_Dj_POS(Client_Database, message, lines, header);
    });
}

bool HoldOffline(TForm1& form)
{
    try {
        TCursorGuard cursor;
        QString message;
        // The local file is opened when first needed. Its failure text is thrown so that it
        // reaches the operator through the same handler as a posting error.
        if (!DM->Local.Connected() && !DM->Local.Conn_ClientADO(message)) throw std::runtime_error(Utf8(message));
        server::store::Database& db = DM->Local.Db();
        server::store::Transaction tx(db);
        InsertData(form, DM->CDS_XS_DD);
        const engine::posting::TillHold hold = engine::posting::tillHoldFromPackets(form.CDS_Ls.data(), DM->CDS_XS_DD.data());
        engine::posting::storeTillHold(DM->Local.Rules(), hold, engine::posting::PostingTime::now());
        // True is returned after the commit, so HoldSale does not clear the screen for a hold that
        // was not stored; an exception on the way skips both.
        tx.commit();
        return true;
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("本地提示：") + QChar(13) + LocalDatabaseErrorText(e));
        return false;
    }
}

} // namespace

void InsertData(TForm1& form, TClientDataSet& header)
{
    // The data set is used again for the next hold, so its old row and fields go first. The new
    // fields come from the posting rule's own list, which keeps names and types in step with what
    // that rule reads.
    header.Close();
    header.ClearFieldDefs();
    for (const engine::FieldDef& f : engine::posting::tillHoldHeaderFields())
        header.AddFieldDef(QString::fromStdString(f.name), f.type, f.size);
    header.CreateDataSet();
    const bool member = !form.hyid.isEmpty();
    auto set = [&header](const char* name, const QString& value) { header.FieldByName(QString::fromLatin1(name)).SetAsString(value); };
    header.Append();
    set("Ghs_id", form.hyid);
    set("Ghs_Name", member ? form.hymc : QString());
    set("rq", QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    set("ckmc", form.AdvComboBox_ck->currentText());
    set("ygmc", form.AdvComboBox_yg->currentText());
    set("fkfs", QStringLiteral("现金"));
    set("bz", QStringLiteral("前台挂单"));
    set("U_name", U_Name);
    set("Chain_ID", Chain_ID);
    set("u_id", Uses_ID);
    header.FieldByName(QStringLiteral("Print")).SetAsBoolean(false);
    set("DD_ID", QString());
    header.FieldByName(QStringLiteral("zt")).SetAsInteger(engine::posting::kTillHoldKind);
    set("old_id", form.Temp_id);
    set("Doc_Key", SaleKeyOf(form)); // kept while the sheet is on the screen: a hold sent again is held once
    header.Post();
}

bool HoldSale(TForm1& form)
{
    const bool held = Net_zt == kNetOffline ? HoldOffline(form) : HoldOnline(form);
    if (held) form.NextSheet();
    return held;
}

QString HeldSalesSql(const QString& operatorName, const QDateTime& from, const QDateTime& to, const QString& clerk,
                     const QString& numberPart)
{
    // TempSheet has a row for each line; the grouping makes one row of a held sale and sums its
    // amount: 10.00 x 2 at 0.9 and 5.00 x 1 at 1 give zje 23.00. A plain column added to the
    // select must join the group by too. Temp_DateTime is not grouped, so the order uses its
    // minimum, the sale's earliest line.
    QString sql = QStringLiteral("select id,W_Name,Personnel_Name,Provide_id,Provide_Name,Date_Time,sum(dj*sl*dzl) as zje from TempSheet "
                                 "where U_Name=") +
                  QuotedStr(operatorName) + QStringLiteral(" and zt=41 and Temp_DateTime>=") + QuotedStr(from.toString(kHeldTimeFormat)) +
                  QStringLiteral(" and Temp_DateTime<=") + QuotedStr(to.toString(kHeldTimeFormat));
    if (!clerk.isEmpty() && clerk != kAllHeldClerks) sql += QStringLiteral(" and Personnel_Name=") + QuotedStr(clerk);
    if (!numberPart.isEmpty()) sql += QStringLiteral(" and id like ") + QuotedStr(QLatin1Char('%') + numberPart + QLatin1Char('%'));
    return sql + QStringLiteral(" group by id,W_Name,Personnel_Name,Provide_id,Provide_Name,Date_Time order by min(Temp_DateTime),id");
}

QString HeldLinesSql(const QString& id)
{
    // The stock is a subquery with coalesce, so a product without a Stock row in that warehouse
    // still gives its line, with Part_SL 0.
    return QStringLiteral("select TempSheet.P_ID,P_Name,TempSheet.t_p_tm,TempSheet.t_P_Unit,TempSheet.dj,TempSheet.sl,"
                          "TempSheet.dj*TempSheet.dzl as zhj,TempSheet.dzl,TempSheet.dj*TempSheet.sl*TempSheet.dzl as zje,P_Unit,kc_sp,"
                          "P_A_RetailPrice,P_A_Member_Price,TempSheet.Useful_Life,P_Member_Price,P_RetailPrice,P_jf_zt,P_jf,"
                          "TempSheet.sptj,TempSheet.bz,TempSheet.Jcxf,coalesce((select Part_SL from Stock where Stock.P_ID=TempSheet.P_ID and "
                          "Stock.W_Name=TempSheet.W_Name),0) as Part_SL from TempSheet,PartBasic where TempSheet.P_ID=PartBasic.P_ID and "
                          "TempSheet.id=") +
           QuotedStr(id) + QStringLiteral(" order by TempSheet.Auto_ID");
}

QString DeleteHeldSaleSql(const QString& id) { return QStringLiteral("delete from TempSheet where id=") + QuotedStr(id); }

void AppendHeldLines(TForm1& form, TClientDataSet& held)
{
    TClientDataSet& lines = form.CDS_Ls;
    auto from = [&held](const char* name) { return held.FieldByName(QString::fromLatin1(name)); };
    auto to = [&lines](const char* name) { return lines.FieldByName(QString::fromLatin1(name)); };
    // Nothing between here and EnableControls returns early, so both calls stay paired.
    lines.DisableControls();
    held.DisableControls(); // it may be the lines a grid shows
    for (held.First(); !held.Eof(); held.Next()) {
        const engine::Money dj = from("dj").AsMoney();
        const double rate = from("dzl").AsFloat();
        // Price and amount are worked out again with the screen's own routines, not taken from the
        // query's zhj and zje: 10.00 at 0.9 gives 9.00, and times 3 gives 27.00.
        const engine::Money zhj = SalePrice(dj, rate);
        const double quantity = from("sl").AsFloat();
        // bz + ";" + spbz as held.
        const QString note = from("bz").AsString();
        // The first semicolon is the cut: "A;b;c" gives status "A" and remark "b;c", and a note
        // without one is all status.
        const qsizetype cut = note.indexOf(QLatin1Char(';'));
        const QString status = cut < 0 ? note : note.left(cut);
        const QString remark = cut < 0 ? QString() : note.mid(cut + 1);
        const int countedUse = from("Jcxf").AsInteger();
        lines.Append();
        to("P_id").SetAsString(from("P_ID").AsString());
        to("p_name").SetAsString(from("P_Name").AsString());
        to("T_P_Unit").SetAsString(from("t_P_Unit").AsString());
        to("P_Unit").SetAsString(from("P_Unit").AsString());
        to("T_P_Tm").SetAsString(from("t_p_tm").AsString());
        to("dj").SetAsMoney(dj);
        to("DZL").SetAsFloat(rate);
        to("zhj").SetAsMoney(zhj);
        to("sl").SetAsFloat(quantity);
        to("zje").SetAsMoney(LineAmount(zhj, quantity));
        to("Part_SL").SetAsFloat(from("Part_SL").AsFloat());
        // The status and remark as held: a gift stays a gift (by hand or of a scheme), a return a return.
        to("bz").SetAsString(status.isEmpty() ? SaleModeStatus(TSaleMode::Sale) : status);
        to("spbz").SetAsString(remark);
        to("sptj").SetAsBoolean(from("sptj").AsInteger() != 0);
        to("P_RetailPrice").SetAsMoney(from("P_RetailPrice").AsMoney());
        to("P_Member_Price").SetAsMoney(from("P_Member_Price").AsMoney());
        to("kc_sp").SetAsInteger(from("kc_sp").AsInteger());
        to("p_jf").SetAsInteger(from("P_jf").AsInteger());
        to("p_jf_zt").SetAsBoolean(from("P_jf_zt").AsInteger() != 0);
        // HeldLinesSql does not read this field, so it starts at 0.
        to("Part_Class_jf").SetAsInteger(0);
        to("P_A_RetailPrice").SetAsMoney(from("P_A_RetailPrice").AsMoney());
        to("P_A_Member_Price").SetAsMoney(from("P_A_Member_Price").AsMoney());
        to("Useful_Life").SetAsString(from("Useful_Life").AsString());
        to("Jcxf").SetAsInteger(countedUse);
        lines.Post();
    }
    held.EnableControls();
    lines.EnableControls();
}
