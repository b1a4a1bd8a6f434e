// The main window: its entries (home pages, tool bar, menu), the tab pages of the screens, the
// navigation, the centring of the home pages, the status bar, the till and the help document.
#include "backoffice/core/home/f_hygl.h"
#include "backoffice/core/home/f_kc.h"
#include "backoffice/core/home/f_money.h"
#include "backoffice/core/home/f_purchase.h"
#include "backoffice/core/home/f_sale.h"
#include "backoffice/core/home/f_set_other.h"
#include "backoffice/core/home/f_setup.h"
#include "backoffice/core/home/home_panels.h"
#include "backoffice/core/link_label.h"
#include "backoffice/core/main_window.h"
#include "backoffice/finance/business_report/f_yybb.h"
#include "backoffice/core/screen_entries.h"
#include "backoffice/core/tab_screen.h"
#include "backoffice/core/tab_sheets.h"
#include "backoffice/documents/f_temp_dj.h"
#include "backoffice/sales/f_s_dd.h"
#include "common/core/public_globals.h"
#include "common/net/server_gateway.h"
#include "common/settings/program_folder.h"
#include "support/client_session.h"
#include "support/layout_faults.h"
#include "support/shop_sql.h"
#include "support/test_server.h"
#include "common/settings/ini_file.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/grid_layout.h"
#include "common/grid/set_db_grid.h"
#include "common/grid_test_data.h"
#include "common/ui/controls.h"
#include "common/ui/key_map.h"
#include "common/ui/ui_test_handler.h"
#include "platform/processes.h"

#include <QAccessible>
#include <optional>
#include <QApplication>
#include <QButtonGroup>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QFocusFrame>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

// Entries print as their captions in failures.
void PrintTo(TEntryId id, std::ostream* out) { *out << ScreenEntry(id).caption; }

namespace {

using E = TEntryId;
using M = TRightsModule;
using K = TEntryKind;

// --- stand-ins for the screens that other parts of the program bring --------------------------------

class TStandInScreen;
TStandInScreen* F_StandIn = nullptr;

// A tab screen with the controls that the entries adjust: two labels, a page control with TabSheet1,
// a line edit that keeps what was typed.
class TStandInScreen : public TTabScreen {
public:
    static inline int created = 0;
    // Raised by the SaveGridLayouts override below. A test that closes one screen expects exactly
    // 1 here, so a save that was skipped or ran twice would both show.
    static inline int gridSaves = 0;

    QLineEdit* Edit1 = new QLineEdit(this);
    QTabWidget* Pages = new QTabWidget(this);
    // Created without a parent, unlike the two members above; addTab in the constructor hands it
    // to Pages, which then owns it.
    QWidget* TabSheet1 = new QWidget;

    // Builds the controls under the object names by which the entries and the tests look them up.
    // A renamed control here would no longer be found by the code that prepares the screen after
    // opening it.
    TStandInScreen() : TTabScreen(F_StandIn, this)
    {
        ++created;
        // Set while the screen is constructed, because the tab takes its text from the title the
        // screen has at creation; several tests expect this text on tab 1.
        setWindowTitle(QStringLiteral("代用屏幕"));
        auto* layout = new QVBoxLayout(this);
        // The two labels that the product changes entry hides. Both start visible, so the hiding
        // can be seen.
        for (const char* name : {"Label3", "Label5"}) {
            auto* label = new QLabel(QString::fromLatin1(name), this);
            label->setObjectName(QString::fromLatin1(name));
            layout->addWidget(label);
        }
        Edit1->setObjectName(QStringLiteral("Edit1"));
        layout->addWidget(Edit1);
        // First page, index 0. The statistics entries hide it, and the test checks this through
        // isTabVisible(0), so the order of the two addTab calls matters.
        TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
        Pages->addTab(TabSheet1, QStringLiteral("第一页"));
        Pages->addTab(new QWidget, QStringLiteral("第二页"));
        layout->addWidget(Pages);
    }

protected:
    // Only counts and does not call the base version, so the tests can see that closing a screen
    // asks for the save without looking into a settings file.
    void SaveGridLayouts() override { ++gridSaves; }
};

// One factory for whichever tab entry is opened. The screens therefore share a class, and what
// tells them apart in the tests is the object name they carry after loading, such as F_S_XS or
// F_S_XSTH. The caller takes over the new widget.
QWidget* StandInScreen() { return new TStandInScreen; }

// A modal dialog with the controls that the entries prepare.
QDialog* StandInDialog(QWidget* parent)
{
    // The dialog gets no object name here, although the tests wait for it under its form name,
    // such as F_jb; that name comes from the code that calls the factory. The parent, if there is
    // one, owns the dialog.
    auto* dialog = new QDialog(parent);
    // The start and end of a period, in this order: the shift takings test reads the login time
    // from the first and the present time from the second.
    for (const char* name : {"AdvDateTimePicker1", "AdvDateTimePicker2"}) {
        auto* picker = new QDateTimeEdit(dialog);
        picker->setObjectName(QString::fromLatin1(name));
    }
    // Receives the operator's name when the password dialog is opened.
    auto* edit = new QLineEdit(dialog);
    edit->setObjectName(QStringLiteral("AdvEdit1"));
    return dialog;
}

class TFailingScreen;
// Declared apart from the class, like F_StandIn, so that a test can check that it is null again
// after the failed creation.
TFailingScreen* F_Failing = nullptr;

// A screen whose creation fails after its global was set.
class TFailingScreen : public TTabScreen {
public:
    // The base class is complete when the body throws, so C++ runs the TTabScreen destructor while
    // unwinding, though not the one of this class. That is the one place where F_Failing can be
    // cleared, since no caller gets a pointer to the half-built screen. The text of the exception
    // is what the user is expected to see in the error message.
    TFailingScreen() : TTabScreen(F_Failing, this) { throw std::runtime_error("屏幕创建失败：缺少数据"); }
};

// Ends by exception on every call, so its caller gets no widget to dock or to delete.
QWidget* FailingScreen() { return new TFailingScreen; }

class TGridScreen;
TGridScreen* F_GridScreen = nullptr;

// A list screen with one grid over a few products, as the list screens build it.
class TGridScreen : public TTabScreen {
public:
    TClientDataSet CDS_Spxx;
    TDBGridEh* DBGridEh1 = new TDBGridEh(this);

