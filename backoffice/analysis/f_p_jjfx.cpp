/*
 * Builds the SQL for a paged list of goods-receipt lines, its totals and one product's price
 * trend, and runs the screen that shows them. A query or a title click sets filters_, order_ and
 * lastLine_, then lets pages_ read; each page passes through NotePage, which moves lastLine_ on so
 * that the next page's SQL starts behind it. These three fields must therefore be set before
 * pages_ is asked to read. The list, totals and trend statements share the same product filters,
 * so they describe the same set of lines.
 */
#include "backoffice/analysis/f_p_jjfx.h"

#include "backoffice/analysis/f_p_jjfx_tb.h"
#include "backoffice/core/chart_colours.h"
#include "backoffice/reports/ledger_totals.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/ui/cursor_guard.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

TF_p_jjfx* F_p_jjfx = nullptr;

namespace {

const TQueryFrameOptions kPurchasePriceFrame{.formName = "F_p_jjfx",
                                             .caption = "商品进价分析",
                                             .tabs = {"商品进价分析"},
                                             .classBox = "AdvEditBtn1",
                                             .textBox = "AdvEdit1",
                                             .textLabel = "查询条件：",
                                             .textHint = "也可以输入相关信息进行查询",
                                             .viewButton = false,
                                             .status = "  F2-导出 F3-打印 Esc-退出"};

// What a title click orders the lines by. A null sorts with '' or 0, so that every line has a key
// that compares (the next page starts after the last line's key).
struct TPriceSortKey {
    // Matched without regard to case against the field name of the clicked grid column.
    const char* field;
    // Used both in the order by and in the row comparison of afterLine, so an edit here changes
    // both alike.
    const char* expression;
};
// Holds an entry for each column of the grid. A column added there without one here would find no
// key in orderKeys and sort by day and posting alone.
const TPriceSortKey kPriceSortKeys[] = {
    {"id", "coalesce(StockChange.id, '') collate nocase"},
    {"Date_Time", "coalesce(StockChange.Date_Time, '')"},
    {"DW_Name", "coalesce(StockChange.DW_Name, '') collate nocase"},
    {"W_Name", "coalesce(StockChange.W_Name, '') collate nocase"},
    {"P_ID", "coalesce(StockChange.P_ID, '') collate nocase"},
    {"P_Name", "coalesce(PartBasic.P_Name, '') collate nocase"},
    {"T_P_Unit", "coalesce(StockChange.T_P_Unit, '') collate nocase"},
    {"dj", "coalesce(StockChange.Dj, 0)"},
    {"sl", "coalesce(StockChange.sl, 0)"},
    {"zje", "coalesce(StockChange.dj * StockChange.sl, 0)"},
};

// The keys of the order, the last ones telling every line apart: the day and the posting order are
// those of the index by kind and day, so that the order received costs no sort.
QStringList orderKeys(const TPurchasePriceOrder& order)
{
    // An order by dj gives three keys: coalesce(StockChange.Dj, 0), the day, Auto_ID. An empty
    // field matches no entry and leaves the last two, which is the order received.
    QStringList keys;
    for (const TPriceSortKey& k : kPriceSortKeys)
        if (order.field.compare(QLatin1String(k.field), Qt::CaseInsensitive) == 0) keys << QString::fromLatin1(k.expression);
    keys << QStringLiteral("substr(StockChange.Date_Time, 1, 10)") << QStringLiteral("StockChange.Auto_ID");
    return keys;
}

QString orderBy(const TPurchasePriceOrder& order)
{
    QStringList terms = orderKeys(order);
    // The tie-breaking keys are reversed along with the chosen one, because afterLine compares all
    // keys with a single < or >. With mixed directions, pages would skip or repeat lines.
    if (order.descending)
        for (QString& t : terms) t += QStringLiteral(" desc");
    return QStringLiteral(" order by ") + terms.join(QStringLiteral(", "));
}

// The lines after the given one in the order: their keys beyond the keys that line has now.
QString afterLine(const TPurchasePriceOrder& order, qint64 line)
{
    // Auto_ID 0 stands for "no line read yet", so the first page gets no lower bound.
    if (line <= 0) return {};
    // The keys are compared as one row value, left to right. Ascending by dj after a line with
    // price 5 and Auto_ID 17, the next page takes a line of the same price and day with Auto_ID
    // 18, and also any line priced above 5.
    const QString keys = orderKeys(order).join(QStringLiteral(", "));
    return QStringLiteral(" and (%1) %2 (select %1").arg(keys, order.descending ? QStringLiteral("<") : QStringLiteral(">")) +
           StockLineTables() + QStringLiteral(" where StockChange.Auto_ID = ") + QString::number(line) + QLatin1Char(')');
}

// The product id column is a parameter because the list reads it from StockChange and the totals
// from the day totals' alias t; the other columns come from PartBasic in both.
QString productFilters(const QString& productId, const TQueryFilters& f)
{
    return ContainsFilter({productId, QStringLiteral("PartBasic.P_Name"), QStringLiteral("PartBasic.P_NameShort"), QStringLiteral("PartBasic.P_TM")},
                          f.text) +
           ClassFilter(QStringLiteral("PartBasic.P_Specifications"), f.selectId);
}

QString purchasePriceLines(const TQueryFilters& f)
{
    // Starts at the from clause and ends inside the where clause, so that callers can put a select
    // list in front and append further " and" conditions behind.
    return StockLineTables() + QStringLiteral(" where StockChange.Zt = 2") + DayRange(QStringLiteral("StockChange.Date_Time"), f.from, f.to) +
           productFilters(QStringLiteral("StockChange.P_ID"), f);
}

} // namespace

