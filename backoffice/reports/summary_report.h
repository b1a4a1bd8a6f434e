#pragma once
// The summary reports of the stock ledger: the sales summary (sales and sales returns by product,
// class, customer and staff, with cost and profit) and the purchase summary (receipts and purchase
// returns by product, class and supplier). One tab is one summary statement over StockChange, grouped
// by key and kind, folded on the client into one row per key. The two reports differ only in the data
// of their TSummarySide; everything here is a plain function of that data and the filters.
//
// Quantities are counted in the product's main unit (Unit_SL) on both sides. The average price of a
// product is the price of its sales (receipts) when it has any in the range, else of its returns, so
// the same data always give the same price, in whatever order the server returns the groups.
#include "backoffice/queries/query_filters.h"
#include "backoffice/queries/query_screen.h"
#include "engine/packet/packet.h"

#include <vector>

class TClientDataSet;

enum class TSummaryKey { Product, Class, Partner, Staff };

// Where a field of a summary list takes its value from the folded row.
enum class TSummaryValue { Key, Name, Unit, Size, ClassName, MainQty, MainAmount, ReturnQty, ReturnAmount, NetQty, NetAmount, Price, Cost, Profit, Blank };

struct TSummaryField {
    const char* name;
    engine::FieldType type;
    int size;
    TSummaryValue value;
};

struct TSummaryTab {
    TSummaryKey key;
    const char* caption;      // the tab: "按商品汇总"
    const char* chartTitle;   // "商品汇总图表"
    const char* grid;         // the summary grid: "DBGridEh2"
    const char* detailGrid;   // "DBGridEh5"
    const char* detailName;   // the detail list's data set: "CDS_Sphz_mx"
    const char* keyField;     // the list's key: spid, lxid, khid, ghsid, ygmc
    const char* labelField;   // the bar's label: spmc, splx, khmc, ghsmc, ygmc
    const char* currentField; // shown beside the detail caption: spid, splx, khmc, ghsmc, ygmc
    const char* currentCaption; // "商品编号："
    bool keepLayout;          // the grid's layout kept in Grid.ini
    std::vector<TSummaryField> fields;
    std::vector<TQueryColumn> columns;
};

struct TSummarySide {
    TQueryFrameOptions frame;
    int mainKind;   // StockChange kind of the sales (4) or the receipts (2)
    int returnKind; // 5 or 3
    const char* kindCombo;            // AdvComboBox1 / AdvComboBox_djzt
    std::vector<const char*> kinds;   // 所有单据, 销售单据 / 进货单据, 退货单据
    const char* classBoxText;         // what the class box shows at first
    // By product: the price the amount and the average price are built from, and the quantity the
    // average is taken over (sales: the discounted price per line quantity; purchase: the list price
    // per main-unit quantity).
    const char* productPrice;
    const char* priceQuantity;
    const char* emptyPartnerName;     // the name of a sale without customer; null: left empty
    std::vector<TSummaryTab> tabs;
    std::vector<TQueryColumn> detailColumns;
};

// The fields of the class, customer, supplier and staff lists: the name, the figures of both kinds,
// the key (null: none), cost and profit with `costs`; a staff list is keyed by its name and has ygid.
std::vector<TSummaryField> SummaryTotalsFields(const char* name, int nameSize, const char* key, const char* mainQty,
                                               const char* mainAmount, bool costs, bool staff);

const TSummarySide& SalesSummarySide();
const TSummarySide& PurchaseSummarySide();

// kindChoice: the kind combo's index (0 both kinds, 1 the main kind, 2 returns).
QString SummaryConditions(const TSummarySide& side, const TQueryFilters& f, int kindChoice);
// The grouped statement of a tab: k, mc, dw, gg, splx, zt, sl (signed, main unit), dj, je (signed), cb.
QString SummarySql(const TSummarySide& side, const TSummaryTab& tab, const TQueryFilters& f, int kindChoice);
// The ledger lines behind one row of the list (key as the list holds it), by day and in posting order.
QString SummaryDetailSql(const TSummarySide& side, const TSummaryTab& tab, const QString& key, const TQueryFilters& f,
                         int kindChoice);

// Recreates `out` with the tab's fields (no index) and folds every grouped row into one row per key.
void FoldSummary(const TSummarySide& side, const TSummaryTab& tab, const TClientDataSet& grouped, TClientDataSet& out);