    TGridScreen() : TTabScreen(F_GridScreen, this)
    {
        setWindowTitle(QStringLiteral("商品列表"));
        // The name becomes part of the key under which the column widths are kept: the test reads
        // DBGridEh1.Column.P_Name. It is set before SetDBGrid runs over the screen.
        DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
        CDS_Spxx.setData(grid_test::ProductsPacket());
        DBGridEh1->SetDataSet(&CDS_Spxx);
        SetDBGrid(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(DBGridEh1);
    }
};

// Takes the place of the platform's process service from SetUp to TearDown. It starts nothing; it
// notes what was asked for and answers as the test has set it, so the till button can be pressed
// without a till being there.
class TFakeProcesses : public TProcessService {
public:
    // The answer StartProgram gives. With false, reason is handed out as well, provided the caller
    // passed somewhere to put it.
    bool succeed = true;
    QString reason;
    QStringList started;
    bool IsProgramRunning(const QString&) override { return false; }
    bool StartProgram(const QString& fileName, const QStringList&, QString* why, qint64*) override
    {
        // Noted before the outcome is decided, so a failed start is listed too; the till test
        // expects one attempt in its failure cases just as in the successful one. The process id
        // argument is left untouched.
        started << fileName;
        if (!succeed && why)
            *why = reason;
        return succeed;
    }
};

// Receives the documents the program opens with their default application.
class TDocumentOpener : public QObject {
    Q_OBJECT
public:
    // In the order in which they were asked for. The help test compares the whole list, so a
    // document opened twice would be noticed.
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds this slot by its name, given as the string "open". That is why the
    // class needs Q_OBJECT and why the moc output is included at the end; renaming the slot means
    // changing the string in the help test.
    void open(const QUrl& url) { opened << url; }
};

// --- the entries as the home pages, tool bar and menu describe them -------------------------------------

struct TEntryCase {
    TEntryId id;
    // No stands for an entry that asks for no right; RightsAsked recognises it by the module
    // M::None.
    TRight right;
    TEntryKind kind;
    const char* form;      // tab name text or modal form name; the message for Message entries
    const char* className;
    // FindControl takes these apart at the first colon, and menu paths again at the first slash.
    // The keyboard test uses just the first and the last of a row, so the order decides which ones
    // it tries.
    std::vector<const char*> controls; // "Page:Control", "Menu:menu/item", "KCPopup:item"
};

// Value-initialised; the tests depend on this giving module M::None, which is how they tell that
// no right is to be asked.
constexpr TRight No{};
constexpr TRight R(M module, int position) { return {module, position}; }

// The expected behaviour of the window, written out independently of the program's own table so
// that the two can be compared. A new entry needs a row here, and a new button, link or menu item
// needs its path in that row: the first test below compares both counts with the program's.
const std::vector<TEntryCase>& EntryCases()
{
    // Built on the first call and then shared, so references to rows stay valid during a test. As
    // an example of a row, StockOverview asks right 11 of U_Kc and opens F_KC_Stock from six
    // places: the tool bar, three home pages (on the KC page by a button and by a label) and the
    // menu. Two entries may name the same form, as PurchaseTempDocuments and SaleTempDocuments do
    // with F_Temp_dj; the second one then reuses the open tab.
    static const std::vector<TEntryCase> cases = {
        {E::StockOverview, R(M::U_Kc, 11), K::Tab, "F_KC_Stock", "TF_KC_Stock",
         {"Tool:AdvShapeButton3", "Purchase:AdvShapeButton10", "Sale:AdvShapeButton12", "KC:AdvShapeButton7", "KC:Label7",
          "Menu:库存管理/库存查询"}},
        {E::BusinessReport, R(M::U_Other, 6), K::Tab, "F_yybb", "TF_yybb", {"Tool:AdvShapeButton4"}},
        {E::Reminders, No, K::Modal, "F_Remind", "TF_Remind", {"Tool:AdvShapeButton6"}},
        {E::ShiftTakings, No, K::Modal, "F_jb", "TF_jb", {"Tool:AdvShapeButton7"}},
        {E::MassMessages, No, K::Modal, "F_SMS", "TF_SMS", {"Tool:AdvShapeButton18"}},
        {E::StartTill, No, K::Action, "", "", {"Tool:Advpos"}},
        {E::Exit, No, K::Action, "", "", {"Tool:AdvShapeButton16"}},

        {E::PurchaseReceipt, R(M::U_Purchase, 1), K::Tab, "F_P_Purchase", "TF_P_Purchase",
         {"Purchase:AdvShapeButton1", "Menu:商品进货/采购进货"}},
        {E::PurchaseReturn, R(M::U_Purchase, 3), K::Tab, "F_P_TH", "TF_P_TH", {"Purchase:AdvShapeButton2", "Menu:商品进货/采购退货"}},
        {E::PurchaseQuery, R(M::U_Purchase, 5), K::Tab, "F_P_RKTH", "TF_P_RKTH",
         {"Purchase:AdvShapeButton3", "Purchase:Label3", "Menu:商品进货/进货单查询"}},
        {E::SupplierAccount, R(M::U_Purchase, 6), K::Tab, "f_fk", "TF_FK",
         {"Purchase:AdvShapeButton4", "Purchase:Label4", "Menu:商品进货/供货商往来账"}},
        {E::PurchaseOrder, R(M::U_Purchase, 12), K::Tab, "F_p_DD", "TF_p_DD", {"Purchase:AdvShapeButton9", "Menu:商品进货/采购订单"}},
        {E::PurchaseSummary, R(M::U_Purchase, 18), K::Tab, "F_P_cghz", "TF_P_cghz", {"Purchase:Label1", "Menu:商品进货/采购汇总报表"}},
        {E::SupplierProductSales, R(M::U_Purchase, 19), K::Tab, "F_p_ghsspxs", "TF_p_ghsspxs",
         {"Purchase:Label2", "Menu:商品进货/供货商商品销售查询"}},
        {E::SupplierEvents, R(M::U_Purchase, 20), K::Tab, "F_p_ghssjgz", "TF_p_ghssjgz",
         {"Purchase:Label5", "Menu:商品进货/供货商事件跟踪"}},
        {E::PurchasePriceAnalysis, R(M::U_Purchase, 21), K::Tab, "F_p_jjfx", "TF_p_jjfx",
         {"Purchase:Label6", "Menu:商品进货/商品进价分析"}},
        {E::PurchaseMonthAnalysis, R(M::U_Purchase, 22), K::Tab, "F_p_jhyfx", "TF_p_jhyfx",
         {"Purchase:Label7", "Menu:商品进货/商品进货月分析"}},
        {E::BusinessHistory, R(M::U_Other, 1), K::Tab, "fzhcx", "TFzhcx", {"Purchase:Label8", "Sale:Label7", "Menu:商品销售/经营历程"}},
        {E::PurchaseTempDocuments, R(M::U_Purchase, 15), K::Tab, "F_Temp_dj", "TF_Temp_dj",
         {"Purchase:Label9", "Menu:商品进货/临时保存记录"}},

        {E::Sale, R(M::U_Sale, 1), K::Tab, "F_S_XS", "TF_S_XS", {"Sale:AdvShapeButton1", "Menu:商品销售/商品销售"}},
        {E::SalesReturn, R(M::U_Sale, 3), K::Tab, "F_S_XSTH", "TF_S_XSTH", {"Sale:AdvShapeButton2", "Menu:商品销售/销售退货"}},
        {E::SalesQuery, R(M::U_Sale, 5), K::Tab, "F_S_XS_TH", "TF_S_XS_TH", {"Sale:AdvShapeButton3", "Menu:商品销售/销售单查询"}},
        {E::CustomerAccount, R(M::U_Sale, 6), K::Tab, "F_SK", "TF_SK", {"Sale:AdvShapeButton4", "Menu:商品销售/客户往来账"}},
        {E::Exchange, R(M::U_Sale, 13), K::Tab, "F_S_hh", "TF_S_HH", {"Sale:AdvShapeButton5", "Menu:商品销售/销售换货"}},
        {E::SalesOrder, R(M::U_Sale, 15), K::Tab, "F_s_DD", "TF_S_DD", {"Sale:AdvShapeButton11", "Menu:商品销售/销售订单"}},
        {E::ProductSalesAnalysis, R(M::U_Sale, 23), K::Tab, "F_spxsfx", "TF_spxsfx",
         {"Sale:Label1", "Menu:商品销售/商品销售跟踪分析"}},
        {E::CustomerSalesAnalysis, R(M::U_Sale, 24), K::Tab, "F_s_khxsfx", "TF_s_khxsfx",
         {"Sale:Label2", "Menu:商品销售/客户销售跟踪分析"}},
        {E::MemberSalesTracking, R(M::U_Member, 10), K::Tab, "F_hygztj", "TF_hygztj",
         {"Sale:Label3", "hygl:Label9", "Menu:会员管理/会员销售跟踪分析"}},
        {E::CustomerEvents, R(M::U_Sale, 28), K::Tab, "F_s_khsjgz", "TF_s_khsjgz", {"Sale:Label4", "Menu:商品销售/客户事件跟踪"}},
        {E::CustomerRanking, R(M::U_Sale, 25), K::Tab, "F_s_khxfnl", "TF_s_khxfnl",
         {"Sale:Label5", "Menu:商品销售/客户消费能力排行"}},
        {E::StaffSales, R(M::U_Sale, 27), K::Tab, "F_s_ygxsfx", "TF_s_ygxsfx", {"Sale:Label6", "Menu:商品销售/员工销售能力和提成"}},
        {E::SlowMovers, R(M::U_Sale, 26), K::Tab, "F_s_zxsptj", "TF_s_zxsptj", {"Sale:Label8", "Menu:商品销售/滞销商品查询"}},
        {E::SalesDaily, R(M::U_Sale, 29), K::Tab, "F_s_xsrb", "TF_s_xsrb", {"Sale:Label9", "Menu:商品销售/销售日报"}},
        {E::SalesMonthly, R(M::U_Sale, 30), K::Tab, "F_s_xsyb", "TF_s_xsyb", {"Sale:Label10", "Menu:商品销售/销售月报"}},
        {E::ProductSalesMonth, R(M::U_Sale, 31), K::Tab, "F_s_xsyfx", "TF_s_xsyfx", {"Sale:Label11", "Menu:商品销售/商品销售月分析"}},
        {E::SalesSummary, R(M::U_Sale, 22), K::Tab, "F_s_xshz", "TF_s_xshz", {"Sale:Label12", "Menu:商品销售/销售汇总报表"}},
        {E::TillSalesQuery, R(M::U_Sale, 33), K::Tab, "F_POS_xscx", "TF_POS_xscx", {"Sale:Label13", "Menu:商品销售/前台POS销售查询"}},
        {E::SaleTempDocuments, R(M::U_Sale, 18), K::Tab, "F_Temp_dj", "TF_Temp_dj", {"Sale:Label14"}},

        {E::TransferMenu, No, K::Action, "", "", {"KC:AdvShapeButton1", "Menu:库存管理/库存调拨"}},
        {E::Transfer, R(M::U_Kc, 1), K::Tab, "F_KC_Change", "TF_KC_Change", {"KCPopup:N1"}},
        {E::TransferAudit, R(M::U_Kc, 19), K::Tab, "F_Kc_ChangeSh", "TF_Kc_ChangeSh", {"KCPopup:N2"}},
        {E::TransferQuery, R(M::U_Kc, 6), K::Tab, "F_KC_ChangeCX", "TF_KC_ChangeCX",
         {"KCPopup:N3", "KC:Label1", "Menu:库存管理/调拨查询"}},
        {E::Loss, R(M::U_Kc, 2), K::Tab, "F_Bsd", "TF_Bsd", {"KC:AdvShapeButton2", "Menu:库存管理/库存报损"}},
        {E::Overflow, R(M::U_Kc, 3), K::Tab, "F_Byd", "TF_Byd", {"KC:AdvShapeButton3", "Menu:库存管理/库存报溢"}},
        {E::Stocktaking, R(M::U_Kc, 4), K::Tab, "F_KcPd", "TF_KcPd", {"KC:AdvShapeButton4", "Menu:库存管理/库存盘点"}},
        {E::Split, R(M::U_Kc, 9), K::Tab, "F_KC_cf", "TF_KC_Cf", {"KC:AdvShapeButton5", "Menu:库存管理/拆分商品"}},
        {E::Bundle, R(M::U_Kc, 10), K::Tab, "F_KC_kb", "TF_KC_Kb", {"KC:AdvShapeButton6", "Menu:库存管理/捆绑商品"}},
        {E::LossOverflowQuery, R(M::U_Kc, 7), K::Tab, "F_BsByCX", "TF_BsByCX", {"KC:Label2", "Menu:库存管理/报损报溢查询"}},
        {E::ExpiryQuery, R(M::U_Kc, 12), K::Tab, "F_KC_Yxq", "TF_KC_Yxq", {"KC:Label3", "Menu:库存管理/有效期查询"}},
        {E::ProductChanges, R(M::U_Kc, 16), K::Tab, "F_KC_MX", "TF_KC_MX", {"KC:Label4", "Menu:库存管理/商品变动情况"}},
        {E::StockDistribution, R(M::U_Kc, 12), K::Tab, "F_kc_kcfbqk", "TF_kc_kcfbqk", {"KC:Label5", "Menu:库存管理/库存分布情况"}},
        {E::StockMovements, R(M::U_Kc, 13), K::Tab, "F_kc_jxcbdqk", "TF_kc_jxcbdqk", {"KC:Label6", "Menu:库存管理/进销存变动情况"}},
        {E::StockAlerts, R(M::U_Kc, 8), K::Tab, "F_KC_BJ", "TF_KC_BJ", {"KC:Label8", "Menu:库存管理/库存报警"}},
        {E::Relocation, R(M::U_Kc, 17), K::Tab, "F_Kc_Spyk", "TF_Kc_Spyk", {"KC:Label9", "Menu:库存管理/商品移库"}},

        {E::MemberTypes, R(M::U_Member, 1), K::Tab, "F_member_hylx", "TF_member_hylx",
         {"hygl:AdvShapeButton1", "Menu:会员管理/会员类型设置"}},
        {E::PointsSchemes, R(M::U_Member, 2), K::Tab, "F_member_jffa", "TF_member_jffa",
         {"hygl:AdvShapeButton2", "Menu:会员管理/会员积分方案"}},
        {E::ServiceCards, R(M::U_Member, 12), K::Tab, "F_Hygl_Hyjc", "TF_Hygl_Hyjc", {"hygl:AdvShapeButton3"}},
        {E::Members, No, K::Tab, "F_Member", "TF_Member", {"hygl:AdvShapeButton4", "Menu:会员管理/会员基本信息"}},
        {E::StoredValue, R(M::U_Member, 7), K::Tab, "F_member_hycz", "TF_member_hycz",
         {"hygl:AdvShapeButton5", "Menu:会员管理/会员储值卡管理"}},
        {E::Points, R(M::U_Member, 8), K::Tab, "F_member_hyjf", "TF_member_hyjf", {"hygl:AdvShapeButton6", "Menu:会员管理/会员积分管理"}},
        {E::MemberConsumption, R(M::U_Member, 11), K::Tab, "F_MemberXF", "TF_MemberXF",
         {"hygl:AdvShapeButton7", "hygl:Label8", "Menu:会员管理/会员消费统计"}},
        {E::StoredValueStatistics, R(M::U_Member, 7), K::Tab, "F_member_hycz", "TF_member_hycz",
         {"hygl:Label1", "Menu:会员管理/会员储值统计"}},
        {E::PointsQuery, R(M::U_Member, 8), K::Tab, "F_member_hyjf", "TF_member_hyjf", {"hygl:Label2", "Menu:会员管理/会员积分查询"}},

        {E::Expenses, R(M::U_Money, 1), K::Modal, "F_Money_Out", "TF_Money_Out", {"Money:AdvShapeButton1", "Menu:钱流管理/费用支出"}},
        {E::OtherIncome, R(M::U_Money, 2), K::Modal, "F_Money_In", "TF_Money_In", {"Money:AdvShapeButton2", "Menu:钱流管理/其它收入"}},
        {E::CashBank, R(M::U_Money, 3), K::Modal, "F_Money_Yh", "TF_Money_Yh", {"Money:AdvShapeButton3", "Menu:钱流管理/现金银行"}},
        {E::ProfitStatement, R(M::U_Money, 4), K::Modal, "F_Money_Jyqk", "TF_Money_Jyqk",
         {"Money:AdvShapeButton4", "Menu:钱流管理/经营情况表"}},

        {E::Products, R(M::U_Setup, 1), K::Tab, "F_Part", "TF_Part",
         {"Setup:AdvShapeButton1", "Purchase:AdvShapeButton6", "Sale:AdvShapeButton8", "Menu:基本设置/商品设置"}},
        {E::Suppliers, R(M::U_Setup, 7), K::Tab, "F_Set_Provide", "TF_Set_Provide",
         {"Setup:AdvShapeButton3", "Purchase:AdvShapeButton7", "Menu:基本设置/供货商设置"}},
        {E::Customers, R(M::U_Setup, 8), K::Tab, "F_Set_Customer", "TF_Set_Customer",
         {"Setup:AdvShapeButton4", "Tool:AdvShapeButton2", "Sale:AdvShapeButton9", "Menu:基本设置/客户设置"}},
        {E::Warehouses, R(M::U_Setup, 9), K::Modal, "F_Set_WareHouse", "TF_Set_WareHouse",
         {"Setup:AdvShapeButton5", "Menu:基本设置/仓库设置"}},
        {E::Staff, R(M::U_Setup, 10), K::Tab, "F_Set_Personnel", "TF_Set_Personnel",
         {"Setup:AdvShapeButton6", "Purchase:AdvShapeButton8", "Menu:基本设置/员工设置"}},
        {E::Operators, R(M::U_Setup, 11), K::Modal, "F_Set_Use", "TF_Set_Use", {"Setup:AdvShapeButton7", "Menu:基本设置/操作员设置"}},
        {E::OtherSettings, No, K::Modal, "F_Set_Other", "TF_Set_Other", {"Setup:AdvShapeButton8"}},
        {E::Promotions, R(M::U_Sale, 20), K::Tab, "F_cxfa", "TF_cxfa",
         {"Setup:AdvShapeButton9", "Sale:AdvShapeButton7", "Menu:基本设置/促销设置"}},
        {E::OpeningStock, R(M::U_Setup, 20), K::Tab, "F_PartBegin", "TF_PartBegin", {"Setup:AdvShapeButton10", "Menu:基本设置/期初建账"}},
        {E::BarcodeLabels, No, K::Tab, "F_Set_BarCode", "TF_Set_BarCode", {"Setup:AdvShapeButton11", "Menu:其它操作/条码打印"}},
        {E::Parameters, R(M::U_Setup, 18), K::Modal, "F_Set_Parameter", "TF_Set_Parameter",
         {"Setup:AdvShapeButton12", "Menu:基本设置/参数设置"}},
        {E::Backup, R(M::U_Setup, 12), K::Message, "请使用数据服务端备份数据库！", "", {"Setup:AdvShapeButton13", "Menu:其它操作/数据备份"}},
        {E::Restore, R(M::U_Setup, 13), K::Message, "请使用数据服务端恢复数据库！", "", {"Setup:AdvShapeButton14", "Menu:其它操作/数据恢复"}},
        {E::ReportDesign, R(M::U_Setup, 14), K::Modal, "F_Report", "TF_Report", {"Setup:AdvShapeButton15", "Menu:其它操作/报表设计"}},
        {E::PaymentMethods, R(M::U_Setup, 21), K::Modal, "F_Set_Settlement", "TF_Set_Settlement",
         {"Setup:AdvShapeButton16", "Menu:基本设置/付款方式设置"}},
        {E::OperationLog, R(M::U_Setup, 16), K::Modal, "F_Log", "TF_Log", {"Setup:AdvShapeButton17", "Menu:其它操作/查看日志"}},

        {E::Branches, R(M::U_Setup, 22), K::Modal, "F_Chain", "TF_Chain", {"Menu:基本设置/分店设置"}},
        {E::ChangePassword, No, K::Modal, "F_ChangePassword", "TF_ChangePassword", {"Menu:其它操作/修改密码"}},
        {E::Company, R(M::U_Setup, 15), K::Modal, "F_Company", "TF_Company", {"Menu:其它操作/本单位信息"}},
        {E::Initialization, R(M::U_Setup, 19), K::Modal, "F_Set_Initialization", "TF_Set_Initialization",
         {"Menu:其它操作/系统初始化"}},
        {E::UpgradeDatabase, No, K::Modal, "F_SET_UpdateDB", "TF_SET_UpdateDB", {"Menu:其它操作/升级数据库"}},
        {E::ICCard, No, K::Modal, "F_ic", "TF_ic", {"Menu:其它操作/会员IC卡设置"}},
        {E::Help, No, K::Action, "", "", {"Menu:其它操作/软件帮助"}},
    };
    return cases;
}

// The table holds Chinese captions as UTF-8 bytes; fromLatin1 would turn each byte into a
// character of its own and no comparison would match.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// --- driving the window -----------------------------------------------------------------------------------

struct TControlRef {
    // A QObject, because a menu item is a QAction and not a widget. It is null when the path leads
    // nowhere, which the table test asserts against before the control is used.
    QObject* control = nullptr;
    // Null for tool bar and menu controls, which can be reached whichever page is in front.
    // Trigger takes a page given here as the sign that it must be brought forward first.
    THomePage* page = nullptr; // the home page the control lies on
};

// A top menu's caption without its access letter: "商品进货(&J)" is "商品进货".
QString WithoutAccessKey(const QString& caption)
{
    // The pattern is tied to the end of the caption and wants one capital letter, so a caption
    // without such an ending comes back unchanged. The copy is needed because remove changes the
    // string it is called on.
    return QString(caption).remove(QRegularExpression(QStringLiteral("\\(&[A-Z]\\)$")));
}

QAction* MenuItem(TForm1& w, const QString& menuCaption, const QString& itemCaption)
{
    // Searches two levels only: the top menus, compared without their access letter, and the items
    // directly in them, compared exactly as written. The first match wins, and null means that no
    // such item exists.
    for (QAction* menuAction : w.MainMenu1->actions())
        if (menuAction->menu() && WithoutAccessKey(menuAction->text()) == menuCaption)
            for (QAction* item : menuAction->menu()->actions())
                if (item->text() == itemCaption)
                    return item;
    return nullptr;
}

THomePage* PageByKey(TForm1& w, const QString& key)
{
    // Made anew on each call, because the pages belong to the window passed in and some tests
    // create several windows one after the other. The keys are the page prefixes of the paths in
    // EntryCases.
    const std::map<QString, THomePage*> pages = {{"Purchase", w.F_Purchase1}, {"Sale", w.F_Sale1}, {"KC", w.F_KC1},
                                                 {"hygl", w.F_hygl1},         {"Money", w.F_Money1}, {"Setup", w.F_Setup1}};
    const auto found = pages.find(key);
    return found == pages.end() ? nullptr : found->second;
}

TControlRef FindControl(TForm1& w, const QString& path)
{
    // Splits at the first colon only. For "Menu:库存管理/库存查询" this gives "Menu" and "库存管理/库存查询", and
    // the menu branch then splits the rest at the slash into the top menu and its item.
    const QString where = path.section(QLatin1Char(':'), 0, 0);
    const QString name = path.section(QLatin1Char(':'), 1);
    if (where == QLatin1String("Tool"))
        return {Control<QToolButton>(w.AdvPanel1, name), nullptr};
    if (where == QLatin1String("Menu"))
        return {MenuItem(w, name.section(QLatin1Char('/'), 0, 0), name.section(QLatin1Char('/'), 1)), nullptr};
    // The popup's items are actions, but the page is given as well, so that Trigger shows the KC
    // page before it runs one of them.
    if (where == QLatin1String("KCPopup"))
        return {Control<QAction>(w.F_KC1->PopupMenu1, name), w.F_KC1};
    THomePage* page = PageByKey(w, where);
    // An unknown prefix gives a null page and a null control instead of an error here; the
    // caller's assertion then names the path.
    return {page ? Control<QWidget>(page, name) : nullptr, page};
}

QToolButton* NavigationButtonOf(TForm1& w, const THomePage* page)
{
    // The button numbers do not follow the order of the pages: 13 belongs to the KC page and 12 to
    // hygl. A page that is not listed makes at() throw, so a new home page has to be added here.
    const std::map<const THomePage*, QToolButton*> buttons = {
        {w.F_Purchase1, w.AdvShapeButton10}, {w.F_Sale1, w.AdvShapeButton11}, {w.F_KC1, w.AdvShapeButton13},
        {w.F_hygl1, w.AdvShapeButton12},     {w.F_Money1, w.AdvShapeButton14}, {w.F_Setup1, w.AdvShapeButton15}};
    return buttons.at(page);
}

bool IsEnabled(const QObject* control)
{
    // Widgets and actions have no common isEnabled, hence the two casts. The control must be one
    // of the two and not null, because the second cast is used unchecked. A widget also counts as
    // disabled when one of its parents is.
    if (auto* widget = qobject_cast<const QWidget*>(control))
        return widget->isEnabled();
    return qobject_cast<const QAction*>(control)->isEnabled();
}

// Uses the control as a person would: brings its home page to the front, then clicks it (a menu item
// is chosen).
void Trigger(TForm1& w, const TControlRef& ref)
{
    if (ref.page) {
        // A screen opened earlier covers the home pages, so the navigation tab, index 0, comes
        // first. Only then can the click on the navigation button below reach it and bring the
        // right page forward.
        w.AdvPageControl1->setCurrentIndex(0);
        QTest::mouseClick(NavigationButtonOf(w, ref.page), Qt::LeftButton);
    }
    // An action is run directly, without opening its menu; this is why popup items can be used
    // while the popup is hidden.
    if (auto* action = qobject_cast<QAction*>(ref.control))
        action->trigger();
    else if (auto* widget = qobject_cast<QWidget*>(ref.control))
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// A double-click as the mouse makes it: press, release, double-click, release.
void DoubleClick(QWidget* widget, QPoint at)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

void FlushDeletes()
{
    // deleteLater only posts an event, and processEvents leaves such events alone when no event
    // loop is running, as in a test. They are therefore sent explicitly; without this, closed
    // screens would still exist when the tests look at their globals. The second call handles what
    // the deletions themselves have posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void CloseAllScreens(TForm1& w)
{
    // Works from the last tab down and leaves the navigation tab at index 0. Nothing inside the
    // loop waits for events, so each round has to make progress at once: closing a form must take
    // its page away, or leave the page without a form so that the next round deletes it.
    while (w.AdvPageControl1->count() > 1) {
        QWidget* page = w.AdvPageControl1->widget(w.AdvPageControl1->count() - 1);
        if (QWidget* form = DockedForm(page))
            form->close();
        else
            delete page;
    }
    FlushDeletes();
}

QWidget* ActiveScreen(TForm1& w) { return DockedForm(w.AdvPageControl1->currentWidget()); }

class MainWindow : public ::testing::Test {
public:
    void SetUp() override
    {
        // Saved before the first ASSERT. googletest runs TearDown even when SetUp has failed, and
        // TearDown then puts back real values and not empty ones.
        savedRights_ = CheckEntryRight;
        savedAudit_ = TransferAuditOn;
        // Notes the question and answers with allowRights as it is at that moment, so a test may
        // change the field at any time. The lambda holds this fixture, so it must be taken out
        // again before the fixture goes; TearDown does so.
        CheckEntryRight = [this](const TScreenEntry& entry) {
            asked.push_back(entry.id);
            return allowRights;
        };
        TransferAuditOn = [this] { return transferAudit; };
        SetProcessServiceForTests(&processes);
        ASSERT_TRUE(folder.isValid());
        // From here on the till, the help document and the settings files are looked for in the
        // temporary folder, which is empty at the start of each test. A missing file is thus the
        // normal case, and the tests create what they need.
        SetProgramFolderForTests(folder.path());
        // The title under which the message about a failed screen is expected.
        SetApplicationTitle(QStringLiteral("澜岳母婴用品"));
        // The counters are static and would otherwise carry over from the test before.
        TStandInScreen::created = 0;
        TStandInScreen::gridSaves = 0;
        // The screens that exist open against a real server, as in the program.
        ASSERT_TRUE(server.started());
        testing_support::StartClientSession(folder.path().toStdString(), QStringLiteral("shop"));
        ASSERT_TRUE(Load_Server(QStringLiteral("127.0.0.1"), QString::number(server.port())));
        // The operator's name; the status and password texts in the tests are built around it or
        // set it anew.
        U_Name = QStringLiteral("admin");
    }

    void TearDown() override
    {
        window.reset();
        FlushDeletes();
        standIns.reset();
        CheckEntryRight = savedRights_;
        TransferAuditOn = savedAudit_;
        SetProcessServiceForTests(nullptr);
        testing_support::EndClientSession();
        SetProgramFolderForTests(QString());
    }

    // The screens that are not built yet are stood in for (before the window exists, so that their
    // controls are enabled).
    // replaceBuilt: screens that exist are stood in for too (tests of the tab pages themselves).
    void UseStandIns(TTabFactory tab = StandInScreen, TModalFactory modal = StandInDialog, bool replaceBuilt = false)
    {
        // The assertion returns from this helper only. The window decides which controls are
        // enabled while it is built, so factories given later would leave buttons disabled that
        // the test wants to press.
        ASSERT_FALSE(window) << "stand-ins are given before the window is created";
        // Without replaceBuilt the factories serve just the entries that have no screen of their
        // own; the others still open the real one. Tests that cast the opened screen to
        // TStandInScreen, or need its particular controls, therefore pass true.
        standIns = std::make_unique<TScreenFactoryOverride>(tab, modal, replaceBuilt);
    }

    TForm1& Window(QSize size = QSize(1366, 768))
    {
        if (!window) {
            window = std::make_unique<TForm1>();
            // The state is cleared before the resize, since a maximised window would not keep the
            // size the test asks for.
            window->setWindowState(Qt::WindowNoState);
            window->resize(size);
            window->show();
            // Lets the show and layout events run, so that positions and sizes can be measured as
            // soon as this returns.
            QCoreApplication::processEvents();
        }
        return *window;
    }

    // Runs the entry directly, without going through a button or a menu item; for tests about what
    // happens after the choice.
    void Open(TEntryId entry) { Window().RunEntry(entry); }

    // Includes the navigation tab, so 1 means that no screen is open. The window must exist,
    // because it is not created here as Open does.
    int Tabs() { return window->AdvPageControl1->count(); }

    // The entries whose right was asked, in order and with repeats. It grows during the whole
    // test, so a test that checks a single step clears it first.
    std::vector<TEntryId> asked;
    bool allowRights = true;
    bool transferAudit = false;
    TFakeProcesses processes;
    QTemporaryDir folder;
    testing_support::TestServer server;
    std::unique_ptr<TScreenFactoryOverride> standIns;
    std::unique_ptr<TForm1> window;

private:
    std::function<bool(const TScreenEntry&)> savedRights_;
    std::function<bool()> savedAudit_;
};

using MainWindowEntries = MainWindow;
using MainWindowTabs = MainWindow;
using MainWindowHome = MainWindow;
using MainWindowTools = MainWindow;

// The rights asked when an entry runs with every right granted.
std::vector<TEntryId> RightsAsked(const TEntryCase& c)
{
    // The transfer button has no right of its own in the table. With the audit off it goes
    // straight to the transfer screen, and it is that entry's right which is asked.
    if (c.id == E::TransferMenu)
        return {E::Transfer};
    return c.right.module == M::None ? std::vector<TEntryId>{} : std::vector<TEntryId>{c.id};
}

// Runs the control of an entry that can run and checks that it opens what its row says.
void ExpectOpens(MainWindow& t, TForm1& w, const TEntryCase& c, const TControlRef& ref)
{
    // Scripts the expected dialog or message before the control is used, because a modal dialog
    // returns only when it is closed. The assertions in this helper leave only the helper, so a
    // caller's loop goes on with its next control. It expects the window without open screens and
    // leaves it so.
    TScriptedUiHandler ui;
    t.asked.clear();
    const int tabsBefore = w.AdvPageControl1->count();
    switch (c.kind) {
    case K::Tab: {
        Trigger(w, ref);
        ASSERT_EQ(w.AdvPageControl1->count(), tabsBefore + 1);
        QWidget* form = ActiveScreen(w);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->objectName(), Text(c.form));
        // The page in the tab control carries the form's name as well as the form itself, so both
        // are checked.
        EXPECT_EQ(w.AdvPageControl1->currentWidget()->objectName(), Text(c.form));
        EXPECT_FALSE(w.AdvPageControl1->tabText(w.AdvPageControl1->currentIndex()).isEmpty());
        EXPECT_TRUE(FindForm(Text(c.form)));
        // Again: the same screen comes to the front, no second one.
        w.AdvPageControl1->setCurrentIndex(0);
        // Back on the navigation tab the same control is used again. The count must stay at one
        // more than before, and the form must be the same object, not merely one with the same
        // name.
        Trigger(w, ref);
        EXPECT_EQ(w.AdvPageControl1->count(), tabsBefore + 1);
        EXPECT_EQ(ActiveScreen(w), form);
        CloseAllScreens(w);
        break;
    }
    case K::Modal:
        // The dialog is expected by name alone; nothing further is done with it, and ui.done()
        // below shows whether it came.
        ui.onDialog(Text(c.form));
        Trigger(w, ref);
        break;
    case K::Message:
        ui.expectMessage(QStringLiteral("系统信息"), Text(c.form)).withIcon(QMessageBox::Information);
        Trigger(w, ref);
        break;
    case K::Action:
        // The answer is No, so that the window survives for the remaining rows; with Yes it would
        // close in the middle of the caller's loop.
        if (c.id == E::Exit)
            ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要退出该系统?")).answer(QMessageBox::No);
        t.processes.started.clear();
        Trigger(w, ref);
        if (c.id == E::Exit) {
            EXPECT_TRUE(w.isVisible());
        }
        if (c.id == E::StartTill) {
            EXPECT_EQ(t.processes.started, QStringList{QStringLiteral("DkWenb_POS")});
        }
        if (c.id == E::TransferMenu) {   // the audit is off: the transfer screen at once
            // The null case is turned into an empty name, so a missing screen fails the comparison
            // instead of crashing the test.
            EXPECT_EQ(ActiveScreen(w) ? ActiveScreen(w)->objectName() : QString(), QStringLiteral("F_KC_Change"));
            CloseAllScreens(w);
        }
        break;
    }
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1String("; ")).toStdString();
    // A tab entry was triggered twice above, and the right is asked each time, also when the
    // screen is already open. So StockOverview gives two equal questions, TransferMenu, being an
    // action, gives one for Transfer, and Exit gives none.
    std::vector<TEntryId> rights = RightsAsked(c);
    if (c.kind == K::Tab)   // opened twice: asked twice
        rights.insert(rights.end(), rights.begin(), rights.end());
    EXPECT_EQ(t.asked, rights);
}

// --- the entry table ----------------------------------------------------------------------------------------

TEST_F(MainWindowEntries, EveryEntryHasTheRightAndTheScreenOfItsRowAndEveryControlIsListed)
{
    TForm1& w = Window();
    std::set<TEntryId> ids;
    // Keyed by the control object, so that two paths leading to the same object would count once
    // and show up in the comparison of sizes below.
    std::map<const QObject*, TEntryId> expected;
    for (const TEntryCase& c : EntryCases()) {
        SCOPED_TRACE(ScreenEntry(c.id).caption);
        // insert reports false for an id that is already there, so a row entered twice is caught.
        // Distinct ids and the equal size further down together mean that no entry lacks its row.
        EXPECT_TRUE(ids.insert(c.id).second);
        const TScreenEntry& entry = ScreenEntry(c.id);
        EXPECT_EQ(entry.right.module, c.right.module);
        EXPECT_EQ(entry.right.position, c.right.position);
        EXPECT_EQ(entry.kind, c.kind);
        if (c.kind == K::Tab || c.kind == K::Modal) {
            EXPECT_EQ(entry.FormName(), Text(c.form));
            EXPECT_EQ(entry.ClassName(), Text(c.className));
        }
        if (c.kind == K::Message) {
            EXPECT_EQ(QString::fromUtf8(entry.message), Text(c.form));
        }
        for (const char* path : c.controls) {
            const TControlRef ref = FindControl(w, Text(path));
            // Stops the whole test, because a null control would otherwise be entered in the map
            // and spoil the comparison of the bindings.
            ASSERT_NE(ref.control, nullptr) << path;
            expected[ref.control] = c.id;
        }
    }
    EXPECT_EQ(ids.size(), ScreenEntries().size());

    // Every control of the window that runs an entry is one of the table's, running that entry.
    const QList<TEntryBinding> bindings = w.EntryBindings();
    // The loop below looks up each binding in the table; the equal count covers the other
    // direction, a listed control that is bound to nothing.
    EXPECT_EQ(size_t(bindings.size()), expected.size());
    for (const TEntryBinding& binding : bindings) {
        const auto found = expected.find(binding.control.data());
        ASSERT_NE(found, expected.end()) << binding.control->objectName().toStdString();
        EXPECT_EQ(found->second, binding.entry);
    }
}

TEST_F(MainWindowEntries, EntriesWithoutTheirScreenAreDisabledAndTheOthersOpenWhatTheirRowSays)
{
    TForm1& w = Window();
    for (const TEntryCase& c : EntryCases()) {
        for (const char* path : c.controls) {
            SCOPED_TRACE(path);
            const TControlRef ref = FindControl(w, Text(path));
            if (!IsEntryBuilt(c.id)) {
                EXPECT_FALSE(IsEnabled(ref.control));
                continue;
            }
            EXPECT_TRUE(IsEnabled(ref.control));
            ExpectOpens(*this, w, c, ref);
        }
    }
}

// Every screen opened from a home-page button, the tool bar or the menu takes the keyboard at once: the
// focus lies on one of its controls, so that its first key is its own (Esc, as every screen has it,
// closes it without a Tab or a click first).
TEST_F(MainWindowEntries, EveryScreenTakesTheKeyboardAsItOpensAndItsFirstKeyWorks)
{
    TForm1& w = Window();
    // Qt reports a focus widget only for the active window; without this focusWidget() could be
    // null although the screen had set the focus correctly.
    QApplication::setActiveWindow(&w);
    int looked = 0;
    for (const TEntryCase& c : EntryCases()) {
        if (c.kind != K::Tab || !IsEntryBuilt(c.id) || c.controls.empty()) continue;
        // One path from each end of the row, usually a button and the menu item. Where a row has a
        // single path, as BusinessReport does, that one is tried twice.
        for (const char* path : {c.controls.front(), c.controls.back()}) {
            SCOPED_TRACE(path);
            TScriptedUiHandler ui;
            Trigger(w, FindControl(w, Text(path)));
            QCoreApplication::processEvents();
            QWidget* form = ActiveScreen(w);
            ASSERT_NE(form, nullptr);
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            EXPECT_TRUE(form->isAncestorOf(focused)) << "the focus is on " << focused->metaObject()->className() << " "
                                                     << focused->objectName().toStdString();
            // Sent to the control that really has the focus and not to the form, so a control that
            // swallows the first Esc makes the test fail.
            QTest::keyClick(focused, Qt::Key_Escape);
            FlushDeletes();
            EXPECT_EQ(Tabs(), 1) << "Esc did not close " << c.form;
            // Clears up when Esc did not close the screen, so that one failure does not spoil the
            // following rows.
            CloseAllScreens(w);
            ++looked;
        }
    }
    // Guards against a loop that skips nearly everything and passes. Each built tab row adds two,
    // so more than 60 means at least 31 rows were tried.
    EXPECT_GT(looked, 60);
}

TEST_F(MainWindowEntries, WithEveryScreenPresentEveryControlOpensWhatItsRowSays)
{
    UseStandIns();
    TForm1& w = Window();
    for (const TEntryCase& c : EntryCases()) {
        for (const char* path : c.controls) {
            SCOPED_TRACE(path);
            const TControlRef ref = FindControl(w, Text(path));
            ASSERT_TRUE(IsEnabled(ref.control));
            ExpectOpens(*this, w, c, ref);
        }
    }
}

TEST_F(MainWindowEntries, ADeniedRightIsAskedAndNothingOpens)
{
    UseStandIns();
    allowRights = false;
    TForm1& w = Window();
    for (const TEntryCase& c : EntryCases()) {
        // Entries that ask for no right cannot be refused and are passed over. Unlike in
        // ExpectOpens the control is used once here, so the right is expected once, also for tab
        // entries.
        const std::vector<TEntryId> rights = RightsAsked(c);
        if (rights.empty())
            continue;
        for (const char* path : c.controls) {
            SCOPED_TRACE(path);
            TScriptedUiHandler ui;   // no message, no dialog may come
            asked.clear();
            Trigger(w, FindControl(w, Text(path)));
            EXPECT_EQ(asked, rights);
            EXPECT_EQ(Tabs(), 1);
            EXPECT_TRUE(ui.messages().isEmpty());
            EXPECT_TRUE(ui.dialogs().isEmpty());
        }
    }
}

// --- what some entries do to their screens ----------------------------------------------------------------

TEST_F(MainWindowEntries, TemporaryDocumentsOpenOnceAndTakeTheSideOfTheLastLink)
{
    const std::string today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    // Two records that differ in their zt: RK-T1 has 2 and XS-T1 has 4. The purchase link, which
    // puts the screen's zt to 6, must list only the first, and the sales link with 7 only the
    // second.
    testing_support::ShopSql(server).exec(
        "insert into ProvideBasic (Provide_id, Provide_Name) values ('G01', '贝乐供货');"
        "insert into CustomerBasic (C_ID, C_Name) values ('K01', '童趣母婴店');"
        "insert into TempSheet (id, zt, SaveZT, P_ID, sl, dj, dzl, W_Name, Provide_id, Date_Time) values "
        "('RK-T1', 2, 0, 'P1', 2, 10, 1, '主仓库', 'G01', '" + today + "'), "
        "('XS-T1', 4, 0, 'P1', 1, 20, 1, '主仓库', 'K01', '" + today + "');");
    // The list each link opens, as its user asks for it.
    auto listed = [](TF_Temp_dj& list) {
        // Runs the screen's own query again. The id is returned only if exactly one record is
        // listed, so a list that shows both records gives an empty text and fails the comparison.
        QTest::mouseClick(list.BitBtn1, Qt::LeftButton);
        return list.CDS_Ddcx.RecordCount() == 1 ? list.CDS_Ddcx.FieldByName(QStringLiteral("id")).AsString() : QString();
    };

    UseStandIns();
    TForm1& w = Window();
    QTest::mouseClick(w.AdvShapeButton10, Qt::LeftButton);
    QTest::mouseClick(w.F_Purchase1->Label9, Qt::LeftButton, {}, w.F_Purchase1->Label9->rect().center());
    auto* screen = qobject_cast<TF_Temp_dj*>(FindFormByName(QStringLiteral("F_Temp_dj")));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(ActiveScreen(w), screen);
    EXPECT_EQ(screen->zt, 6);
    EXPECT_EQ(listed(*screen), QStringLiteral("RK-T1"));

    w.AdvPageControl1->setCurrentIndex(0);
    QTest::mouseClick(w.AdvShapeButton11, Qt::LeftButton);
    QTest::mouseClick(w.F_Sale1->Label14, Qt::LeftButton, {}, w.F_Sale1->Label14->rect().center());
    // Both links name the form F_Temp_dj, so the second finds the open screen and must change its
    // zt instead of opening another tab.
    EXPECT_EQ(ActiveScreen(w), screen);
    EXPECT_EQ(screen->zt, 7);
    EXPECT_EQ(listed(*screen), QStringLiteral("XS-T1"));
    EXPECT_EQ(TStandInScreen::created, 0);
}

TEST_F(MainWindowEntries, ProductChangesHideTwoLabelsAndRenameTheScreenEachTime)
{
    // The real screen is replaced, so that the labels and the title can be watched on a screen
    // that does nothing with them itself.
    UseStandIns(StandInScreen, StandInDialog, true);
    TForm1& w = Window();
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        w.AdvPageControl1->setCurrentIndex(0);
        Open(E::ProductChanges);
        QWidget* screen = FindFormByName(QStringLiteral("F_KC_MX"));
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(Control<QLabel>(screen, QStringLiteral("Label3"))->isHidden());
        EXPECT_TRUE(Control<QLabel>(screen, QStringLiteral("Label5"))->isHidden());
        EXPECT_EQ(screen->windowTitle(), QStringLiteral("商品变动情况"));
        // The tab text is taken when the screen is loaded and does not follow the new window
        // title.
        EXPECT_EQ(w.AdvPageControl1->tabText(1), QStringLiteral("代用屏幕"));   // the caption at creation
        // Shown again after the first time, as the screen itself might.
        Control<QLabel>(screen, QStringLiteral("Label3"))->show();
    }
    EXPECT_EQ(TStandInScreen::created, 1);
}

TEST_F(MainWindowEntries, StatisticsLinksHideTheFirstPageAlsoOfTheOpenScreenAndItStaysHidden)
{
    struct TCase {
        TEntryId manage, statistics;
    };
    for (const TCase c : {TCase{E::StoredValue, E::StoredValueStatistics}, TCase{E::Points, E::PointsQuery}}) {
        SCOPED_TRACE(ScreenEntry(c.statistics).caption);
        // UseStandIns refuses to run while a window exists. The old override is dropped as well
        // before a new one is made; assigning over it would construct the new one first and
        // destroy the old one afterwards.
        window.reset();
        standIns.reset();
        UseStandIns(StandInScreen, StandInDialog, true); // the member screens are built now: stand in for them too
        TForm1& w = Window();
        Open(c.manage);
        auto* screen = dynamic_cast<TStandInScreen*>(ActiveScreen(w));
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->Pages->isTabVisible(0));
        w.AdvPageControl1->setCurrentIndex(0);
        // The screen is already open, so the entry has to adjust the existing one. Afterwards the
        // managing entry is opened again and must not bring the page back.
        Open(c.statistics);
        EXPECT_EQ(ActiveScreen(w), screen);
        EXPECT_FALSE(screen->Pages->isTabVisible(0));
        Open(c.manage);
        EXPECT_FALSE(screen->Pages->isTabVisible(0));
    }
}