QString PurchasePricePageSql(const TQueryFilters& f, const TPurchasePriceOrder& order, qint64 afterLineId, int rows)
{
    // Auto_ID has no grid column but must stay selected: NotePage reads it to know where the next
    // page starts. The bound of afterLine belongs to the where clause and so has to come before
    // the order by. With rows 200 the statement ends in " limit 200"; a negative count leaves the
    // limit out and reads to the end.
    return QStringLiteral("select StockChange.Auto_ID, StockChange.id, StockChange.Zt, StockChange.Ztsm, StockChange.P_ID, PartBasic.P_Name, "
                          "StockChange.T_P_Unit, StockChange.Dj, StockChange.sl, StockChange.dj * StockChange.sl as zje, "
                          "StockChange.Date_Time, StockChange.U_Name, StockChange.W_Name, StockChange.DW_Name, StockChange.T_P_TM, "
                          "PartBasic.P_Address, StockChange.Personnel_Name, PartBasic.P_tm, PartBasic.P_Unit, PartBasic.P_Type, "
                          "PartBasic.P_Brand, PartBasic.P_RetailPrice, PartBasic.P_Member_Price") +
           purchasePriceLines(f) + afterLine(order, afterLineId) + orderBy(order) +
           (rows >= 0 ? QStringLiteral(" limit ") + QString::number(rows) : QString());
}

QString PurchasePriceTotalsSql(const TQueryFilters& f)
{
    // Both branches answer the columns Lines, sl and zje, the names the constructor hands to
    // TListTotals. In the second, total() gives 0 when nothing matches while sum() gives null, so
    // only Lines needs the coalesce.
    if (!ReadsLedgerTotals())
        return QStringLiteral("select count(*) as Lines, round(total(StockChange.sl), 4) as sl, "
                              "round(total(StockChange.dj * StockChange.sl), 4) as zje") +
               purchasePriceLines(f);
    // The day totals hold each product's lines of a day and kind; the filters are all on the product.
    return QStringLiteral("select coalesce(sum(t.Lines), 0) as Lines, round(total(t.Sl), 4) as sl, round(total(t.List_Amount), 4) as zje from") +
           StockTotalsOfDays(f.from, f.to) + QStringLiteral(" join PartBasic on t.P_ID = PartBasic.P_ID where t.Zt = 2") +
           productFilters(QStringLiteral("t.P_ID"), f);
}

// Built on purchasePriceLines, so the trend keeps the date range and filters of the list and only
// narrows them to one product.
QString PriceTrendSql(const TQueryFilters& f, const QString& productId)
{
    // In date order whatever the list's order: a trend runs along the days.
    return QStringLiteral("select StockChange.Date_Time, StockChange.dj") + purchasePriceLines(f) + QStringLiteral(" and StockChange.P_ID = ") +
           QuotedStr(productId) + QStringLiteral(" order by StockChange.Date_Time, StockChange.Auto_ID");
}

TChartPoints PriceTrendPoints(const TClientDataSet& lines)
{
    TChartPoints points;
    if (!lines.Active()) return points;
    const int date = lines.FieldIndex(QStringLiteral("Date_Time")), dj = lines.FieldIndex(QStringLiteral("dj"));
    // The first ten characters of Date_Time keep the day and drop the time. Two receipts on one
    // day stay two points with the same label, each coloured by its position.
    for (int k = 0; k < lines.RecordCount(); ++k) points.push_back({lines.StringAt(k, date).left(10), lines.FloatAt(k, dj), SeriesColour(k)});
    return points;
}

