/*
 * Writes the queries behind the returns dialog and carries their rows into return lines, then onto
 * the sale. Lines start in AppendProductReturn or AppendSaleReturns, after CreateReturnLines has
 * made the fields, and end in PutReturnsOnSale. Quantities stay positive until that last step,
 * which makes them negative. Earlier returns are recognised by a remark built from the sale
 * number: PutReturnsOnSale stores it with each line, and ReturnSaleLinesSql searches for the same
 * text behind "退货;", so the two must change together.
 */
#include "pos/returns/return_lines.h"

#include "common/core/sql_text.h"
#include "common/core/text_conversions.h"
#include "common/data/client_data_set.h"
#include "engine/posting/till_returns.h"
#include "pos/local/sale_upload.h"
#include "pos/sale/form1.h"
#include "pos/sale/sale_lines.h"

#include <QComboBox>

#include <map>

using engine::FieldType;

void CreateReturnLines(TClientDataSet& lines)
{
    struct Def {
        const char* name;
        FieldType type;
        int size;
    };
    static const Def defs[] = {
        {"spid", FieldType::String, 50},     {"spmc", FieldType::String, 100},   {"dw", FieldType::String, 20},
        {"dj", FieldType::Money, 0},         {"sl", FieldType::Float, 0},        {"dzl", FieldType::Float, 0},
        {"zje", FieldType::Money, 0},        {"kcsl", FieldType::Float, 0},      {"hykh", FieldType::String, 50},
        {"p_tm", FieldType::String, 20},     {"Useful_Life", FieldType::String, 20}, {"P_Unit", FieldType::String, 20},
        {"kc_sp", FieldType::Integer, 0},    {"P_A_RetailPrice", FieldType::Money, 0}, {"P_A_Member_Price", FieldType::Money, 0},
        {"xsdh", FieldType::String, 50},     {"kth", FieldType::Float, 0},
    };
    // Closing the dataset and clearing its definitions first lets this be called again without
    // adding the same field names twice.
    lines.Close();
    lines.ClearFieldDefs();
    for (const Def& d : defs) lines.AddFieldDef(QString::fromLatin1(d.name), d.type, d.size);
    lines.CreateDataSet();
}

QString ReturnProductsSql(const QString& text, const QString& warehouse)
{
    // The wildcards are added before quoting, so the whole pattern becomes one literal. The arg
    // call below applies only to the last piece of the statement and fills each %1 there; a "%1"
    // in a warehouse name is left alone.
    const QString like = QuotedStr(QLatin1Char('%') + text + QLatin1Char('%'));
    // The inner join leaves out products with no Stock row for the warehouse, while the left join
    // keeps those without a matching class, with an empty cx.
    return QStringLiteral("select PartBasic.P_ID,P_Name,P_Unit,P_Type,P_Specifications,NoteName as cx,P_Brand,P_Address,P_RetailPrice,"
                          "P_PurchasePrice1,P_PurchasePrice2,P_PurchasePrice3,P_TradePrice1,P_TradePrice2,P_TradePrice3,P_Member_Price,"
                          "P_tm,kc_sp,P_A_RetailPrice,P_A_Member_Price,P_Useful_Life,Stock.Part_SL from PartBasic inner join Stock on "
                          "PartBasic.P_ID=Stock.P_ID left join Part_Class on PartBasic.P_Specifications=Part_Class.Child_Num where "
                          "P_StopUse=0 and Stock.W_Name=") +
           QuotedStr(warehouse) +
           QStringLiteral(" and (PartBasic.P_ID like %1 or P_Name like %1 or P_NameShort like %1 or P_Type like %1 or P_Brand like %1 or "
                          "P_tm like %1) order by PartBasic.P_ID")
               .arg(like);
}

QString ReturnSalesSql(const QString& text)
{
    return QStringLiteral("select id,Date_Time,C_id,C_Name,W_Name,YS_je,SS_je,YH_je,Personnel_Name,bz,Dj_zt,FK_Xj,FK_Czk,FK_Xyk,FK_Djq,fk_jf "
                          "from PJ_CK where Dj_zt=1 and substr(id,1,2)='LS' and ") +
           TillSaleNumberLike(text) + QStringLiteral(" order by Date_Time desc");
}