TEST_F(MainWindowEntries, ShiftTakingsCoverTheTimeSinceTheLoginAndPasswordChangeNamesTheOperator)
{
    UseStandIns();
    Dl_Date = QStringLiteral("2024-03-05 08:30:00");
    U_Name = QStringLiteral("李娜");
    TForm1& w = Window();
    TScriptedUiHandler ui;
    QDateTime start, end;
    // The two steps are scripted in the order in which the dialogs will come. The callbacks run
    // while their dialog is open, read its controls before they are destroyed, and close it
    // themselves.
    ui.onDialog(QStringLiteral("F_jb"), [&](QDialog* d) {
        start = Control<QDateTimeEdit>(d, QStringLiteral("AdvDateTimePicker1"))->dateTime();
        end = Control<QDateTimeEdit>(d, QStringLiteral("AdvDateTimePicker2"))->dateTime();
        d->reject();
    });
    QString operatorName;
    ui.onDialog(QStringLiteral("F_ChangePassword"), [&](QDialog* d) {
        operatorName = Control<QLineEdit>(d, QStringLiteral("AdvEdit1"))->text();
        d->reject();
    });
    // One second of tolerance, so that an end time cut to whole seconds still passes: at
    // 10:00:00.7 the picker may hold 10:00:00, and the limit is 09:59:59.7.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QTest::mouseClick(w.AdvShapeButton7, Qt::LeftButton);
    MenuItem(w, QStringLiteral("其它操作"), QStringLiteral("修改密码"))->trigger();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(start, QDateTime(QDate(2024, 3, 5), QTime(8, 30)));
    EXPECT_GE(end, before);
    EXPECT_EQ(operatorName, QStringLiteral("李娜"));
}

