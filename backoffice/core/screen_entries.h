#pragma once
// The entries of the back office: every home-page button and link, tool button and menu item runs one
// row of this table. A row says which right it tests (a module's rights string and the position in it,
// as Qx is checked), and what it opens: a screen in a tab page of the main window, a modal dialog, a
// message, or one of the main window's own actions.
//
// A screen joins the program by giving its row a factory; while the factory is null the controls that
// run the row are disabled. Rows are looked up by TEntryId; several controls may run the same row
// ("as the settings page's 客户设置"), and so share its right.
#include <QString>

#include <functional>
#include <span>

class QDialog;
class QWidget;

enum class TEntryId {
    // Tool bar
    StockOverview, BusinessReport, Reminders, ShiftTakings, MassMessages, StartTill, Exit,
    // Purchasing
    PurchaseReceipt, PurchaseReturn, PurchaseQuery, SupplierAccount, PurchaseOrder, PurchaseSummary,
    SupplierProductSales, SupplierEvents, PurchasePriceAnalysis, PurchaseMonthAnalysis, BusinessHistory,
    PurchaseTempDocuments,
    // Sales
    Sale, SalesReturn, SalesQuery, CustomerAccount, Exchange, SalesOrder, ProductSalesAnalysis,
    CustomerSalesAnalysis, MemberSalesTracking, CustomerEvents, CustomerRanking, StaffSales, SlowMovers,
    SalesDaily, SalesMonthly, ProductSalesMonth, SalesSummary, TillSalesQuery, SaleTempDocuments,
    // Inventory
    TransferMenu, Transfer, TransferAudit, TransferQuery, Loss, Overflow, Stocktaking, Split, Bundle,
    LossOverflowQuery, ExpiryQuery, ProductChanges, StockDistribution, StockMovements, StockAlerts, Relocation,
    // Members
    MemberTypes, PointsSchemes, ServiceCards, Members, StoredValue, Points, MemberConsumption,
    StoredValueStatistics, PointsQuery,
    // Money
    Expenses, OtherIncome, CashBank, ProfitStatement,
    // Settings
    Products, Suppliers, Customers, Warehouses, Staff, Operators, OtherSettings, Promotions, OpeningStock,
    BarcodeLabels, Parameters, Backup, Restore, ReportDesign, PaymentMethods, OperationLog,
    // Menu only
    Branches, ChangePassword, Company, Initialization, UpgradeDatabase, ICCard, Help,
};

// The rights strings, numbered as the entries of Qx.
enum class TRightsModule { None = 0, U_Setup = 1, U_Purchase = 2, U_Sale = 3, U_Kc = 4, U_Money = 5, U_Other = 6, U_Member = 7 };

struct TRight {
    TRightsModule module = TRightsModule::None; // None: the entry tests no right
    int position = 0;                           // character n (from 1) of the module's rights string
};

enum class TEntryKind {
    Tab,     // Load_TabSheet(factory, form name)
    Modal,   // create the dialog, show it modally, free it
    Message, // an information message (title "系统信息")
    Action,  // done by the main window itself (till, help, exit, the transfer pop-up)
};

// Creates the screen of a tab page: a form without parent whose constructor sets its global.
using TTabFactory = QWidget* (*)();
// Creates a modal dialog owned by `parent`.
using TModalFactory = QDialog* (*)(QWidget* parent);
// Tab: run on the screen after Load_TabSheet, also when the screen was already open.
// Modal: run on the dialog before it is shown.
using TEntryAdjust = void (*)(QWidget* form);

struct TScreenEntry {
    TEntryId id;
    const char* caption;    // the entry's text (UTF-8): the button's hint or the menu item's caption
    TRight right;
    TEntryKind kind;
    const char* formName;   // tab: the name text given to Load_TabSheet; modal: the dialog's form name
    const char* className;  // the screen's class, for tab and modal entries
    TTabFactory tabFactory = nullptr;
    TModalFactory modalFactory = nullptr;
    TEntryAdjust adjust = nullptr;
    const char* message = nullptr; // Message entries: the text shown

    QString Caption() const { return QString::fromUtf8(caption); }
    QString FormName() const { return QString::fromUtf8(formName); }
    QString ClassName() const { return QString::fromUtf8(className); }
    bool TestsRight() const { return right.module != TRightsModule::None; }
};

template <class T>
QWidget* TabFactory() { return new T; }
template <class T>
QDialog* ModalFactory(QWidget* parent) { return new T(parent); }

std::span<const TScreenEntry> ScreenEntries();
const TScreenEntry& ScreenEntry(TEntryId id);
// Whether the entry can run: its screen exists (tab and modal entries), or it needs none.
bool IsEntryBuilt(const TScreenEntry& entry);
bool IsEntryBuilt(TEntryId id);
// What the tip of a control that runs the entry adds: "该功能尚未开放。" while its screen is missing (the
// control is disabled), "您没有权限操作该功能！" while the operator lacks its right (the control stays
// usable and shows the rights notice), else nothing.
QString EntryUnavailableReason(const TScreenEntry& entry);

// The rights check of an entry that tests a right: true allows it; when it denies, the check itself has
// shown the rights notice TF_Popedom. Set by the rights module; until then every right is allowed.
extern std::function<bool(const TScreenEntry& entry)> CheckEntryRight;
// Whether the operator has the entry's right, without any message (the tips of the controls). Set by the
// rights module; until then every right is allowed.
extern std::function<bool(const TScreenEntry& entry)> HasEntryRight;
// The parameter Setup_Kcdb (transfer audit): the inventory page's "库存调拨" offers the pop-up menu when
// it is on. Set by the parameter loader; off until then.
extern std::function<bool()> TransferAuditOn;

// For tests: gives every tab and modal entry without a screen of its own the stand-in factories while it
// lives (entries with their own screen keep it unless replaceBuilt); restores the table when destroyed.
class TScreenFactoryOverride {
public:
    TScreenFactoryOverride(TTabFactory tab, TModalFactory modal, bool replaceBuilt = false);
    ~TScreenFactoryOverride();
    TScreenFactoryOverride(const TScreenFactoryOverride&) = delete;
    TScreenFactoryOverride& operator=(const TScreenFactoryOverride&) = delete;
};