// The subquery adds up the earlier returns of a product and unit and turns the sign: returns of -1
// and -2 give a thsl of 3, and none gives 0. That total is repeated on every line of the same
// product and unit, so it must not be taken off each line separately. The order by Auto_ID settles
// which lines AppendSaleReturns uses up first.
QString ReturnSaleLinesSql(const QString& saleId)
{
    const QString id = QuotedStr(saleId);
    const QString returnedNote = QuotedStr(QStringLiteral("退货;") + QString::fromStdString(engine::posting::returnSourceRemark(Utf8(saleId))));
    return QStringLiteral("select StockChange.p_id,P_Name,StockChange.t_p_tm,StockChange.t_P_Unit,P_Unit,StockChange.dj,StockChange.sl,"
                          "StockChange.dzl,StockChange.dw_id,StockChange.Useful_Life,kc_sp,P_A_RetailPrice,P_A_Member_Price,"
                          "(select coalesce(-sum(r.sl),0) from StockChange r where r.Zt=4 and r.bz=") +
           returnedNote +
           QStringLiteral(" and r.P_ID=StockChange.P_ID and r.T_P_Unit=StockChange.T_P_Unit and r.sl<0) as thsl from StockChange,"
                          "PartBasic where StockChange.P_ID=PartBasic.P_ID and StockChange.Zt=4 and StockChange.sl>0 and StockChange.id=") +
           id + QStringLiteral(" order by StockChange.Auto_ID");
}

// Leaves xsdh, kth and hykh unset. The empty xsdh marks a return without a source sale, so
// ChangeLine sets no limit and no sale is named in the remark later.
void AppendProductReturn(TClientDataSet& lines, const TClientDataSet& product, double stock, const QString& expiry)
{
    auto from = [&product](const char* name) { return product.FieldByName(QString::fromLatin1(name)); };
    auto to = [&lines](const char* name) { return lines.FieldByName(QString::fromLatin1(name)); };
    lines.Append();
    to("spid").SetAsString(from("P_ID").AsString());
    to("spmc").SetAsString(from("P_Name").AsString());
    to("dw").SetAsString(from("P_Unit").AsString());
    to("P_Unit").SetAsString(from("P_Unit").AsString());
    to("p_tm").SetAsString(from("P_tm").AsString());
    to("dj").SetAsMoney(from("P_RetailPrice").AsMoney());
    to("kc_sp").SetAsInteger(from("kc_sp").AsInteger());
    to("sl").SetAsFloat(1);
    to("dzl").SetAsFloat(1);
    to("zje").SetAsMoney(from("P_RetailPrice").AsMoney());
    to("kcsl").SetAsFloat(stock);
    to("P_A_RetailPrice").SetAsMoney(from("P_A_RetailPrice").AsMoney());
    to("P_A_Member_Price").SetAsMoney(from("P_A_Member_Price").AsMoney());
    to("Useful_Life").SetAsString(expiry);
    lines.Post();
}

int AppendSaleReturns(TClientDataSet& lines, TClientDataSet& saleLines, const QString& saleId, TForm1& form)
{
    auto from = [&saleLines](const char* name) { return saleLines.FieldByName(QString::fromLatin1(name)); };
    auto to = [&lines](const char* name) { return lines.FieldByName(QString::fromLatin1(name)); };
    // What earlier returns took back of a product and unit, still to be taken off its lines.
    std::map<std::pair<QString, QString>, double> returnedLeft;
    const QString warehouse = form.AdvComboBox_ck->currentText();
    int added = 0;
    for (saleLines.First(); !saleLines.Eof(); saleLines.Next()) {
        const QString product = from("p_id").AsString();
        const QString unit = from("t_P_Unit").AsString();
        // Ids that differ only in upper and lower case share one total, but the unit has to match
        // exactly.
        const auto key = std::make_pair(product.toLower(), unit);
        // The total is read at the first line of a product and unit only; reading it again on a
        // later line would take the same returns off twice.
        if (!returnedLeft.contains(key)) returnedLeft[key] = from("thsl").AsFloat();
        double& returned = returnedLeft[key];
        const double sold = from("sl").AsFloat();
        // Uses up the returned quantity line by line. With lines of 2 and 3 sold and 4 returned,
        // the first takes 2 and has nothing left, so it is skipped; the second takes the other 2
        // and is offered with 1.
        const double taken = std::min(sold, returned);
        returned -= taken;
        const double left = sold - taken;
        // The margin treats a tiny remainder of floating-point subtraction as nothing left.
        if (left <= 1e-6) continue;
        const engine::Money dj = from("dj").AsMoney();
        const double rate = from("dzl").AsFloat();
        lines.Append();
        to("spid").SetAsString(product);
        to("spmc").SetAsString(from("P_Name").AsString());
        to("p_tm").SetAsString(from("t_p_tm").AsString());
        to("dw").SetAsString(unit);
        to("P_Unit").SetAsString(from("P_Unit").AsString());
        to("dj").SetAsMoney(dj);
        to("sl").SetAsFloat(left);
        to("dzl").SetAsFloat(rate);
        // Worked out from what is left, because the amount of the original line would cover goods
        // already returned.
        to("zje").SetAsMoney(LineAmount(SalePrice(dj, rate), left));
        to("kcsl").SetAsFloat(form.Get_Kcsl(product, warehouse));
        to("hykh").SetAsString(from("dw_id").AsString());
        to("Useful_Life").SetAsString(from("Useful_Life").AsString());
        to("kc_sp").SetAsInteger(from("kc_sp").AsInteger());
        to("P_A_RetailPrice").SetAsMoney(from("P_A_RetailPrice").AsMoney());
        to("P_A_Member_Price").SetAsMoney(from("P_A_Member_Price").AsMoney());
        to("xsdh").SetAsString(saleId);
        // sl and kth start out equal. The operator may change sl afterwards; kth stays as the most
        // the line can give back.
        to("kth").SetAsFloat(left);
        lines.Post();
        ++added;
    }
    // Puts the cursor on the first line, so that line is the current one for changing or deleting.
    lines.First();
    return added;
}