TEST_F(MainWindowEntries, TransferButtonPopsUpItsMenuWhenTransfersNeedAnAudit)
{
    UseStandIns();
    transferAudit = true;
    TForm1& w = Window();
    QTest::mouseClick(w.AdvShapeButton13, Qt::LeftButton);
    QTest::mouseClick(w.F_KC1->AdvShapeButton1, Qt::LeftButton);
    // The menu is waited for, as it need not be visible yet when the click returns.
    ASSERT_TRUE(WaitUntil([&] { return w.F_KC1->PopupMenu1->isVisible(); }));
    QStringList captions;
    for (QAction* item : w.F_KC1->PopupMenu1->actions())
        captions << item->text();
    EXPECT_EQ(captions, (QStringList{"库存调拨", "调拨审核", "调拨查询"}));
    EXPECT_EQ(Tabs(), 1);
    w.F_KC1->N2->trigger();
    w.F_KC1->PopupMenu1->hide();
    EXPECT_EQ(ActiveScreen(w)->objectName(), QStringLiteral("F_Kc_ChangeSh"));
    // Opening the popup asked for no right; only the chosen item did, and only for its own entry.
    EXPECT_EQ(asked, std::vector<TEntryId>{E::TransferAudit});
}

TEST_F(MainWindowEntries, OtherSettingsRunsTheEntriesOfItsButtonsAndEscClosesIt)
{
    struct TButtonCase {
        const char* button;
        TEntryId entry;
    };
    // Button9 leads to a tab screen, the others to dialogs or messages, which is why the loop
    // treats the kinds separately.
    const TButtonCase buttons[] = {
        {"Button1", E::ChangePassword}, {"Button2", E::Backup},         {"Button3", E::Restore},
        {"Button4", E::Company},        {"Button5", E::Parameters},     {"Button6", E::Initialization},
        {"Button7", E::ReportDesign},   {"Button8", E::OperationLog},   {"Button9", E::OpeningStock},
        {"Button10", E::PaymentMethods}, {"Button12", E::UpgradeDatabase},
    };
    UseStandIns();
    TForm1& w = Window();
    for (const TButtonCase& b : buttons) {
        SCOPED_TRACE(b.button);
        const TScreenEntry& entry = ScreenEntry(b.entry);
        TScriptedUiHandler ui;
        // The button is pressed from inside the callback, while the settings dialog is still open.
        // The dialog or message that the button brings is therefore scripted after this step, and
        // it must be dealt with before the Esc can close the settings.
        ui.onDialog(QStringLiteral("F_Set_Other"), [&](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("其它设置"));
            Control<QPushButton>(d, QString::fromLatin1(b.button))->click();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        if (entry.kind == K::Modal)
            ui.onDialog(entry.FormName());
        if (entry.kind == K::Message)
            ui.expectMessage(QStringLiteral("系统信息"), QString::fromUtf8(entry.message));
        asked.clear();
        QTest::mouseClick(w.AdvShapeButton15, Qt::LeftButton);
        QTest::mouseClick(w.F_Setup1->AdvShapeButton8, Qt::LeftButton);
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1String("; ")).toStdString();
        // The settings dialog asks for no right, so the list holds at most the entry behind the
        // button.
        EXPECT_EQ(asked, entry.TestsRight() ? std::vector<TEntryId>{b.entry} : std::vector<TEntryId>{});
        if (entry.kind == K::Tab) {
            EXPECT_EQ(ActiveScreen(w)->objectName(), entry.FormName());
            CloseAllScreens(w);
        }
        EXPECT_EQ(F_Set_Other, nullptr);
    }
}

