/*
 * Runs the business history screen and feeds its grid a page at a time. QueryTab copies the
 * frame's filters into filters_, clears next_ and starts pages_, which calls back for each page's
 * SQL and passes the rows to NotePage. NotePage moves next_ to the last document and kind, and the
 * following page statement continues after that key. The totals query reads the same filters_, so
 * rows and footers agree because filters_ changes only in QueryTab. The rest supplies the
 * counterpart picker, whose SQL joins suppliers, customers and members.
 */
#include "backoffice/finance/history/f_zhcx.h"

#include "backoffice/finance/document_preview.h"
#include "backoffice/finance/finance_sql.h"
#include "backoffice/masterdata/partners/partner_quick_picker.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>

TFzhcx* Fzhcx = nullptr;

namespace {

// The three selects give the same aliases in the same order, which union all and the picker's
// columns depend on. Each ends inside its where clause, so callers can append further conditions
// with and.
const QString kHistorySuppliers = QStringLiteral(
    "select Provide_id as id, Provide_Name as mc, '供货商' as lx, Provide_Tel as dh, Provide_Address as dz from ProvideBasic "
    "where Provide_Stop = 0");
const QString kHistoryCustomers = QStringLiteral(
    "select C_ID as id, C_Name as mc, '客户' as lx, C_Tel as dh, C_Address as dz from CustomerBasic where C_Stop = 0");
const QString kHistoryMembers = QStringLiteral(
    "select M_ID as id, M_Name as mc, '会员' as lx, M_Tel as dh, M_Address as dz from Member where M_State = 0");

QString historyCounterpartsAll() { return kHistorySuppliers + QStringLiteral(" union all ") + kHistoryCustomers + QStringLiteral(" union all ") + kHistoryMembers; }

// One quoted pattern serves all three selects, and arg fills every %1 of a fragment at once: text
// 138 gives like '%138%' in each test. The parentheses around the or terms matter, since without
// them the stop or state condition would bind to the first term alone and inactive counterparts
// would match by name or telephone.
QString historyCounterpartSearch(const QString& text)
{
    const QString p = QuotedStr(QLatin1Char('%') + text + QLatin1Char('%'));
    return kHistorySuppliers + QStringLiteral(" and (Provide_id like %1 or Provide_Name like %1 or Provide_NameShort like %1 or Provide_Tel like %1)").arg(p) +
           QStringLiteral(" union all ") + kHistoryCustomers +
           QStringLiteral(" and (C_ID like %1 or C_Name like %1 or C_NameShort like %1 or C_Tel like %1)").arg(p) + QStringLiteral(" union all ") +
           kHistoryMembers + QStringLiteral(" and (M_ID like %1 or M_Name like %1 or M_NameShort like %1 or M_Tel like %1)").arg(p);
}

// A node of the picker's tree: the customers or the suppliers of its types (a root: all of them).
QString historyCustomersOfTypes(const QString& codes)
{
    // The codes go into in (...) as they stand, so they must already be valid SQL list items. A
    // root passes no codes and gets the plain select, which avoids an empty list.
    return codes.isEmpty() ? kHistoryCustomers : kHistoryCustomers + QStringLiteral(" and C_Type in (%1)").arg(codes);
}
QString historySuppliersOfTypes(const QString& codes)
{
    return codes.isEmpty() ? kHistorySuppliers : kHistorySuppliers + QStringLiteral(" and P_Type in (%1)").arg(codes);
}

// partnerSide takes an address while static objects are still being initialised. That works
// because HistoryCounterpartSide builds its object on the first call, and the object stays in
// place until the program ends.
const TQueryFrameOptions kHistoryFrame{.formName = "fzhcx",
                                       .caption = "经营历程",
                                       .tabs = {"经营历程"},
                                       .branchCombo = "AdvComboBox3",
                                       .branchLabel = "分店名称：",
                                       .warehouseCombo = "AdvComboBox1",
                                       .clerkCombo = "AdvComboBox2",
                                       .partnerBox = "AdvEdit2",
                                       .partnerLabel = "往来单位：",
                                       .partnerHint = "输入编号、名称、简称或电话后回车",
                                       .partnerSide = &HistoryCounterpartSide(),
                                       .textBox = "AdvEdit1",
                                       .textLabel = "单据号码：",
                                       .textHint = "单据号或发票号"};

} // namespace

// The field names here must match the aliases of the selects above.
const TQuickPickerSide& HistoryCounterpartSide()
{
    static const TQuickPickerSide side{historyCounterpartSearch,
                                       historyCounterpartsAll,
                                       historyCustomersOfTypes,
                                       "mc",
                                       "id",
                                       true,
                                       true,
                                       {{"id", "编号", 90}, {"mc", "名称", 150}, {"lx", "类型", 60}, {"dh", "联系电话", 110}, {"dz", "联系地址", 180}},
                                       historySuppliersOfTypes};
    return side;
}

