#pragma once
// TF_p_jjfx "商品进价分析": the goods-receipt lines of a date range with their purchase prices, and the
// trend of one product's receipts ("价格走势" or a double click) in the price-trend window: one point
// per receipt line of that product, in the order the list shows them, valued at the line's amount.
//
// The list is read a page at a time (TPagedList): in the order received (by day, then as posted) or,
// after a title click, in the order of the clicked column, sorted by the server over the whole list.
// The footers count and sum the whole list; export and print read the rest first. The trend reads the
// product's lines of the same query in the same order, wherever they lie in the list.
#include "backoffice/queries/paged_list.h"
#include "backoffice/queries/query_screen.h"
#include "backoffice/reports/report_chart.h"
#include "common/data/client_data_set.h"

#include <memory>

// The order of the list: by a column's field (then by day and posting), or as received.
struct TPurchasePriceOrder {
    QString field; // empty: by day, then as posted
    bool descending = false;
};

class TF_p_jjfx : public TQueryScreen {
    Q_OBJECT
public:
    TF_p_jjfx();
    ~TF_p_jjfx() override;

    TClientDataSet CDS_DJ; // the receipt lines read so far
    TDBGridEh* DBGridEh3;
    QPushButton* TrendButton; // 价格走势

    // Lines a page reads.
    int PageRows = 200;
    // Whether lines of the list are still to be read.
    bool MoreRows() const { return pages_->More(); }

    void QueryTab(int tab) override;
    TDBGridEh* MainGrid(int tab) const override;
    void LoadWholeList(int tab) override;
    // The trend chart of the current row's product (nothing while the list is empty).
    void ShowPriceTrend();

protected:
    void RestoreGridLayouts() override {}
    void SaveGridLayouts() override {}

private:
    void SortByTitle(int column);
    int NotePage(const TClientDataSet& page);

    TQueryFilters filters_; // of the query the list shows
    TPurchasePriceOrder order_;
    qint64 lastLine_ = 0; // Auto_ID of the last line read; 0: none yet
    std::unique_ptr<TPagedList> pages_;
};

extern TF_p_jjfx* F_p_jjfx;

// The receipt lines (kind 2) of the range with their products, filtered by product text and class,
// with their Auto_ID, in `order`: the next `rows` (-1: all) after the line `afterLine` (its Auto_ID;
// 0: from the first).
QString PurchasePricePageSql(const TQueryFilters& f, const TPurchasePriceOrder& order, qint64 afterLine, int rows);
// One row over all those lines: Lines (how many), sl and zje (their sums); from the day totals unless
// the reports read their ledgers only.
QString PurchasePriceTotalsSql(const TQueryFilters& f);
// Date_Time and the price dj of the product's lines among them, in date and posting order.
QString PriceTrendSql(const TQueryFilters& f, const QString& productId);
// A point per line in their order: label the day, value the line's price, colour ys[k mod 9].
TChartPoints PriceTrendPoints(const TClientDataSet& lines);