// --- tab pages ----------------------------------------------------------------------------------------------

TEST_F(MainWindowTabs, AScreenOpensOnceAndKeepsWhatWasTyped)
{
    UseStandIns(StandInScreen, StandInDialog, true);
    TForm1& w = Window();
    QTest::mouseClick(w.AdvShapeButton11, Qt::LeftButton);
    QTest::mouseClick(w.F_Sale1->AdvShapeButton1, Qt::LeftButton);
    auto* sale = static_cast<TStandInScreen*>(ActiveScreen(w));
    ASSERT_NE(sale, nullptr);
    EXPECT_EQ(F_StandIn, sale);
    // DockPage and Tag must name the same page, the one at index 1 right after the navigation tab.
    EXPECT_EQ(DockPage(sale), w.AdvPageControl1->widget(1));
    EXPECT_EQ(sale->Tag(), w.AdvPageControl1->widget(1));
    // The typed text is the proof that the very same screen comes back; a rebuilt one would have
    // an empty edit.
    TypeText(sale->Edit1, QStringLiteral("奶粉 2罐"));

    w.AdvPageControl1->setCurrentIndex(0);
    QTest::mouseClick(w.F_Sale1->AdvShapeButton1, Qt::LeftButton);
    EXPECT_EQ(Tabs(), 2);
    EXPECT_EQ(w.AdvPageControl1->currentIndex(), 1);
    EXPECT_EQ(ActiveScreen(w), sale);
    EXPECT_EQ(sale->Edit1->text(), QStringLiteral("奶粉 2罐"));
    EXPECT_EQ(TStandInScreen::created, 1);
}

TEST_F(MainWindowTabs, ClosingAScreenTabActivatesTheTabToItsLeft)
{
    struct TCase {
        int closed;          // tab index of the screen closed, of three open
        int activeAfterward;
    };
    // The three screens lie at 1 to 3, and the last one opened, at 3, is active. The new active
    // tab depends on the tab that was closed and not on the active one: closing 2 leads to 1, and
    // closing 1 leads to the navigation tab, although 3 was in front.
    for (const TCase c : {TCase{3, 2}, TCase{2, 1}, TCase{1, 0}}) {
        SCOPED_TRACE(c.closed);
        TStandInScreen::gridSaves = 0;
        window.reset();
        standIns.reset();
        UseStandIns(StandInScreen, StandInDialog, true);
        TForm1& w = Window();
        for (TEntryId entry : {E::Sale, E::SalesReturn, E::SalesQuery})
            Open(entry);
        ASSERT_EQ(Tabs(), 4);
        // Read before the click, because the page is gone afterwards.
        const QString closedName = w.AdvPageControl1->widget(c.closed)->objectName();
        QWidget* closeButton = w.AdvPageControl1->tabBar()->tabButton(c.closed, QTabBar::RightSide);
        ASSERT_NE(closeButton, nullptr);
        QTest::mouseClick(closeButton, Qt::LeftButton);
        FlushDeletes();
        EXPECT_EQ(Tabs(), 3);
        EXPECT_EQ(w.AdvPageControl1->currentIndex(), c.activeAfterward);
        EXPECT_FALSE(FindForm(closedName));
        EXPECT_EQ(TStandInScreen::gridSaves, 1);
    }
}