TFzhcx::TFzhcx() : TQueryScreen(Fzhcx, this, kHistoryFrame)
{
    AdvComboBox5 = new QComboBox(this);
    AdvComboBox5->setObjectName(QStringLiteral("AdvComboBox5"));
    // The items must stay in the order of historyDocumentTypes(), because QueryTab passes the
    // chosen index on as the type.
    for (const auto& type : engine::finance::historyDocumentTypes()) AdvComboBox5->addItem(QString::fromUtf8(type.caption));
    AdvComboBox5->setCurrentIndex(0);
    AddFilter(QStringLiteral("单据类型："), AdvComboBox5);
    DBGridEh1 = NewGrid(Page(0), "DBGridEh1", &CDS_Zhcx,
                        {{"id", "单据号"}, {"Date_Time", "日期"}, {"DW_Name", "往来单位"}, {"ztsm", "单据说明"},
                         {"W_Name", "仓库名称"}, {"Personnel_Name", "经办人"}, {"ys", "应收/应付", true},
                         {"ss", "实收/实付", true}, {"yh_je", "优惠金额", true}, {"qkje", "欠款金额", true},
                         {"Settlement", "结算方式"}, {"bz", "备注"}});
    // The callbacks read filters_ and next_ at the moment they are called, so each page picks up
    // the key left by the one before. The totals are found by column name, so these names must
    // match those of the summing query.
    pages_ = std::make_unique<TPagedList>(
        DBGridEh1, TListPages{[this](int groups) { return BusinessHistoryPageSql(filters_, next_, groups); },
                              [this](const TClientDataSet& page) { return NotePage(page); }},
        TListTotals{[this] { return BusinessHistoryTotalsSql(filters_); }, QStringLiteral("sl"),
                    {QStringLiteral("ys"), QStringLiteral("ss"), QStringLiteral("yh_je"), QStringLiteral("yfk_je"), QStringLiteral("qkje")}});
    // A title click sorts the whole list, not the pages read so far.
    connect(DBGridEh1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] { LoadWholeList(0); });
    QMenu* menu = GridMenu(DBGridEh1);
    connect(menu->addAction(QStringLiteral("查看单据")), &QAction::triggered, this, &TFzhcx::ViewDocument);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) ViewDocument();
    });
    SetDBGrid(this);
}

TFzhcx::~TFzhcx()
{
    // Clears the global only if it still points here, so another instance that has taken it over
    // stays reachable.
    if (Fzhcx == this) Fzhcx = nullptr;
}

void TFzhcx::QueryTab(int)
{
    const TQueryFilters f = Filters();
    THistoryFilters h;
    h.from = f.from;
    h.to = f.to;
    h.partner = f.partner;
    h.number = f.text;
    h.clerk = f.clerk;
    h.chainId = f.chainId;
    h.warehouse = f.warehouse;
    h.warehouseList = f.warehouseList;
    h.type = AdvComboBox5->currentIndex();
    filters_ = h;
    // The key must be cleared before Query, or the new list would start after the last document of
    // the previous one.
    next_ = {};
    pages_->PageSize = PageGroups;
    pages_->Query();
}

// Notes the document and kind the page ends on; answers how many documents-and-kinds it held.
int TFzhcx::NotePage(const TClientDataSet& page)
{
    int read = 0;
    QString lastId;
    int lastKind = 0;
    const int idField = page.FieldIndex(QStringLiteral("id")), kindField = page.FieldIndex(QStringLiteral("zt"));
    for (int row = 0; row < page.RecordCount(); ++row) {
        const QString id = page.StringAt(row, idField);
        const int kind = page.IntegerAt(row, kindField);
        if (read == 0 || id != lastId || kind != lastKind) ++read;
        lastId = id;
        lastKind = kind;
    }
    // The id is stored as a quoted literal, ready for the next page statement. An empty page
    // leaves the key where it was.
    if (read > 0) next_ = {QuotedStr(lastId).toStdString(), lastKind};
    return read;
}

void TFzhcx::LoadWholeList(int) { pages_->ReadRest(); }

TDBGridEh* TFzhcx::MainGrid(int) const { return DBGridEh1; }

// Works on the current record of CDS_Zhcx. A kind for which historyPrintKind gives no prefix opens
// nothing.
void TFzhcx::ViewDocument()
{
    if (!CDS_Zhcx.Active() || CDS_Zhcx.IsEmpty()) return;
    const std::string prefix = engine::finance::historyPrintKind(CDS_Zhcx.FieldByName(QStringLiteral("zt")).AsInteger());
    if (!prefix.empty()) PreviewDocumentOfKind(QString::fromStdString(prefix), CDS_Zhcx.FieldByName(QStringLiteral("id")).AsString());
}
