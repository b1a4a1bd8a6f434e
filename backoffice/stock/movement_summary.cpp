/*
 * Describes the movement summary once and derives both its data set and its grid columns from that
 * description. DefineMovementSummary creates the fields, MovementSummaryColumns lists the same
 * field names under banded titles, and LoadMovementSummary hands the screen's filters to
 * Load_StockBD, which fills the data set. A figure added to the table reaches fields and titles by
 * itself, but the band ranges in MovementSummaryColumns are fixed numbers.
 */
#include "backoffice/stock/movement_summary.h"

#include "backoffice/reports/ledger_totals.h"
#include "common/data/client_data_set.h"
#include "common/stock/stock_bd.h"

#include <QComboBox>

namespace {

struct TMovementFigure {
    const char* quantity;
    const char* amount;
    const char* band;
    const char* caption; // the quantity is "<caption>数量", the amount "<caption>金额"
};

// The order matters: rows 0 to 5 are the receipts and 6 to 11 the issues, and
// MovementSummaryColumns picks the bands by these positions.
const TMovementFigure kMovementFigures[] = {
    {"cgsl", "cgje", "本期入库", "进货"},     {"xtsl", "xtje", "本期入库", "销售退货"}, {"bysl", "byje", "本期入库", "报溢"},
    {"drsl", "drje", "本期入库", "调入"},     {"cfrksl", "cfrkje", "本期入库", "拆分入库"}, {"kbrksl", "kbrkje", "本期入库", "捆绑入库"},
    {"xssl", "xsje", "本期出库", "销售"},     {"ctsl", "ctje", "本期出库", "进货退货"}, {"bssl", "bsje", "本期出库", "报损"},
    {"dcsl", "dcje", "本期出库", "调出"},     {"cfcksl", "cfckje", "本期出库", "拆分出库"}, {"kbcksl", "kbckje", "本期出库", "捆绑出库"},
};

} // namespace

void DefineMovementSummary(TClientDataSet& data)
{
    using engine::FieldType;
    // Clearing the old definitions lets the function run again on the same data set without adding
    // each name twice.
    data.Close();
    data.ClearFieldDefs();
    data.AddFieldDef(QStringLiteral("spid"), FieldType::String, 50);
    data.AddFieldDef(QStringLiteral("spmc"), FieldType::String, 200);
    data.AddFieldDef(QStringLiteral("dw"), FieldType::String, 20);
    // Registers a quantity as Float and its amount as Money. With 3 texts and 16 pairs the data
    // set has 35 fields, one for each column of MovementSummaryColumns.
    auto pair = [&](const char* quantity, const char* amount) {
        data.AddFieldDef(QString::fromLatin1(quantity), FieldType::Float);
        data.AddFieldDef(QString::fromLatin1(amount), FieldType::Money);
    };
    pair("qcsl", "qcje");
    for (const TMovementFigure& f : kMovementFigures) pair(f.quantity, f.amount);
    pair("rkzsl", "rkzje");
    pair("ckzsl", "ckzje");
    pair("qmsl", "qmje");
    data.CreateDataSet();
}

std::vector<TQueryColumn> MovementSummaryColumns()
{
    // Titles live as long as the program: the columns keep pointers to them.
    static const std::vector<std::string> titles = [] {
        // Filled completely before the first c_str() is taken and const afterwards, so no
        // reallocation can move the strings.
        std::vector<std::string> out;
        for (const TMovementFigure& f : kMovementFigures) {
            out.push_back(std::string(f.band) + "|" + f.caption + "数量");
            out.push_back(std::string(f.band) + "|" + f.caption + "金额");
        }
        return out;
    }();
    std::vector<TQueryColumn> columns{{"spid", "商品信息|商品编码"}, {"spmc", "商品信息|商品名称"}, {"dw", "商品信息|单位", false, false, 50},
                                      {"qcsl", "期初库存|数量", true}, {"qcje", "期初库存|总额", true}};
    std::size_t t = 0;
    // t runs on across both calls, two titles a figure, so the bands must be added in table order:
    // figure 6 takes titles 12 and 13. Of `band` only the first letter is tested, to choose the
    // captions of the totals.
    auto addBand = [&](int first, int last, const char* totalQuantity, const char* totalAmount, const char* band) {
        for (int i = first; i < last; ++i) {
            columns.push_back({kMovementFigures[i].quantity, titles[t++].c_str(), true});
            columns.push_back({kMovementFigures[i].amount, titles[t++].c_str(), true});
        }
        columns.push_back({totalQuantity, band[0] == 'i' ? "本期入库|入库总数" : "本期出库|出库总数", true});
        columns.push_back({totalAmount, band[0] == 'i' ? "本期入库|入库总额" : "本期出库|出库总额", true});
    };
    addBand(0, 6, "rkzsl", "rkzje", "in");
    addBand(6, 12, "ckzsl", "ckzje", "out");
    columns.push_back({"qmsl", "期末库存|数量", true});
    columns.push_back({"qmje", "期末库存|总额", true});
    return columns;
}

void LoadMovementSummary(TClientDataSet& data, const QDate& from, const QDate& to, const QComboBox* warehouse, const QString& text,
                         const QString& selectId)
{
    TStockBD bd;
    bd.rq1 = from.toString(QStringLiteral("yyyy-MM-dd"));
    bd.rq2 = to.toString(QStringLiteral("yyyy-MM-dd"));
    // Item 0, "所有仓库", and an empty selection both leave the name empty.
    bd.ckmc = warehouse->currentIndex() > 0 ? warehouse->currentText() : QString();
    bd.spmc = text.trimmed();
    bd.splx = selectId;
    // The day totals are a source set only when ReadsLedgerTotals() says so; otherwise the member
    // keeps its default.
    if (ReadsLedgerTotals()) bd.totalsOfDays = StockTotalsOfDays;
    Load_StockBD(data, bd);
}