TEST_F(MainWindowTabs, TheNavigationTabHasNoCloseButtonAndADoubleClickClosesOnlyScreens)
{
    UseStandIns();
    TForm1& w = Window();
    Open(E::Sale);
    Open(E::SalesReturn);
    QTabBar* tabs = w.AdvPageControl1->tabBar();
    EXPECT_EQ(tabs->tabButton(0, QTabBar::RightSide), nullptr);
    EXPECT_EQ(tabs->tabButton(0, QTabBar::LeftSide), nullptr);

    // Tab 2 is the sales return, opened last; the sale at tab 1 becomes active after it has
    // closed.
    DoubleClick(tabs, tabs->tabRect(2).center());
    FlushDeletes();
    EXPECT_EQ(Tabs(), 2);
    EXPECT_FALSE(FindForm(QStringLiteral("F_S_XSTH")));
    EXPECT_EQ(w.AdvPageControl1->currentIndex(), 1);

    TScriptedUiHandler ui;   // neither closes anything nor asks anything
    DoubleClick(tabs, tabs->tabRect(0).center());
    FlushDeletes();
    EXPECT_EQ(w.AdvPageControl1->currentIndex(), 0);
    EXPECT_EQ(Tabs(), 2);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(MainWindowTabs, EscClosesTheScreenOfTheActiveTab)
{
    UseStandIns(StandInScreen, StandInDialog, true);
    TForm1& w = Window();
    // Esc in one of the screen's controls, and Esc while the focus is outside the screen.
    for (bool inScreen : {true, false}) {
        SCOPED_TRACE(inScreen);
        Open(E::Sale);
        auto* screen = static_cast<TStandInScreen*>(ActiveScreen(w));
        ASSERT_NE(F_StandIn, nullptr);
        // With the focus on the tab bar the key does not reach the screen by itself, so the window
        // has to pass it on to the screen of the active tab.
        QTest::keyClick(inScreen ? static_cast<QWidget*>(screen->Edit1) : w.AdvPageControl1->tabBar(), Qt::Key_Escape);
        FlushDeletes();
        EXPECT_EQ(Tabs(), 1);
        EXPECT_EQ(F_StandIn, nullptr);
        EXPECT_TRUE(w.isVisible());
    }
}

TEST_F(MainWindowTabs, ATabScreenKeepsItsGridLayoutUnderTheNameItWasOpenedWith)
{
    TForm1& w = Window();
    const QString name = QStringLiteral("F_GridList");
    // Opens the screen the same way both times, so the second call shows whether the name alone is
    // enough to find the saved layout again.
    auto open = [&] { return static_cast<TGridScreen*>(Load_TabSheet(&TabFactory<TGridScreen>, F_GridScreen, name)); };
    TGridScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    TDBGridEh* grid = screen->DBGridEh1;
    const int column = grid->ColumnOfField(QStringLiteral("P_Name"));
    grid->horizontalHeader()->resizeSection(column, 237);   // what dragging the title's edge does
    grid->setFocus();
    // The width is written when the screen closes, not while it is being changed, so the close has
    // to come before the file is read.
    QTest::keyClick(grid, Qt::Key_Escape);
    FlushDeletes();
    ASSERT_EQ(Tabs(), 1);

    TIniFile ini(GridIniFileName());
    const QString saved = ini.ReadString(name, QStringLiteral("DBGridEh1.Column.P_Name"), QString());
    // The entry is a comma-separated list whose second field is the width: section with 1, 1 picks
    // just that field.
    EXPECT_EQ(saved.section(QLatin1Char(','), 1, 1), QStringLiteral("237")) << saved.toStdString();

    screen = open();
    ASSERT_NE(screen, nullptr);
    // A new grid on a new screen, since the first was destroyed by Esc; its width can only come
    // from the saved layout.
    EXPECT_EQ(screen->DBGridEh1->ColumnWidth(column), 237);
    EXPECT_EQ(w.AdvPageControl1->currentWidget(), DockPage(screen));
}

TEST_F(MainWindowTabs, EscHandedToTheScreenKeepsItsShiftState)
{
    UseStandIns();
    TForm1& w = Window();
    Open(E::Sale);
    auto* screen = static_cast<TStandInScreen*>(ActiveScreen(w));
    Qt::KeyboardModifiers seen = Qt::NoModifier;
    int calls = 0;
    screen->Keys().on(Qt::Key_Escape, [&] { ++calls; seen = Qt::ShiftModifier; }, Qt::ShiftModifier);
    // The key is pressed outside the screen and has to be handed on with its modifier. Passed on
    // as a plain Esc it would close the screen, leaving one tab and no call of the handler.
    QTest::keyClick(w.AdvPageControl1->tabBar(), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, Qt::ShiftModifier);
    EXPECT_EQ(Tabs(), 2);   // the screen's own Shift+Esc ran instead of the close
}

TEST_F(MainWindowTabs, EscOnTheNavigationTabAsksTheExitQuestion)
{
    struct TCase {
        QMessageBox::StandardButton answer;
        bool stillOpen;
    };
    for (const TCase c : {TCase{QMessageBox::No, true}, TCase{QMessageBox::Yes, false}}) {
        SCOPED_TRACE(c.stillOpen);
        TForm1& w = Window();
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要退出该系统?"))
            .withIcon(QMessageBox::Question)
            .withButtons(QMessageBox::Yes | QMessageBox::No)
            .withDefault(QMessageBox::No)
            .answer(c.answer);
        // The key goes to a navigation button while no screen is open, so Esc concerns the program
        // itself.
        QTest::keyClick(w.AdvShapeButton10, Qt::Key_Escape);
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(w.isVisible(), c.stillOpen);
        // After Yes the window is closed but still exists; dropping it makes the next call of
        // Window() build a fresh one for the next case.
        window.reset();
    }
}

TEST_F(MainWindowTabs, ClosingWithoutTheQuestionWhenThePathEndsTheProgram)
{
    TForm1& w = Window();
    // Leaves out the exit question for cases where the program ends by itself; close() is then
    // accepted at once, and no message may appear.
    w.ExitWithoutQuestion = true;
    TScriptedUiHandler ui;
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(MainWindowTabs, AScreenThatFailsWhileCreatedLeavesNoTabBehind)
{
    TForm1& w = Window();
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("澜岳母婴用品"), QStringLiteral("屏幕创建失败：缺少数据")).withIcon(QMessageBox::Critical);
    // Null in place of an open form, so the loader has to create one and meets the exception. It
    // must report it and return null, not let it through to the caller.
    EXPECT_EQ(Load_TabSheet(FailingScreen, nullptr, QStringLiteral("F_Failing")), nullptr);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(Tabs(), 1);
    EXPECT_EQ(w.AdvPageControl1->currentIndex(), 0);
    EXPECT_FALSE(FindForm(QStringLiteral("F_Failing")));
    EXPECT_EQ(F_Failing, nullptr);
    // No wait cursor may be left over: an override cursor set for the loading has to be taken back
    // on the way out through the exception too.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowTabs, TheTemplateFormOpensTheScreenClassUnderItsName)
{
    TForm1& w = Window();
    // No factory is given: the class to create follows from the type of the pointer. The second
    // call further down finds the form open and returns it.
    TStandInScreen* screen = Load_TabSheet(F_StandIn, QStringLiteral("F_StandIn"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen, F_StandIn);
    EXPECT_EQ(screen->objectName(), QStringLiteral("F_StandIn"));
    EXPECT_EQ(w.AdvPageControl1->tabText(1), QStringLiteral("代用屏幕"));
    EXPECT_EQ(Load_TabSheet(F_StandIn, QStringLiteral("F_StandIn")), screen);
    EXPECT_EQ(Tabs(), 2);
}

TEST_F(MainWindowTabs, AScreenShownOutsideATabIsNotFreedWhenItCloses)
{
    Window();
    // Made directly and not through Load_TabSheet, so it has no tab page and its Tag stays null.
    // The test owns it.
    auto* screen = new TStandInScreen;
    screen->setObjectName(QStringLiteral("F_StandIn"));
    screen->show();
    EXPECT_TRUE(FindForm(QStringLiteral("F_StandIn")));
    EXPECT_EQ(screen->Tag(), nullptr);
    screen->close();
    FlushDeletes();
    // The deferred deletes have run by now, so a screen that had asked for its own deletion would
    // be gone. Closing still saves the grid layouts, and FindForm no longer reports the form,
    // although the object exists until the delete below.
    EXPECT_EQ(F_StandIn, screen);
    EXPECT_EQ(TStandInScreen::gridSaves, 1);
    EXPECT_FALSE(FindForm(QStringLiteral("F_StandIn")));
    delete screen;
    EXPECT_EQ(F_StandIn, nullptr);
}

// --- navigation and home pages ----------------------------------------------------------------------------

TEST_F(MainWindowHome, NavigationButtonsBringTheirHomePageToTheFront)
{
    TForm1& w = Window();
    // The space at the end belongs to the caption.
    EXPECT_EQ(w.AdvPageControl1->tabText(0), QStringLiteral("功能导航窗口 "));
    EXPECT_TRUE(w.AdvShapeButton10->isChecked());
    EXPECT_EQ(w.HomePages->currentWidget(), w.F_Purchase1);
    // The fixed width of the navigation column; the resize test below subtracts the same 183 from
    // the window's width to get the width of a page.
    EXPECT_EQ(w.AdvPanel2->width(), 183);

    // Purchase comes last because it is in front at the start; only after another page was shown
    // does its click prove anything.
    const std::vector<std::pair<QToolButton*, THomePage*>> cases = {
        {w.AdvShapeButton11, w.F_Sale1},  {w.AdvShapeButton13, w.F_KC1},       {w.AdvShapeButton12, w.F_hygl1},
        {w.AdvShapeButton14, w.F_Money1}, {w.AdvShapeButton15, w.F_Setup1},    {w.AdvShapeButton10, w.F_Purchase1}};
    for (const auto& [button, page] : cases) {
        SCOPED_TRACE(button->text().toStdString());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(w.HomePages->currentWidget(), page);
        EXPECT_TRUE(page->isVisible());
        EXPECT_EQ(w.NavigationButtons->checkedButton(), button);
    }
    EXPECT_EQ(w.NavigationButtons->buttons().size(), 6);
}

TEST_F(MainWindowHome, PanelPlacementFollowsThePageWidth)
{
    struct TCase {
        bool withLinks;
        int W, width1, width2;
        QPoint panel1, panel2;
    };
    // The first panel's left is W/2 - width1/2 - width2/2 with each half cut to a whole number.
    // For 801, 455 and 213 that is 400 - 227 - 106 = 67; halving the difference in one go would
    // give 66. The second panel's left is W - width2 - 2, here 801 - 213 - 2 = 586. Without links,
    // 1183 and 940 give 591 - 470 = 121.
    const TCase cases[] = {
        {true, 1183, 640, 212, {165, 40}, {969, 45}},
        {true, 801, 455, 213, {67, 40}, {586, 45}},
        {true, 617, 640, 212, {-118, 40}, {403, 45}},   // wider than the page: negative left
        {false, 1183, 940, 0, {121, 40}, {}},
        {false, 800, 941, 0, {-70, 40}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.W);
        const TPanelPlacement at = HomePanelPlacement(c.withLinks, c.W, c.width1, c.width2);
        EXPECT_EQ(at.panel1, c.panel1);
        if (c.withLinks) {
            EXPECT_EQ(at.panel2, c.panel2);
        }
    }
}

TEST_F(MainWindowHome, ResizingTheWindowCentresEveryHomePagesPanels)
{
    // The placement follows the width of RzPanel3: the page's own where the panels fit (1366), the
    // width they need where they do not (800), and then the page scrolls instead of cutting them off.
    TForm1& w = Window();
    for (int width : {800, 1366}) {
        SCOPED_TRACE(width);
        w.resize(width, 768);   // high enough for every page: only the width decides
        QCoreApplication::processEvents();
        for (THomePage* page : {static_cast<THomePage*>(w.F_Purchase1), static_cast<THomePage*>(w.F_Sale1),
                                static_cast<THomePage*>(w.F_KC1), static_cast<THomePage*>(w.F_hygl1),
                                static_cast<THomePage*>(w.F_Money1), static_cast<THomePage*>(w.F_Setup1)}) {
            SCOPED_TRACE(page->objectName().toStdString());
            EXPECT_EQ(page->width(), w.HomePages->width());
            EXPECT_EQ(page->width(), width - 183);
            const int W = page->RzPanel3->width();
            const int w1 = page->RzPanel1->width();
            const int w2 = page->RzPanel2 ? page->RzPanel2->width() : 0;
            // The least width at which the panels lie beside each other with a margin on both
            // sides. RzPanel3 may not be narrower than this; where the page is at least as wide,
            // it has exactly the width of the page.
            const int needed = page->RzPanel2 ? w1 + w2 + 2 * kHomePanelMargin + 4 : w1 + 2 * kHomePanelMargin;
            EXPECT_GE(W, needed);
            if (needed <= page->width()) {
                EXPECT_EQ(W, page->width());
            }
            if (page->RzPanel2) {
                // The same formula as in HomePanelPlacement, with each half cut separately;
                // written as one division it could be off by a pixel for odd widths.
                EXPECT_EQ(page->RzPanel1->pos(), QPoint(W / 2 - w1 / 2 - w2 / 2, 40));
                EXPECT_EQ(page->RzPanel2->pos(), QPoint(W - w2 - 2, 45));
            } else {
                EXPECT_EQ(page->RzPanel1->pos(), QPoint(W / 2 - w1 / 2, 40));
            }
        }
    }
}

// --- status bar, till, help ---------------------------------------------------------------------------------

TEST_F(MainWindowTools, StatusPanesShowTheirTextsAndTheAccountSetLinkAsks)
{
    TForm1& w = Window();
    EXPECT_EQ(w.StatusPane(3), QStringLiteral("F2-客户管理 F3-库存状况 F4-营业报表 F6-提醒查询 F7-换班操作"));
    const std::pair<int, QString> panes[] = {
        {1, "当前操作员：admin"}, {2, "当前账套：澜岳总店"}, {3, "短信平台登录成功！"}, {4, "所属分店：总店"}};
    for (const auto& [pane, text] : panes) {
        w.SetStatusPane(pane, text);
        EXPECT_EQ(w.StatusPane(pane), text);
    }
    EXPECT_EQ(w.AccountSetLink->text(), QStringLiteral("点击更换账套"));
    EXPECT_TRUE(w.AccountSetLink->isVisible());
    EXPECT_EQ(w.AccountSetLink->cursor().shape(), Qt::PointingHandCursor);
    // The window only announces the click by a signal; changing the account set is left to whoever
    // is connected.
    QSignalSpy asked(&w, &TForm1::AccountSetLinkClicked);
    QTest::mouseClick(w.AccountSetLink, Qt::LeftButton, {}, w.AccountSetLink->rect().center());
    EXPECT_EQ(asked.count(), 1);
    EXPECT_FALSE(w.RzClockStatus1->text().isEmpty());
    // The timers exist in a new window but do not run until something starts them.
    for (QTimer* timer : {w.Timer5, w.Timer_Mrtx, w.Timer_jrtx})
        EXPECT_FALSE(timer->isActive());
    for (QTreeWidget* tree : {w.RzTreeView1, w.RzTreeView2, w.RzTreeView3})
        EXPECT_TRUE(tree->isHidden());
}

TEST_F(MainWindowTools, TheTillStartsFromTheProgramFolderAndAFailureSaysWhereItLooked)
{
    // A failure names the file it looked for, in Chinese; the reason the platform gives stays out.
    struct TCase {
        bool succeed;
        bool fileThere;
        const char* text;   // after "启动前台POS端失败！\r", followed by the till's path
    };
    TForm1& w = Window();
    const QString till = QDir(folder.path()).filePath(QStringLiteral("DkWenb_POS"));
    // A success, a failure with no till in the folder, and a failure although the file is there.
    // The last two differ only in the sentence before the path.
    for (const TCase c : {TCase{true, false, ""}, TCase{false, false, "在程序目录中没有找到前台POS端程序："},
                          TCase{false, true, "前台POS端程序不能启动："}}) {
        SCOPED_TRACE(c.text);
        processes.succeed = c.succeed;
        // Given to the window on purpose, in English: the expected text below does not contain it,
        // so a message that passed it on would fail.
        processes.reason = QStringLiteral("program not found: %1").arg(till);
        processes.started.clear();
        // Removes what the case before may have created, so that fileThere alone decides.
        QFile::remove(till);
        if (c.fileThere) {
            QFile file(till);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        TScriptedUiHandler ui;
        if (!c.succeed)
            ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("启动前台POS端失败！\r") + Text(c.text) + till)
                .withIcon(QMessageBox::Warning);
        QTest::mouseClick(w.Advpos, Qt::LeftButton);
        EXPECT_TRUE(ui.done());
        // The start is attempted even when the file is missing; whether the file exists affects
        // only the wording of the failure.
        EXPECT_EQ(processes.started, QStringList{QStringLiteral("DkWenb_POS")});
    }
}

TEST_F(MainWindowTools, TheHelpDocumentOpensWhenItIsBesideTheProgram)
{
    TDocumentOpener opener;
    // Catches file links inside the program, so that no real application is started. The handler
    // is global and refers to the local opener, so it has to be unset again before the test ends.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    TForm1& w = Window();
    QAction* help = MenuItem(w, QStringLiteral("其它操作"), QStringLiteral("软件帮助"));
    {
        TScriptedUiHandler ui;   // a missing document shows nothing
        help->trigger();
        EXPECT_TRUE(opener.opened.isEmpty());
    }
    const QString path = QDir(folder.path()).filePath(QStringLiteral("澜岳母婴用品销售管理系统使用操作说明.doc"));
    // An empty file is enough: the window looks only at whether it exists and hands its path on.
    QFile document(path);
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.close();
    help->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
}

// The darkest grey of the lower half of a button (its caption) as it is drawn.
int DarkestCaptionGrey(QWidget* button)
{
    const QImage image = button->grab().toImage();
    // Also the result when no fully opaque pixel is found. The search leaves out three pixels at
    // the sides and the bottom, so that a border does not count as caption: an image 40 high is
    // read from row 20 to 36.
    int darkest = 255;
    for (int y = image.height() / 2; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x)
            if (qAlpha(image.pixel(x, y)) == 255)   // the background of the tool bar is not drawn
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

TEST_F(MainWindowTools, UnavailableEntriesLookDisabledAndTheirTipsSayWhy)
{
    {
        // No factories, and existing screens hidden as well, so any entry that needs a screen
        // counts as missing. It has to stand before the window is built, and its end at the
        // closing brace lets the part below see the real state again.
        const TScreenFactoryOverride noScreens(nullptr, nullptr, true); // every screen missing
        TForm1& w = Window();
        ASSERT_FALSE(IsEntryBuilt(E::ShiftTakings));
        EXPECT_FALSE(w.AdvShapeButton7->isEnabled());
        // The till is an action and needs no screen, so it stays usable and serves as the
        // comparison for the colours.
        EXPECT_TRUE(w.Advpos->isEnabled());
        // Grey caption on the disabled button, a dark one on the working button beside it.
        EXPECT_GT(DarkestCaptionGrey(w.AdvShapeButton7), 0x90);
        // The two limits, 144 and 96, leave a gap between them, so a difference too small to
        // notice would not pass.
        EXPECT_LT(DarkestCaptionGrey(w.Advpos), 0x60);
        EXPECT_TRUE(w.AdvShapeButton7->toolTip().contains(QStringLiteral("该功能尚未开放。")));
        EXPECT_TRUE(w.F_Money1->AdvShapeButton3->toolTip().contains(QStringLiteral("该功能尚未开放。")));
        EXPECT_TRUE(MenuItem(w, QStringLiteral("钱流管理"), QStringLiteral("现金银行"))->toolTip().contains(QStringLiteral("该功能尚未开放。")));
        EXPECT_FALSE(w.Advpos->toolTip().contains(QStringLiteral("该功能")));
    }

    TF_Set_Other other;   // its buttons run entries too, and every one of them is built
    EXPECT_TRUE(other.Button9->isEnabled());
    EXPECT_TRUE(other.Button9->toolTip().isEmpty());
    EXPECT_TRUE(other.Button12->isEnabled());
    EXPECT_TRUE(other.Button12->toolTip().isEmpty());
}

TEST_F(MainWindowTools, AnEntryWhoseRightIsDeniedStaysUsableAndItsTipSaysSo)
{
    UseStandIns();
    const auto saved = HasEntryRight;
    // This hook only asks for the sake of the tips; it is separate from CheckEntryRight, which the
    // fixture replaces. TearDown does not put it back, so the test does so by hand.
    HasEntryRight = [](const TScreenEntry& entry) { return entry.id != E::Sale; };
    TForm1& w = Window();
    // The tips are worked out here, so the hook can be restored right afterwards, before any
    // expectation, without changing what is checked below.
    w.UpdateEntryControls();
    HasEntryRight = saved;
    EXPECT_TRUE(w.F_Sale1->AdvShapeButton1->isEnabled());   // pressing it shows the rights notice
    EXPECT_TRUE(w.F_Sale1->AdvShapeButton1->toolTip().contains(QStringLiteral("您没有权限操作该功能！")));
    EXPECT_FALSE(w.F_Sale1->AdvShapeButton2->toolTip().contains(QStringLiteral("您没有权限")));
    EXPECT_TRUE(MenuItem(w, QStringLiteral("商品销售"), QStringLiteral("商品销售"))->toolTip().contains(QStringLiteral("您没有权限操作该功能！")));
}

TEST_F(MainWindowTools, TheTopMenusHaveAccessLettersAndF10OpensTheMenuBar)
{
    TForm1& w = Window();
    QSet<QChar> letters;
    for (QAction* menu : w.MainMenu1->actions()) {
        const QRegularExpressionMatch access = QRegularExpression(QStringLiteral("\\(&([A-Z])\\)$")).match(menu->text());
        ASSERT_TRUE(access.hasMatch()) << menu->text().toStdString();
        letters.insert(access.captured(1).at(0));
    }
    // A set drops repeats, so equal sizes mean that no two menus share a letter.
    EXPECT_EQ(letters.size(), w.MainMenu1->actions().size());   // each letter opens one menu
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation), 1);

    QApplication::setActiveWindow(&w);
    // The key is pressed away from the menu bar, on the tab bar, so the window has to react to it
    // wherever the focus is.
    QTest::keyClick(w.AdvPageControl1->tabBar(), Qt::Key_F10);
    EXPECT_EQ(w.MainMenu1->activeAction(), w.MainMenu1->actions().first());
    ASSERT_TRUE(WaitUntil([&] { return w.MainMenu1->actions().first()->menu()->isVisible(); }, 2000));
    w.MainMenu1->actions().first()->menu()->close();
}

TEST_F(MainWindowTools, ToolButtonsCarryTheirOfficeHints)
{
    // The window binds no key of its own but Esc: only the exit button's tip names a key.
    TForm1& w = Window();
    struct TCase {
        QToolButton* button;
        const char* note;
        const char* key;   // "" when the tip names none
    };
    const TCase hints[] = {
        {w.AdvShapeButton2, "客户管理", ""}, {w.AdvShapeButton3, "查看当前库存数量、库存分布情况、进销存变动情况。", ""},
        {w.AdvShapeButton4, "查看当前的日报表、月报表。", ""}, {w.AdvShapeButton6, "查看客户还款、会员生日、其它情况的提醒。", ""},
        {w.AdvShapeButton7, "更换其它的操作员。", ""}, {w.Advpos, "打开前台POS端。", ""},
        {w.AdvShapeButton16, "退出本系统。", "快捷键是Esc"}};
    for (const TCase& c : hints) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        const QString tip = c.button->toolTip();
        EXPECT_TRUE(tip.contains(QStringLiteral("系统提示")));
        EXPECT_TRUE(tip.contains(Text(c.note)));
        // Looks at the first character: an empty string starts with the terminating zero, and the
        // tip must then not mention a shortcut at all.
        if (*c.key) {
            EXPECT_TRUE(tip.contains(Text(c.key)));
        } else {
            EXPECT_FALSE(tip.contains(QStringLiteral("快捷键")));
        }
    }
}

// A screen reader reads the tips as plain text, and a disabled entry says why it is disabled.
TEST_F(MainWindowTools, ScreenReadersGetTheTipsAsPlainTextAndTheReasonOfADisabledEntry)
{
    // An optional, so that the override can be ended in the middle of the test. It must be gone
    // before TF_Set_Other is constructed below, or the opening stock button would also count as
    // missing.
    std::optional<TScreenFactoryOverride> noScreens(std::in_place, nullptr, nullptr, true); // every screen missing
    TForm1& w = Window();
    for (QToolButton* button : w.AdvPanel1->findChildren<QToolButton*>()) {
        if (!button->toolTip().contains(QStringLiteral("<b>")))
            continue;   // the office hints are rich text
        SCOPED_TRACE(button->objectName().toStdString());
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(a, nullptr);
        // The tip is rich text on the screen; the description must hold its words without the
        // markup, so a single angle bracket is taken as a failure.
        const QString spoken = a->text(QAccessible::Description);
        EXPECT_FALSE(spoken.contains(QLatin1Char('<'))) << spoken.toStdString();
        EXPECT_TRUE(spoken.startsWith(QStringLiteral("系统提示"))) << spoken.toStdString();
    }
    ASSERT_FALSE(w.AdvShapeButton7->isEnabled());
    for (QWidget* disabled : {static_cast<QWidget*>(w.AdvShapeButton7), static_cast<QWidget*>(w.F_Money1->AdvShapeButton3)}) {
        SCOPED_TRACE(disabled->objectName().toStdString());
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(disabled)->text(QAccessible::Description).contains(QStringLiteral("该功能尚未开放。")));
    }
    noScreens.reset();
    TF_Set_Other other;   // its opening stock button is built: no reason to read
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(other.Button9)->text(QAccessible::Description).contains(QStringLiteral("该功能尚未开放。")));
}