TF_p_jjfx::TF_p_jjfx() : TQueryScreen(F_p_jjfx, this, kPurchasePriceFrame)
{
    // There is a single tab, so a tab bar would offer no choice.
    RzPageControl1->tabBar()->hide();
    CDS_DJ.setObjectName(QStringLiteral("CDS_DJ"));
    DBGridEh3 = NewGrid(Page(0), "DBGridEh3", &CDS_DJ,
                        {{"id", "单据号"}, {"Date_Time", "日期"}, {"DW_Name", "供货商名称", false, false, 150}, {"W_Name", "仓库名称"},
                         {"P_ID", "商品编码"}, {"P_Name", "商品名称", false, false, 150}, {"T_P_Unit", "单位", false, false, 50},
                         {"dj", "进价"}, {"sl", "进货数量", true}, {"zje", "总金额", true}});
    // The callbacks read filters_, order_ and lastLine_ when they are called, not now; that is how
    // each page continues from the line NotePage noted last.
    pages_ = std::make_unique<TPagedList>(
        DBGridEh3, TListPages{[this](int rows) { return PurchasePricePageSql(filters_, order_, lastLine_, rows); },
                              [this](const TClientDataSet& page) { return NotePage(page); }},
        TListTotals{[this] { return PurchasePriceTotalsSql(filters_); }, QStringLiteral("Lines"), {QStringLiteral("sl"), QStringLiteral("zje")}});
    TrendButton = AddToolButton(QStringLiteral("价格走势"), "TrendButton");
    connect(TrendButton, &QPushButton::clicked, this, &TF_p_jjfx::ShowPriceTrend);
    connect(DBGridEh3, &QAbstractItemView::doubleClicked, this, &TF_p_jjfx::ShowPriceTrend);
    // Comes before the title handler is assigned, so that the assignment below is the one that
    // stands.
    SetDBGrid(this);
    // The server sorts the whole list; the rows held are never sorted alone.
    DBGridEh3->OnTitleBtnClick = [this](TDBGridEh*, int column) { SortByTitle(column); };
}

TF_p_jjfx::~TF_p_jjfx() = default;

TDBGridEh* TF_p_jjfx::MainGrid(int) const { return DBGridEh3; }

void TF_p_jjfx::QueryTab(int)
{
    // A copy of the filters is kept so that later pages, the totals and the trend go on using
    // those of this query, even if the boxes have been edited since.
    filters_ = Filters();
    // A new query starts again in the order received, from the first line.
    order_ = {};
    lastLine_ = 0;
    pages_->PageSize = PageRows;
    pages_->Query();
}

// Notes the last line of the page; answers how many lines it held.
int TF_p_jjfx::NotePage(const TClientDataSet& page)
{
    // An empty page leaves lastLine_ on the last line actually read.
    if (page.IsEmpty()) return 0;
    // Relies on the page being in the order of order_: its last row is then the furthest one
    // reached.
    lastLine_ = page.StringAt(page.RecordCount() - 1, page.FieldIndex(QStringLiteral("Auto_ID"))).toLongLong();
    return page.RecordCount();
}

void TF_p_jjfx::LoadWholeList(int) { pages_->ReadRest(); }

void TF_p_jjfx::SortByTitle(int column)
{
    if (!CDS_DJ.Active()) return;
    // The grid marked the title before it called: down (the first click) ascends, up descends.
    const TSortMarkerEh marker = DBGridEh3->SortMarker(column);
    if (marker == smNoneEh) return;
    // Kept so that a failed reread can put the former order and position back.
    const TPurchasePriceOrder before = order_;
    const qint64 lastBefore = lastLine_;
    // Must be set before Reread, whose page callback builds its SQL from order_ and lastLine_.
    order_ = {DBGridEh3->ColumnFieldName(column), marker == smUpEh};
    lastLine_ = 0;
    TCursorGuard hourglass;
    if (pages_->Reread()) {
        DBGridEh3->SetSortMarker(column, marker); // the rows read again dropped it
        return;
    }
    // The reread failed. Order and position go back together, since a position only has meaning
    // within the order it was read in.
    order_ = before;
    lastLine_ = lastBefore;
    // An empty field is the order received, which no title stands for, so the markers are cleared;
    // otherwise the marker returns to the column that was sorted before.
    const int shown = before.field.isEmpty() ? -1 : DBGridEh3->ColumnOfField(before.field);
    if (shown < 0) DBGridEh3->ClearSortMarkers();
    else DBGridEh3->SetSortMarker(shown, before.descending ? smUpEh : smDownEh);
}

void TF_p_jjfx::ShowPriceTrend()
{
    if (!CDS_DJ.Active() || CDS_DJ.IsEmpty()) return;
    const QString name = CDS_DJ.FieldByName(QStringLiteral("P_Name")).AsString();
    // A data set of its own, so that loading the trend does not disturb the list or its current
    // row.
    TClientDataSet lines;
    TCursorGuard hourglass;
    if (!Load(PriceTrendSql(filters_, CDS_DJ.FieldByName(QStringLiteral("P_ID")).AsString()), lines)) return;
    // Restored before the modal window opens; otherwise the wait cursor would last until the user
    // closed the chart.
    hourglass.restore();
    ShowTrendChart(this, QStringLiteral("进价走势图(商品名称：") + name + QStringLiteral(")"), PriceTrendPoints(lines));
}