void PutReturnsOnSale(TClientDataSet& returns, TClientDataSet& sale)
{
    auto from = [&returns](const char* name) { return returns.FieldByName(QString::fromLatin1(name)); };
    auto to = [&sale](const char* name) { return sale.FieldByName(QString::fromLatin1(name)); };
    // Keeps attached controls from following each appended row; the EnableControls after the loop
    // has to match this call.
    sale.DisableControls();
    for (returns.First(); !returns.Eof(); returns.Next()) {
        const engine::Money dj = from("dj").AsMoney();
        const double rate = from("dzl").AsFloat();
        const engine::Money zhj = SalePrice(dj, rate);
        // Taking the absolute value first makes the result negative whatever the stored sign: 2
        // and -2 both become -2.
        const double quantity = -std::fabs(from("sl").AsFloat());
        const QString source = from("xsdh").AsString();
        sale.Append();
        to("P_id").SetAsString(from("spid").AsString());
        to("p_name").SetAsString(from("spmc").AsString());
        to("T_P_Unit").SetAsString(from("dw").AsString());
        to("P_Unit").SetAsString(from("P_Unit").AsString());
        to("T_P_Tm").SetAsString(from("p_tm").AsString());
        to("dj").SetAsMoney(dj);
        to("DZL").SetAsFloat(rate);
        to("zhj").SetAsMoney(zhj);
        to("sl").SetAsFloat(quantity);
        to("zje").SetAsMoney(LineAmount(zhj, quantity));
        to("Part_SL").SetAsFloat(from("kcsl").AsFloat());
        to("bz").SetAsString(QStringLiteral("退货"));
        // This remark is how a later return of the same sale finds what was already taken back. A
        // product return gets an empty one and so counts against no sale.
        to("spbz").SetAsString(source.isEmpty() ? QString() : QString::fromStdString(engine::posting::returnSourceRemark(Utf8(source))));
        to("sptj").SetAsBoolean(false);
        // Both prices take the line's own dj, so the price of the old sale, or one typed in the
        // dialog, goes along instead of the present catalogue price.
        to("P_RetailPrice").SetAsMoney(dj);
        to("P_Member_Price").SetAsMoney(dj);
        to("kc_sp").SetAsInteger(from("kc_sp").AsInteger());
        to("p_jf").SetAsInteger(0);
        to("p_jf_zt").SetAsBoolean(false);
        to("Part_Class_jf").SetAsInteger(0);
        to("P_A_RetailPrice").SetAsMoney(from("P_A_RetailPrice").AsMoney());
        to("P_A_Member_Price").SetAsMoney(from("P_A_Member_Price").AsMoney());
        to("Useful_Life").SetAsString(from("Useful_Life").AsString());
        to("Jcxf").SetAsInteger(0);
        sale.Post();
    }
    sale.EnableControls();
}