// --- the look -------------------------------------------------------------------------------------------------

using testing_support::LayoutFaults;

QStringList PanelOverlaps(THomePage* page)
{
    QStringList faults;
    if (page->RzPanel2 && page->RzPanel1->geometry().intersects(page->RzPanel2->geometry()))
        faults << page->objectName() + QStringLiteral(": the panels overlap");
    // RzPanel2 may be null, since some pages have no links panel; the check for null belongs to
    // that. A negative left is what the placement gives when the panels are wider than the area
    // they are centred in.
    for (QWidget* panel : {static_cast<QWidget*>(page->RzPanel1), static_cast<QWidget*>(page->RzPanel2)})
        if (panel && (panel->x() < 0 || panel->y() < 0))
            faults << page->objectName() + QStringLiteral(": a panel starts left of or above the page");
    return faults;
}

// Runs its tests once for each size in the list below; the size is taken as that of the window.
class MainWindowLook : public MainWindow, public ::testing::WithParamInterface<QSize> {};

// Every home page at the shops' screen sizes and a narrow window: nothing cut off, nothing over
// something else; where the panels do not fit, the page scrolls. With DK_SHOTS set to a folder, the
// pages are also saved there as pictures for a person to look at (scripts/home_page_shots.sh).
TEST_P(MainWindowLook, HomePagesFitOrScrollAndNothingIsCutOff)
{
    const QSize screen = GetParam();
    TForm1& w = Window(screen);
    // Ordinary texts in the other panes, so that the hint has to share the bar's width as it does
    // in use.
    w.SetStatusPane(1, QStringLiteral("当前操作员：admin"));
    w.SetStatusPane(2, QStringLiteral("当前账套：澜岳母婴总店"));
    w.SetStatusPane(4, QStringLiteral("所属分店：总店"));
    const QString shots = qEnvironmentVariable("DK_SHOTS");
    const std::pair<QToolButton*, THomePage*> pages[] = {
        {w.AdvShapeButton10, w.F_Purchase1}, {w.AdvShapeButton11, w.F_Sale1}, {w.AdvShapeButton13, w.F_KC1},
        {w.AdvShapeButton12, w.F_hygl1},     {w.AdvShapeButton14, w.F_Money1}, {w.AdvShapeButton15, w.F_Setup1}};
    for (const auto& [button, page] : pages) {
        SCOPED_TRACE(page->objectName().toStdString());
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        // The whole window is searched for faults and not only the page, so the tool bar, the
        // navigation and the status bar are checked along with it.
        const QStringList faults = LayoutFaults(&w) + PanelOverlaps(page);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        // The panels stand no further apart than a modest gap.
        if (page->RzPanel2 && !page->Scroller->horizontalScrollBar()->isVisible()) {
            // right() is the last pixel inside the first panel, so the difference is one more than
            // the visible gap; the 8 leaves room for this and for small offsets. Where the page
            // scrolls the rule is not applied.
            EXPECT_LE(page->RzPanel2->x() - page->RzPanel1->geometry().right(), kMaxHomePanelGap + 8);
        }
        if (!shots.isEmpty())
            w.grab().save(QDir(shots).filePath(QStringLiteral("home_%1x%2_%3.png")
                                                   .arg(screen.width()).arg(screen.height())
                                                   .arg(page->objectName())));
    }
    // The status bar's hint is read whole, on two lines where one is too short, and the bar is as
    // high as its lines.
    EXPECT_TRUE(w.StatusPane(3).endsWith(QStringLiteral("F7-换班操作")));
    auto* hint = w.findChild<QLabel*>(QStringLiteral("RzStatusPane3"));
    ASSERT_NE(hint, nullptr);
    // The line break must be there exactly when the window is narrower than 1366: at 1024 and 900,
    // but not at 1366 and 1920.
    EXPECT_EQ(hint->text().count(QLatin1Char('\n')) > 0, screen.width() < 1366);
    EXPECT_GE(hint->height(), hint->minimumHeight());
    EXPECT_GE(w.RzStatusBar1->height(), hint->minimumHeight());
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, MainWindowLook,
                         ::testing::Values(QSize(1366, 768), QSize(1920, 1080), QSize(1024, 768), QSize(900, 700)),
                         [](const auto& info) {
                             // googletest allows only letters, digits and underscores in these
                             // names, hence 1366x768 with a plain x.
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

// --- every screen an entry opens, at the shops' screen sizes ----------------------------------------------

// What lies outside the screen: a window larger than the screen (the test platform's frames are
// thinner than any desktop's, so the window's own area is measured).
QStringList LargerThanTheScreen(const QWidget* window, QSize screen)
{
    // Compares sizes and not positions; a window exactly as large as the screen still fits. The
    // result is an empty list or a single line, so that callers can add it to their faults.
    const QSize frame = window->size();
    if (frame.width() <= screen.width() && frame.height() <= screen.height())
        return {};
    return {QStringLiteral("%1 is %2x%3 on a %4x%5 screen")
                .arg(window->objectName()).arg(frame.width()).arg(frame.height()).arg(screen.width()).arg(screen.height())};
}

// Looks at each dialog an entry opens as it is shown, then closes it; any message it shows is
// answered with its escape answer and noted.
class TDialogLookHandler : public TUiTestHandler {
public:
    // Installs itself and keeps the handler it replaces, which the destructor puts back; handlers
    // must therefore end in the reverse order of their creation. The lists are declared before
    // previous_, so they are ready when the handler becomes reachable.
    explicit TDialogLookHandler(QSize screen) : screen_(screen), previous_(InstallUiTestHandler(this)) {}
    ~TDialogLookHandler() override { InstallUiTestHandler(previous_); }

    QStringList faults, dialogs, messages;

    QMessageBox::StandardButton answerMessage(const TMessageRequest& message) override
    {
        messages << message.text;
        // The first of these that the message offers: for Yes, No and Cancel it is Cancel, for Yes
        // and No it is No. A question is thus declined, and nothing is changed in the data by
        // looking.
        for (QMessageBox::StandardButton b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok})
            if (message.buttons & b)
                return b;
        return QMessageBox::Ok;
    }

    void driveDialog(QDialog& dialog) override
    {
        dialogs << DialogName(dialog);
        QCoreApplication::processEvents();
        // Measured while the dialog is still shown and after its pending events have run, since
        // the layout is final only then.
        faults << LayoutFaults(&dialog) << LargerThanTheScreen(&dialog, screen_);
        // The events handled above may already have closed it.
        if (dialog.isVisible())
            dialog.reject();
    }

private:
    QSize screen_;
    TUiTestHandler* previous_;
};

class MainWindowScreensLook : public MainWindow, public ::testing::WithParamInterface<QSize> {};

// Every screen and dialog of the entries table, as it opens at the shops' screen sizes: nothing cut
// off or outside the screen, no caption cut, and the main window keeps its width, with the screen's
// tab page open and after it closed. A screen wider than its room scrolls, but none at these sizes.
TEST_P(MainWindowScreensLook, EveryScreenAnEntryOpensFitsAndTheWindowKeepsItsWidth)
{
    const QSize screen = GetParam();
    TForm1& w = Window(screen);
    const QSize size = w.size();
    const QString shots = qEnvironmentVariable("DK_SHOTS");
    int looked = 0;
    // Goes through the program's own table, so a newly built screen is checked here without being
    // added to the test.
    for (const TScreenEntry& entry : ScreenEntries()) {
        if (!IsEntryBuilt(entry) || (entry.kind != K::Tab && entry.kind != K::Modal))
            continue;
        SCOPED_TRACE(entry.caption);
        TDialogLookHandler ui(screen);
        // For a dialog this returns only after driveDialog has looked at it and closed it, so its
        // faults can be collected right below. For a tab screen the screen is now open and is
        // examined further down.
        w.RunEntry(entry.id);
        QCoreApplication::processEvents();
        ++looked;
        QStringList faults = ui.faults;
        if (entry.kind == K::Tab) {
            ASSERT_NE(ActiveScreen(w), nullptr);
            faults << LayoutFaults(&w) << LargerThanTheScreen(&w, screen);
            auto* page = qobject_cast<QAbstractScrollArea*>(w.AdvPageControl1->currentWidget());
            ASSERT_NE(page, nullptr);
            EXPECT_FALSE(page->horizontalScrollBar()->isVisible()) << "the screen is wider than its tab page";
            // Only at the larger size is the screen expected to fit in height as well; at 1024 it
            // may scroll downwards.
            if (screen.width() >= 1366) {
                EXPECT_FALSE(page->verticalScrollBar()->isVisible()) << "the screen is taller than its tab page";
            }
            EXPECT_EQ(w.size(), size);
            if (!shots.isEmpty())
                w.grab().save(QDir(shots).filePath(QStringLiteral("screen_%1x%2_%3.png")
                                                       .arg(screen.width()).arg(screen.height()).arg(entry.FormName())));
            CloseAllScreens(w);
        } else {
            // Exactly one dialog, and under the right name: a second one opened by the first would
            // be listed too.
            EXPECT_EQ(ui.dialogs, QStringList{entry.FormName()});
        }
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('\n')).toStdString();
        // Checked again after the screen has closed, because a window that was pushed wider would
        // not shrink back by itself.
        EXPECT_EQ(w.size(), size);
    }
    // Guards against a table in which hardly anything counts as built, where the loop would pass
    // without having looked at much.
    EXPECT_GT(looked, 20);
}

