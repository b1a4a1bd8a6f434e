/*
 * Holds the report's SQL as constant tables and joins the owner's text from captions and values.
 * The column names tie the tables together: the names in each part's sums are the ones partColumns
 * lists and the summary expressions add up, so a sum renamed in one place must be renamed in all
 * three. Each table is built on the first call and handed out by reference.
 */
#include "engine/business/business_report.h"

namespace engine::business {

const std::vector<ReportPart>& reportParts()
{
    // In ck, abs(Sl) makes kinds 7 and 9 count as positive amounts, while kinds 4 and 5 keep the
    // sign of Sl, so a return stored as -2 lowers the sum.
    static const std::vector<ReportPart> parts = {
        {"StockChange", "Date_Time", "", true,
         {{"rk", "sum(case when Zt in (1,2,3,8,10) then Dj*Sl else 0 end)"},
          {"ck", "sum(case when Zt in (7,9) then Dj*dzl*abs(Sl) when Zt in (4,5) then Dj*Sl*dzl else 0 end)"},
          {"bs", "sum(case when Zt=9 then Dj*Sl else 0 end)"},
          {"byi", "sum(case when Zt=10 then Dj*Sl else 0 end)"}}},
        {"PJ_CK", "Date_Time", "", true,
         {{"ys", "sum(YS_je)"},
          {"cb", "sum(xs_cb)"},
          {"yh", "sum(YH_je)"},
          {"qk", "sum(YS_je-SS_je-YH_je-yfk_je)"},
          {"ml", "sum(YS_je-YH_je-xs_cb)"},
          {"fk", "sum(FK_Xj+FK_Xyk+FK_Djq+fk_jf+fk_zfb+fk_wx+fk_qt1+fk_qt2)"}},
         "Dj_zt<>3"},
        {"M_Money", "M_DataTime", "", false, {{"hy", "sum(M_M_Money)"}}},
        {"M_Jckjf", "Date_Time", "CzkFk=0", false, {{"jc", "sum(Ssje)"}}},
    };
    return parts;
}

const std::vector<std::string>& partColumns()
{
    static const std::vector<std::string> columns = {"rk", "ck", "bs", "byi", "ys", "cb", "yh", "qk", "ml", "fk", "hy", "jc"};
    return columns;
}

const std::vector<std::pair<std::string, std::string>>& summaryColumns()
{
    // bs keeps its stored minus sign, so lr_je adds it: ml 100, bs -5 and byi 2 give 97.
    static const std::vector<std::pair<std::string, std::string>> columns = {
        {"rk_je", "sum(rk)"},
        {"ck_je", "sum(ck)"},
        {"xs_je", "sum(ys)-sum(yh)"},
        {"xs_cb", "sum(cb)"},
        {"yh_je", "sum(yh)"},
        {"qk_je", "sum(qk)"},
        {"lr_je", "sum(ml)+sum(bs)+sum(byi)"},
        {"bs_je", "sum(bs)"},
        {"by_je", "sum(byi)"},
        {"jfje", "sum(hy)+sum(jc)"},
        {"yyzz", "sum(hy)+sum(jc)+sum(fk)"},
    };
    return columns;
}

std::string ownerText(bool monthly, const std::vector<std::string>& values)
{
    const std::vector<const char*> captions = {
        monthly ? "(营业月报表)日期:" : "(营业日报表)日期:", "入库金额:", "出库金额:", "销售金额:", "销售成本:", "销售欠款:", "会员交费:",
        monthly ? "当月利润:" : "当日利润:", monthly ? "当月营业额:" : "当日营业额:"};
    std::string text;
    for (std::size_t i = 0; i < captions.size(); ++i) {
        text += captions[i];
        // A caption without a value still appears, with nothing after it; values beyond the last
        // caption are ignored.
        if (i < values.size()) text += values[i];
    }
    return text;
}

} // namespace engine::business