// The document screens that other screens open as dialogs (订单出库 of the orders, 过账 of the
// temporary documents) fit the screen as well, everything inside them readable.
TEST_P(MainWindowScreensLook, TheDocumentsOtherScreensOpenFitTheScreen)
{
    const QSize screen = GetParam();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // An order, DD-T1, and a temporary sale, XS-T1, in the same table, told apart by zt. Each of
    // the two screens below must list just its own one, which the record counts of 1 confirm.
    testing_support::ShopSql(server).exec(
        ("insert into CustomerBasic (C_ID, C_Name) values ('K01', '童趣母婴店');"
         "insert into PartBasic (P_ID, P_Name, P_Unit) values ('P1', '婴儿奶粉', '罐');"
         "insert into TempSheet (id, zt, SaveZT, P_ID, sl, dj, dzl, W_Name, Provide_id, Date_Time) values "
         "('DD-T1', 44, 0, 'P1', 2, 20, 1, '主仓库', 'K01', '" + today + "'), "
         "('XS-T1', 4, 0, 'P1', 1, 20, 1, '主仓库', 'K01', '" + today + "');").toStdString());
    TForm1& w = Window(screen);
    // The shop's screen less a desktop's window frame.
    const QSize room = screen - QSize(16, 40);
    QStringList faults;
    const auto look = [&](QDialog* d) {
        QCoreApplication::processEvents();
        faults << LayoutFaults(d) << LargerThanTheScreen(d, room);
        d->done(QDialog::Rejected); // past the screen's own close question
    };

    w.RunEntry(E::SaleTempDocuments);
    auto* temporary = qobject_cast<TF_Temp_dj*>(ActiveScreen(w));
    ASSERT_NE(temporary, nullptr);
    QTest::mouseClick(temporary->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(temporary->CDS_Ddcx.RecordCount(), 1);
    {
        TScriptedUiHandler ui;
        // The sales screen opens here as a dialog and not in a tab, so it has to be scripted
        // before the button is pressed; look measures it and ends it.
        ui.onDialog(QStringLiteral("F_S_XS"), look);
        QTest::mouseClick(temporary->SpeedButton16, Qt::LeftButton);
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
    }
    CloseAllScreens(w);

    w.RunEntry(E::SalesOrder);
    auto* orders = qobject_cast<TF_S_DD*>(ActiveScreen(w));
    ASSERT_NE(orders, nullptr);
    // The query button and its dates lie on the second page, which must be in front for the click
    // to reach it.
    orders->PageControl1->setCurrentWidget(orders->TabSheet2);
    orders->DateTimePicker3->setDate(QDate(2000, 1, 1));
    QTest::mouseClick(orders->BitBtn2, Qt::LeftButton);
    ASSERT_EQ(orders->CDS_Ddcx.RecordCount(), 1);
    {
        TScriptedUiHandler ui;
        ui.onDialog(QStringLiteral("F_S_XS"), look);
        QTest::mouseClick(orders->SpeedButton19, Qt::LeftButton);
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    CloseAllScreens(w);
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, MainWindowScreensLook, ::testing::Values(QSize(1024, 768), QSize(1366, 768)),
                         [](const auto& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

// 营业报表 opened from the tool bar at 1024x768: both pages' print buttons lie inside the window, with
// nothing to scroll to reach them.
TEST_F(MainWindowTabs, TheBusinessReportsPrintButtonsAreOnTheSmallestScreen)
{
    TForm1& w = Window(QSize(1024, 768));
    w.RunEntry(E::BusinessReport);
    QCoreApplication::processEvents();
    auto* report = qobject_cast<TF_yybb*>(ActiveScreen(w));
    ASSERT_NE(report, nullptr);
    for (int tab : {0, 1}) {
        report->PageControl1->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        // The first button is common to both pages, the second belongs to the page just brought
        // forward.
        for (QPushButton* button : {report->PrintButton, tab == 0 ? report->Daily.detailPrint : report->Monthly.detailPrint}) {
            // Moved into the coordinates of the main window, so that one comparison covers the tab
            // page, the tool bar and the status bar around it.
            const QRect at(button->mapTo(&w, QPoint(0, 0)), button->size());
            EXPECT_TRUE(QRect(QPoint(0, 0), w.size()).contains(at)) << "tab " << tab << " " << button->objectName().toStdString() << " at "
                                                                    << at.y() << "+" << at.height() << " in " << w.height();
        }
    }
    auto* page = qobject_cast<QAbstractScrollArea*>(w.AdvPageControl1->currentWidget());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->verticalScrollBar()->isVisible()) << "the report is taller than its tab page: " << report->minimumSizeHint().height()
                                                         << " in " << page->viewport()->height() << " detail "
                                                         << report->Daily.detail->minimumSizeHint().height() << " summary grid "
                                                         << report->Daily.grid->minimumSizeHint().height();
    CloseAllScreens(w);
}

// A screen wider than the window scrolls in its tab page; the window keeps its size, also after the
// screen closed.
TEST_F(MainWindowTabs, AScreenWiderThanTheWindowScrollsAndTheWindowKeepsItsSize)
{
    TForm1& w = Window(QSize(1024, 768));
    const QSize size = w.size();
    QWidget* form = Load_TabSheet(&TabFactory<TStandInScreen>, F_StandIn, QStringLiteral("F_Wide"));
    ASSERT_NE(form, nullptr);
    // Set after the screen was docked and wider than the whole window of 1024, so the page has to
    // react to a change. Without the scrolling, Qt would widen the window to satisfy the minimum.
    form->setMinimumWidth(1300);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.size(), size);
    auto* page = qobject_cast<QAbstractScrollArea*>(DockPage(form));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->horizontalScrollBar()->isVisible());
    // The scroll area now lies between the page and the screen, and DockedForm must still find the
    // screen through it.
    EXPECT_EQ(DockedForm(page), form);
    EXPECT_TRUE(LayoutFaults(&w).isEmpty());
    form->close();
    FlushDeletes();
    EXPECT_EQ(Tabs(), 1);
    EXPECT_EQ(w.size(), size);
}

// A screen that grows as it is used (a panel shown) gets the room it then needs: its page scrolls
// rather than squeezing it, and gives the room back when the panel goes.
TEST_F(MainWindowTabs, AScreenThatGrowsGetsItsRoomAndThePageScrolls)
{
    Window(QSize(1366, 768));
    QWidget* form = Load_TabSheet(&TabFactory<TStandInScreen>, F_StandIn, QStringLiteral("F_Grows"));
    ASSERT_NE(form, nullptr);
    auto* panel = new QWidget(form);
    // Higher than the window of 768, so that the page cannot hold it without scrolling. It stays
    // hidden at first and takes no room in the layout.
    panel->setMinimumHeight(900);
    panel->hide();
    form->layout()->addWidget(panel);
    QCoreApplication::processEvents();
    auto* page = qobject_cast<QAbstractScrollArea*>(DockPage(form));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->verticalScrollBar()->isVisible());
    panel->show();
    // Showing the panel changes the layout by posted events, and these lead to further ones for
    // the page; the second round lets those take effect before anything is measured.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_GE(form->height(), form->minimumSizeHint().height());
    EXPECT_GT(page->verticalScrollBar()->maximum(), 0) << "the page scrolls";
    panel->hide();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->verticalScrollBar()->maximum(), 0) << "nothing to scroll";
    // The minimum height needed for the panel must not stay behind, or the screen would keep its
    // larger size.
    EXPECT_EQ(form->height(), page->viewport()->height()) << "the screen fills its page again";
    form->close();
    FlushDeletes();
}

// A working button of a page that is larger than the window is reached by scrolling it into view.
TEST_F(MainWindowHome, AButtonOffTheNarrowWindowIsScrolledIntoViewWhenFocused)
{
    UseStandIns();
    TForm1& w = Window(QSize(900, 700));
    QApplication::setActiveWindow(&w);
    QToolButton* far = w.F_Purchase1->AdvShapeButton4;   // the rightmost button of its row
    // Focus as the Tab key gives it, with no mouse and no scrolling by the test: the page itself
    // has to bring the button into view.
    far->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    // Measured against the viewport, the visible part of the scrolled page; measured against the
    // page, the button would always lie inside.
    const QRect inView(far->mapTo(w.F_Purchase1->Scroller->viewport(), QPoint()), far->size());
    EXPECT_TRUE(w.F_Purchase1->Scroller->viewport()->rect().contains(inView));
    QTest::keyClick(far, Qt::Key_Return);
    EXPECT_EQ(ActiveScreen(w)->objectName(), QStringLiteral("f_fk"));

    // The report links are reached by Tab too, and Space or Enter follows them.
    w.AdvPageControl1->setCurrentIndex(0);
    TLinkLabel* link = w.F_Purchase1->Label1;
    EXPECT_TRUE(link->focusPolicy() & Qt::TabFocus);
    // Space follows the link as Return pressed the button above, so the report opens without the
    // mouse.
    link->setFocus(Qt::TabFocusReason);
    QTest::keyClick(link, Qt::Key_Space);
    EXPECT_EQ(ActiveScreen(w)->objectName(), QStringLiteral("F_P_cghz"));
}

} // namespace

#include "main_window_test.moc"
