/*
 * Builds the main window and routes what the user starts from it. Tool bar buttons, menu items and
 * the home pages' controls are bound to entry ids and lead to RunEntry, which checks that the
 * entry is built and permitted, then docks a screen, shows a dialog or message, or runs an action.
 * Tab 0 is the fixed navigation page; later tabs hold the screens, which the tab's close button, a
 * double-click or Esc can close. The controls must all exist before UpdateEntryControls walks
 * their bindings to enable or disable them.
 */
#include "backoffice/core/main_window.h"

#include "backoffice/core/app_info.h"
#include "backoffice/core/appearance.h"
#include "backoffice/core/home/f_hygl.h"
#include "backoffice/core/home/f_kc.h"
#include "backoffice/core/home/f_money.h"
#include "backoffice/core/home/f_purchase.h"
#include "backoffice/core/home/f_sale.h"
#include "backoffice/core/home/f_setup.h"
#include "backoffice/core/link_label.h"
#include "backoffice/core/tab_sheets.h"
#include "common/settings/program_folder.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "platform/processes.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>

TForm1* Form1 = nullptr;

namespace {

using E = TEntryId;

constexpr int NavigationWidth = 183;

// One item of the main menu; a null caption is a separator.
struct TMenuItem {
    const char* caption;
    TEntryId entry;
};
// The Exit id only fills the field: BuildMenu tests the caption first and never binds a separator.
constexpr TMenuItem Separator{nullptr, E::Exit};

struct TMenu {
    const char* caption;
    // Holds no items itself, only a view of an array that lives as long as the constant below. A
    // TMenu built from a braced list in a function and returned would point at a dead array.
    std::initializer_list<TMenuItem> items;
};

// Each top menu carries an access letter (Alt and the letter opens it).
const TMenu MainMenuItems[] = {
    {"商品进货(&J)",
     {{"采购订单", E::PurchaseOrder}, {"采购进货", E::PurchaseReceipt}, {"采购退货", E::PurchaseReturn}, Separator,
      {"进货单查询", E::PurchaseQuery}, {"供货商往来账", E::SupplierAccount}, {"采购汇总报表", E::PurchaseSummary},
      {"供货商商品销售查询", E::SupplierProductSales}, {"供货商事件跟踪", E::SupplierEvents},
      {"商品进价分析", E::PurchasePriceAnalysis}, {"商品进货月分析", E::PurchaseMonthAnalysis},
      {"临时保存记录", E::PurchaseTempDocuments}}},
    {"商品销售(&X)",
     {{"销售订单", E::SalesOrder}, {"商品销售", E::Sale}, {"销售退货", E::SalesReturn}, {"销售换货", E::Exchange},
      Separator, {"销售单查询", E::SalesQuery}, {"客户往来账", E::CustomerAccount},
      {"销售汇总报表", E::SalesSummary}, {"商品销售跟踪分析", E::ProductSalesAnalysis},
      {"客户销售跟踪分析", E::CustomerSalesAnalysis}, {"客户消费能力排行", E::CustomerRanking},
      {"滞销商品查询", E::SlowMovers}, {"员工销售能力和提成", E::StaffSales}, {"客户事件跟踪", E::CustomerEvents},
      {"销售日报", E::SalesDaily}, {"销售月报", E::SalesMonthly}, {"商品销售月分析", E::ProductSalesMonth},
      {"经营历程", E::BusinessHistory}, Separator, {"前台POS销售查询", E::TillSalesQuery}}},
    {"库存管理(&K)",
     {{"库存调拨", E::TransferMenu}, {"库存盘点", E::Stocktaking}, {"库存报损", E::Loss}, {"库存报溢", E::Overflow},
      {"拆分商品", E::Split}, {"捆绑商品", E::Bundle}, Separator, {"库存查询", E::StockOverview},
      {"调拨查询", E::TransferQuery}, {"报损报溢查询", E::LossOverflowQuery}, {"库存报警", E::StockAlerts},
      {"有效期查询", E::ExpiryQuery}, {"库存分布情况", E::StockDistribution}, {"进销存变动情况", E::StockMovements},
      {"商品变动情况", E::ProductChanges}, {"商品移库", E::Relocation}}},
    {"会员管理(&H)",
     {{"会员类型设置", E::MemberTypes}, {"会员基本信息", E::Members}, {"会员储值卡管理", E::StoredValue},
      {"会员积分管理", E::Points}, {"会员积分方案", E::PointsSchemes}, Separator,
      {"会员销售跟踪分析", E::MemberSalesTracking}, {"会员消费统计", E::MemberConsumption},
      {"会员储值统计", E::StoredValueStatistics}, {"会员积分查询", E::PointsQuery}}},
    {"钱流管理(&Q)",
     {{"费用支出", E::Expenses}, {"其它收入", E::OtherIncome}, {"现金银行", E::CashBank},
      {"经营情况表", E::ProfitStatement}}},
    {"基本设置(&S)",
     {{"商品设置", E::Products}, {"供货商设置", E::Suppliers}, {"客户设置", E::Customers}, {"仓库设置", E::Warehouses},
      {"员工设置", E::Staff}, {"操作员设置", E::Operators}, {"分店设置", E::Branches},
      {"付款方式设置", E::PaymentMethods}, {"期初建账", E::OpeningStock}, {"参数设置", E::Parameters},
      {"促销设置", E::Promotions}}},
    {"其它操作(&T)",
     {{"数据备份", E::Backup}, {"数据恢复", E::Restore}, {"报表设计", E::ReportDesign},
      {"修改密码", E::ChangePassword}, {"本单位信息", E::Company}, {"查看日志", E::OperationLog},
      {"系统初始化", E::Initialization}, {"升级数据库", E::UpgradeDatabase}, {"条码打印", E::BarcodeLabels},
      {"会员IC卡设置", E::ICCard}, {"软件帮助", E::Help}}},
};

// Enables or disables a control that runs an entry; `why` (when not empty) is added to the control's
// own tip, which is kept in the property "entryTip" the first time.
void SetEntryState(QObject* control, bool enabled, const QString& why)
{
    const char* const kOwnTip = "entryTip";
    // The control is either a widget or a menu action; the two keep their tips differently, and
    // any other object is left alone.
    auto* widget = qobject_cast<QWidget*>(control);
    auto* action = qobject_cast<QAction*>(control);
    if (!widget && !action)
        return;
    // Saved once, so repeated calls start from the original tip and the reasons do not pile up. An
    // empty string still makes the property valid, so a control without a tip is not read again
    // later.
    if (!control->property(kOwnTip).isValid())
        control->setProperty(kOwnTip, widget ? widget->toolTip() : QString());
    const QString own = control->property(kOwnTip).toString();
    // The own tip may hold markup while the reason is plain text, hence the escaping when they are
    // joined. Own tip "A" with reason "x<y" becomes "A", a blank line and a literal "x<y"; with no
    // reason the own tip comes back unchanged.
    const QString tip = why.isEmpty() ? own : own.isEmpty() ? why : own + QStringLiteral("<br><br>") + why.toHtmlEscaped();
    if (widget) {
        widget->setEnabled(enabled);
        widget->setToolTip(tip);
        // A screen reader reads the tip as plain text, and reads it also on a disabled control.
        widget->setAccessibleDescription(QTextDocumentFragment::fromHtml(tip).toPlainText());
    } else {
        action->setEnabled(enabled);
        // The caption serves as the tip once there is no reason to show, without its access-key
        // mark.
        action->setToolTip(why.isEmpty() ? action->text().remove(QLatin1Char('&')) : why);
    }
}

// The pane that fills the rest of the status bar: where its text does not fit in one line, it breaks
// it between its blank-separated parts ("F7-换班操作" stays whole) and the status bar grows a line,
// rather than cut the text off.
class TWrappingPane : public QLabel {
public:
    // `heightChanged` receives the pane's new height, for the status bar to take it.
    TWrappingPane(QWidget* parent, std::function<void(int height)> heightChanged)
        : QLabel(parent), heightChanged_(std::move(heightChanged))
    {
    }

    // The text as it was set; text() would return it with the line breaks that Fit() put in.
    QString FullText() const { return full_; }
    void SetFullText(const QString& text)
    {
        full_ = text;
        Fit();
    }

protected:
    // A new width can change where the lines break, so the text is laid out again from full_.
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        Fit();
    }

private:
    // Fills lines greedily: a part joins the last line while the measured result fits, otherwise
    // it starts a new one. Five equally wide parts with room for two give three lines of two, two
    // and one. A part wider than the room gets a line to itself and is not split.
    void Fit()
    {
        // Until the status bar's layout has given the pane its width, one line.
        const int room = testAttribute(Qt::WA_Resized) ? contentsRect().width() : QWIDGETSIZE_MAX;
        QStringList lines;
        for (const QString& part : full_.split(QLatin1Char(' '))) {
            if (!lines.isEmpty() && fontMetrics().horizontalAdvance(lines.last() + QLatin1Char(' ') + part) <= room)
                lines.last() += QLatin1Char(' ') + part;
            else
                lines << part;
        }
        const QString shown = lines.join(QLatin1Char('\n'));
        // Setting a label's text asks for a new layout, which can resize the pane and call Fit()
        // again; skipping an unchanged text lets that settle.
        if (shown != text())
            setText(shown);
        // Two lines with a line spacing of 16 need 32 pixels, as StatusPaneLabel gives the pane no
        // top or bottom margin.
        const int wanted = int(lines.size()) * fontMetrics().lineSpacing() + contentsMargins().top()
                         + contentsMargins().bottom();
        // The same height again is not reported, which also ends the round of resizes the callback
        // can start.
        if (minimumHeight() == wanted)
            return;
        setMinimumHeight(wanted);
        if (heightChanged_)
            heightChanged_(wanted);
    }

    QString full_;
    std::function<void(int height)> heightChanged_;
};

// A ready-made label can be passed in, which is how pane 3 becomes a TWrappingPane; without one a
// plain QLabel is created. Both get the same margins and naming.
QLabel* StatusPaneLabel(const QString& name, int width, QWidget* parent, QLabel* label = nullptr)
{
    if (!label)
        label = new QLabel(parent);
    label->setObjectName(name);
    label->setMinimumWidth(width);
    label->setContentsMargins(6, 0, 6, 0);
    return label;
}

QFrame* StatusSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    // Set before anything is built, so that code called during construction can already reach the
    // window.
    Form1 = this;
    ApplyAppearance();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(AppCaption());
    setWindowState(Qt::WindowMaximized);

    BuildToolBar();
    BuildMenu();
    BuildPageControl();
    BuildStatusBar();
    BuildTimers();
    // Runs after the tool bar, menu and home pages exist, since it reads the bindings they
    // recorded; a control bound later would keep its default state until the next call.
    UpdateEntryControls();

    TKeyMap* keys = new TKeyMap(this);
    keys->setEnterMovesFocus(false);
    // Any modifiers are let through and handed on, so a screen that treats Shift+Esc differently
    // still sees the Shift.
    keys->onAnyModifiers(Qt::Key_Escape, [this](Qt::KeyboardModifiers modifiers) { EscapePressed(modifiers); });
    keys->on(Qt::Key_F10, [this] { OpenMenuBar(); });
}

TForm1::~TForm1()
{
    // The screens go before the page control that holds them, while Form1 still finds their tab pages.
    while (AdvPageControl1 && AdvPageControl1->count() > 1)
        delete AdvPageControl1->widget(AdvPageControl1->count() - 1);
    // A window created meanwhile keeps its own pointer.
    if (Form1 == this)
        Form1 = nullptr;
}

// --- tool bar and menu ---------------------------------------------------------------------------------

QToolButton* TForm1::ToolButton(const char* name, const char* caption, const char* glyph, const QColor& color,
                                const char* note, const char* hint, TEntryId entry)
{
    auto* button = new QToolButton(AdvPanel1);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromUtf8(caption));
    button->setIcon(TileIcon(QString::fromUtf8(glyph), color, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setToolTip(OfficeHint(QString::fromUtf8(note), QString::fromUtf8(hint)));
    button->setWhatsThis(QString::fromUtf8(hint));   // the button's Hint, e.g. "快捷键是Esc"
    button->setMinimumWidth(72);
    AdvPanel1->addWidget(button);
    // The button travels along as the origin, so that an entry which opens a popup can place it
    // under the button.
    connect(button, &QToolButton::clicked, this, [this, button, entry] { RunEntry(entry, button); });
    // Without this record UpdateEntryControls would not know the button, and it would stay enabled
    // for an entry that is not built.
    bindings_.append({button, entry});
    return button;
}

void TForm1::BuildToolBar()
{
    AdvPanel1 = new QToolBar(this);
    AdvPanel1->setObjectName(QStringLiteral("AdvPanel1"));
    AdvPanel1->setMovable(false);
    AdvPanel1->setFloatable(false);
    AdvPanel1->setIconSize(QSize(32, 32));
    // QMainWindow offers a right-click menu that can hide its tool bars. PreventContextMenu
    // swallows the click here, while NoContextMenu would pass it to the window.
    AdvPanel1->setContextMenuPolicy(Qt::PreventContextMenu);
    // The selectors name the object, so the rules reach this tool bar and its buttons only.
    AdvPanel1->setStyleSheet(QStringLiteral(
        "QToolBar#AdvPanel1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e7edf4);"
        " border-bottom: 1px solid #cfd8e3; spacing: 4px; padding: 3px 8px; }"
        "QToolBar#AdvPanel1 QToolButton { padding: 3px 6px; border-radius: 6px; color: #1f2d3d; }"
        "QToolBar#AdvPanel1 QToolButton:hover { background: #dde9f6; }"
        "QToolBar#AdvPanel1 QToolButton:disabled { color: #a0a8b2; background: transparent; }"));
    addToolBar(Qt::TopToolBarArea, AdvPanel1);

    // The window binds none of F2 to F7, so their tips name no key; Esc is bound (exit on the navigation tab).
    AdvShapeButton2 = ToolButton("AdvShapeButton2", "客户管理", "客", QColor(0x2f, 0x6f, 0xb2), "客户管理", "",
                                 E::Customers);
    AdvShapeButton3 = ToolButton("AdvShapeButton3", "库存状况", "库", QColor(0x2e, 0x9e, 0x6b),
                                 "查看当前库存数量、库存分布情况、进销存变动情况。", "", E::StockOverview);
    AdvShapeButton4 = ToolButton("AdvShapeButton4", "营业报表", "报", QColor(0xd9, 0x82, 0x2b),
                                 "查看当前的日报表、月报表。", "", E::BusinessReport);
    AdvShapeButton6 = ToolButton("AdvShapeButton6", "提醒查询", "醒", QColor(0xc2, 0x47, 0x7f),
                                 "查看客户还款、会员生日、其它情况的提醒。", "", E::Reminders);
    AdvShapeButton7 = ToolButton("AdvShapeButton7", "换班操作", "班", QColor(0x8a, 0x63, 0xc9), "更换其它的操作员。",
                                 "", E::ShiftTakings);
    AdvShapeButton18 = ToolButton("AdvShapeButton18", "短信群发", "信", QColor(0x1f, 0x9a, 0xa8), "短信群发", "",
                                  E::MassMessages);
    Advpos = ToolButton("Advpos", "前台POS", "收", QColor(0x4b, 0x65, 0x84), "打开前台POS端。", "", E::StartTill);
    AdvPanel1->addSeparator();
    AdvShapeButton16 = ToolButton("AdvShapeButton16", "退出系统", "退", QColor(0xb5, 0x4a, 0x3f), "退出本系统。",
                                  "快捷键是Esc", E::Exit);

    auto* spacer = new QWidget(AdvPanel1);
    // Takes all the spare width and so pushes the program's name to the right edge.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    AdvPanel1->addWidget(spacer);
    auto* brand = new QLabel(QStringLiteral("澜岳母婴用品销售系统"), AdvPanel1);
    brand->setStyleSheet(QStringLiteral("color: #2f6fb2; font-size: 15pt; font-weight: bold; padding-right: 12px;"));
    AdvPanel1->addWidget(brand);

    // The class trees live hidden in the tool bar; screens copy them.
    QTreeWidget** trees[] = {&RzTreeView1, &RzTreeView2, &RzTreeView3};
    // The array holds the addresses of the three members, so one loop can fill them; i = 0 creates
    // RzTreeView1.
    for (int i = 0; i < 3; ++i) {
        auto* tree = new QTreeWidget(AdvPanel1);
        tree->setObjectName(QStringLiteral("RzTreeView%1").arg(i + 1));
        tree->setHeaderHidden(true);
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // An explicit hide() is needed: a child that was not hidden would appear when the tool bar
        // is shown.
        tree->hide();
        *trees[i] = tree;
    }
}

void TForm1::BuildMenu()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);
    for (const TMenu& menu : MainMenuItems) {
        QMenu* submenu = MainMenu1->addMenu(QString::fromUtf8(menu.caption));
        submenu->setToolTipsVisible(true);   // a disabled item tells why
        for (const TMenuItem& item : menu.items) {
            // This test must come before the item is used, as a separator has neither text nor a
            // real entry.
            if (!item.caption) {
                submenu->addSeparator();
                continue;
            }
            QAction* action = submenu->addAction(QString::fromUtf8(item.caption));
            const TEntryId entry = item.entry;
            // A menu item has no widget to pass as origin; an entry that needs a place for a popup
            // then uses the mouse position.
            connect(action, &QAction::triggered, this, [this, entry] { RunEntry(entry, nullptr); });
            bindings_.append({action, entry});
        }
    }
}

// --- page control, navigation and home pages -----------------------------------------------------------

void TForm1::BuildPageControl()
{
    AdvPageControl1 = new QTabWidget(this);
    AdvPageControl1->setObjectName(QStringLiteral("AdvPageControl1"));
    AdvPageControl1->setTabsClosable(true);
    // With many screens open the tabs scroll, and the captions are not shortened.
    AdvPageControl1->setUsesScrollButtons(true);
    AdvPageControl1->setElideMode(Qt::ElideNone);
    AdvPageControl1->setDocumentMode(true);
    // On the tab bar itself, so that the page controls inside the screens keep their own look.
    AdvPageControl1->tabBar()->setStyleSheet(QStringLiteral(
        "QTabBar::tab { height: 24px; padding: 0 12px; margin-right: 1px; border: 1px solid #cfd8e3;"
        " border-bottom: none; border-top-left-radius: 5px; border-top-right-radius: 5px; background: #e3e9f1;"
        " color: #34495e; }"
        "QTabBar::tab:selected { background: #ffffff; color: #1f2d3d; font-weight: bold; }"
        "QTabBar::tab:!selected:hover { background: #edf2f8; }"));
    setCentralWidget(AdvPageControl1);

    // Must be the first tab added: the closing and Esc code takes index 0 as the page that cannot
    // be closed.
    AdvPageControl1->addTab(BuildNavigationTab(), QStringLiteral("功能导航窗口 "));
    // Which side carries the close button depends on the platform's style, so both sides are
    // cleared.
    AdvPageControl1->tabBar()->setTabButton(0, QTabBar::RightSide, nullptr);
    AdvPageControl1->tabBar()->setTabButton(0, QTabBar::LeftSide, nullptr);

    connect(AdvPageControl1, &QTabWidget::tabCloseRequested, this, [this](int index) {
        // The close button may belong to a tab in the background, while CloseActiveScreen works on
        // the current one. Should the screen refuse to close, it is then in front.
        AdvPageControl1->setCurrentIndex(index);
        CloseActiveScreen();
    });
    // Both are watched because a double-click on a tab reaches the tab bar, and one in the empty
    // row beside the tabs reaches the page control.
    AdvPageControl1->installEventFilter(this);
    AdvPageControl1->tabBar()->installEventFilter(this);
}

QWidget* TForm1::BuildNavigationTab()
{
    // Created without a parent; addTab() takes ownership of it.
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("AdvTabSheet1"));
    auto* layout = new QHBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    AdvPanel2 = new QWidget(tab);
    AdvPanel2->setObjectName(QStringLiteral("AdvPanel2"));
    AdvPanel2->setFixedWidth(NavigationWidth);
    // Lets a plain QWidget paint the background given in the style sheet.
    AdvPanel2->setAttribute(Qt::WA_StyledBackground);
    AdvPanel2->setStyleSheet(QStringLiteral(
        "QWidget#AdvPanel2 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2b4766, stop:1 #1b2c40); }"
        "QWidget#AdvPanel2 QLabel { color: #9fb3c8; padding: 14px 0 8px 18px; }"
        "QWidget#AdvPanel2 QToolButton { color: #dce6f2; border: none; border-radius: 6px; padding-left: 10px;"
        " background: transparent; text-align: left; }"
        "QWidget#AdvPanel2 QToolButton:hover { background: rgba(255, 255, 255, 22); }"
        "QWidget#AdvPanel2 QToolButton:checked { background: #ffffff; color: #1f2d3d; font-weight: bold; }"));
    // NavigationButton adds each button through AdvPanel2->layout() and to the button group, so
    // this layout and NavigationButtons must both exist before its first call.
    auto* navigation = new QVBoxLayout(AdvPanel2);

    // The home pages start entries through this callback, so their controls pass the same checks
    // as the menu and the tool bar.
    const TEntryRunner run = [this](TEntryId entry, QWidget* origin) { RunEntry(entry, origin); };
    HomePages = new QStackedWidget(tab);
    HomePages->setObjectName(QStringLiteral("HomePages"));
    F_Purchase1 = new TF_Purchase(run, HomePages);
    F_Sale1 = new TF_Sale(run, HomePages);
    F_KC1 = new TF_KC(run, HomePages);
    F_hygl1 = new TF_hygl(run, HomePages);
    F_Money1 = new TF_Money(run, HomePages);
    F_Setup1 = new TF_Setup(run, HomePages);
    // The order in the stack does not matter, as pages are chosen by pointer and not by index. The
    // list's type is spelled out because the six pointers have different classes.
    for (THomePage* page : std::initializer_list<THomePage*>{F_Setup1, F_Purchase1, F_Sale1, F_KC1, F_hygl1, F_Money1})
        HomePages->addWidget(page);

    navigation->setContentsMargins(8, 0, 8, 12);
    navigation->setSpacing(6);
    navigation->addWidget(new QLabel(QStringLiteral("功能导航"), AdvPanel2));

    NavigationButtons = new QButtonGroup(this);
    // Checking one button unchecks the one before, so the marked button follows the page in front.
    NavigationButtons->setExclusive(true);
    AdvShapeButton10 = NavigationButton("AdvShapeButton10", "商品进货", "进", F_Purchase1);
    AdvShapeButton11 = NavigationButton("AdvShapeButton11", "商品销售", "销", F_Sale1);
    AdvShapeButton13 = NavigationButton("AdvShapeButton13", "库存管理", "库", F_KC1);
    AdvShapeButton12 = NavigationButton("AdvShapeButton12", "会员管理", "会", F_hygl1);
    AdvShapeButton14 = NavigationButton("AdvShapeButton14", "钱流管理", "钱", F_Money1);
    AdvShapeButton15 = NavigationButton("AdvShapeButton15", "基本设置", "设", F_Setup1);
    navigation->addStretch(1);

    layout->addWidget(AdvPanel2);
    layout->addWidget(HomePages, 1);

    // setChecked() does not emit clicked(), so the matching page has to be brought to the front
    // separately.
    AdvShapeButton10->setChecked(true);
    HomePages->setCurrentWidget(F_Purchase1);
    return tab;
}

QToolButton* TForm1::NavigationButton(const char* name, const char* caption, const char* glyph, THomePage* page)
{
    auto* button = new QToolButton(AdvPanel2);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromUtf8(caption));
    button->setIcon(TileIcon(QString::fromUtf8(glyph), QColor(0x3d, 0x7c, 0xc4), 30));
    button->setIconSize(QSize(30, 30));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setCheckable(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFixedHeight(50);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = button->font();
    font.setPointSizeF(font.pointSizeF() * 1.1);
    button->setFont(font);
    // Buttons appear from top to bottom in the order of the calls.
    AdvPanel2->layout()->addWidget(button);
    NavigationButtons->addButton(button);
    // The page pointer is captured by value; the page lives in HomePages, in the same window as
    // the button.
    connect(button, &QToolButton::clicked, this, [this, page] { HomePages->setCurrentWidget(page); });
    return button;
}

// --- status bar and timers -----------------------------------------------------------------------------

void TForm1::BuildStatusBar()
{
    RzStatusBar1 = new QStatusBar(this);
    RzStatusBar1->setObjectName(QStringLiteral("RzStatusBar1"));
    RzStatusBar1->setSizeGripEnabled(false);
    setStatusBar(RzStatusBar1);

    auto* bar = new QWidget(RzStatusBar1);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The 125 pixels are a floor. The time's measured width plus 14, for the side margins of 6
    // each and 2 spare, can raise it: a width of 120 gives 134, while 100 leaves it at 125.
    RzClockStatus1 = StatusPaneLabel(QStringLiteral("RzClockStatus1"), 125, bar);
    // 125 pixels, or what the time needs in the program's font.
    RzClockStatus1->setMinimumWidth(std::max(125, RzClockStatus1->fontMetrics().horizontalAdvance(
                                                      QStringLiteral("0000-00-00 00:00:00")) + 14));
    // The index is the pane's number from 1 to 4, as SetStatusPane and StatusPane expect. On
    // screen the order is 1, 2, 4, 3, because pane 3 takes the remaining width.
    panes_[1] = StatusPaneLabel(QStringLiteral("RzStatusPane1"), 151, bar);
    panes_[2] = StatusPaneLabel(QStringLiteral("RzStatusPane2"), 256, bar);
    panes_[4] = StatusPaneLabel(QStringLiteral("RzStatusPane4"), 135, bar);
    panes_[3] = StatusPaneLabel(QStringLiteral("RzStatusPane3"), 0, bar,
                                new TWrappingPane(bar, [this](int height) {
                                    // The status bar keeps the height its panes had when added: tell it.
                                    RzStatusBar1->setMinimumHeight(height + 8);   // and the bar's own margins
                                }));
    panes_[1]->setText(QStringLiteral("当前操作员："));
    panes_[2]->setText(QStringLiteral("当前账套："));
    panes_[4]->setText(QStringLiteral("所属分店："));
    // Goes through SetStatusPane because a direct setText() would leave full_ empty, and the next
    // resize would replace the text. The single blanks are the places where it may break.
    SetStatusPane(3, QStringLiteral("F2-客户管理 F3-库存状况 F4-营业报表 F6-提醒查询 F7-换班操作"));
    panes_[3]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);   // fills what is left, never widens the window

    // The account-set link lies over the right part of pane 2.
    auto* link = new TLinkLabel(QStringLiteral("点击更换账套"), panes_[2]);
    link->setObjectName(QStringLiteral("AccountSetLink"));
    // A layout inside the label keeps the link at the right end when the pane changes width, while
    // the label's own text stays on the left.
    auto* inPane = new QHBoxLayout(panes_[2]);
    inPane->setContentsMargins(0, 0, 6, 0);
    inPane->addStretch(1);
    inPane->addWidget(link);
    panes_[2]->setMinimumWidth(256);
    AccountSetLink = link;
    connect(link, &TLinkLabel::clicked, this, &TForm1::AccountSetLinkClicked);

    row->addWidget(RzClockStatus1);
    row->addWidget(StatusSeparator(bar));
    row->addWidget(panes_[1]);
    row->addWidget(StatusSeparator(bar));
    row->addWidget(panes_[2]);
    row->addWidget(StatusSeparator(bar));
    row->addWidget(panes_[4]);
    row->addWidget(StatusSeparator(bar));
    row->addWidget(panes_[3], 1);
    // All panes sit in one widget that takes the bar's full width, so the row's own layout decides
    // how the space is shared.
    RzStatusBar1->addWidget(bar, 1);

    const auto tick = [this] {
        RzClockStatus1->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    };
    // The first timeout comes after a second; without this call the clock would start blank.
    tick();
    clockTimer_ = new QTimer(this);
    connect(clockTimer_, &QTimer::timeout, this, tick);
    clockTimer_->start(1000);
}

// Creates the timers stopped, with delays of 1, 5 and 7 seconds. Each fires once per start() and
// has to be started again for another round.
void TForm1::BuildTimers()
{
    const auto oneShot = [this](const char* name, int interval) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setSingleShot(true);
        timer->setInterval(interval);
        return timer;
    };
    Timer_Mrtx = oneShot("Timer_Mrtx", 1000);
    Timer_jrtx = oneShot("Timer_jrtx", 5000);
    Timer5 = oneShot("Timer5", 7000);
}

void TForm1::SetStatusPane(int pane, const QString& text)
{
    // Keeps the number inside the panes created by BuildStatusBar; any other number is ignored.
    if (pane < 1 || pane > 4)
        return;
    // dynamic_cast, because TWrappingPane has no Q_OBJECT macro and qobject_cast cannot tell it
    // from a QLabel. Pane 3 must take this way, so that it keeps the unbroken text for later
    // widths.
    if (auto* wrapping = dynamic_cast<TWrappingPane*>(panes_[pane]))
        wrapping->SetFullText(text);
    else
        panes_[pane]->setText(text);
}

QString TForm1::StatusPane(int pane) const
{
    if (pane < 1 || pane > 4)
        return {};
    // Gives back what SetStatusPane received, without the line breaks added for display; a number
    // outside 1 to 4 gives an empty string.
    if (auto* wrapping = dynamic_cast<const TWrappingPane*>(panes_[pane]))
        return wrapping->FullText();
    return panes_[pane]->text();
}

// --- entries -------------------------------------------------------------------------------------------

QList<TEntryBinding> TForm1::EntryBindings() const
{
    // Works on a copy, so adding the pages' bindings does not lengthen the window's own list with
    // every call.
    QList<TEntryBinding> all = bindings_;
    for (const THomePage* page : std::initializer_list<const THomePage*>{F_Purchase1, F_Sale1, F_KC1, F_hygl1,
                                                                         F_Money1, F_Setup1})
        all += page->Bindings();
    return all;
}

void TForm1::UpdateEntryControls()
{
    // May be called repeatedly: the state is worked out afresh and SetEntryState starts from the
    // saved tip each time.
    for (const TEntryBinding& binding : EntryBindings()) {
        // A denied right keeps the control working: pressing it shows the rights notice.
        const TScreenEntry& entry = ScreenEntry(binding.entry);
        SetEntryState(binding.control, IsEntryBuilt(entry), EntryUnavailableReason(entry));
    }
}

void TForm1::RunEntry(TEntryId id, QWidget* origin)
{
    const TScreenEntry& entry = ScreenEntry(id);
    try {
        // Disabled controls are not the only way in: RunAction calls this method directly for the
        // transfer entry, so the test is repeated here.
        if (!IsEntryBuilt(entry))
            return;
        // Entries that need no right skip the check. A refusal ends the run before any screen is
        // created.
        if (entry.TestsRight() && !CheckEntryRight(entry))
            return;
        switch (entry.kind) {
        case TEntryKind::Tab:
            OpenTabEntry(entry);
            break;
        case TEntryKind::Modal:
            OpenModalEntry(entry);
            break;
        case TEntryKind::Message:
            InfoBox(QString::fromUtf8(entry.message));
            break;
        case TEntryKind::Action:
            RunAction(entry, origin);
            break;
        }
    } catch (...) {
        // Qt does not support exceptions leaving a slot, so whatever an entry throws is passed on
        // here and the event loop does not see it.
        Application_HandleException(std::current_exception());
    }
}

void TForm1::OpenTabEntry(const TScreenEntry& entry)
{
    // The adjustment is optional and runs only when a form came back, after it has been loaded.
    QWidget* form = Load_TabSheet(entry.tabFactory, nullptr, entry.FormName());
    if (form && entry.adjust)
        entry.adjust(form);
}

void TForm1::OpenModalEntry(const TScreenEntry& entry)
{
    // Covers only the creation of the dialog and is restored before the dialog appears, so the
    // user does not work in it with the changed cursor.
    TCursorGuard cursor;
    // Deletes the dialog when the method ends, also when the adjustment or the dialog itself
    // throws. A factory may return null, and then nothing is shown.
    std::unique_ptr<QDialog> dialog(entry.modalFactory(this));
    cursor.restore();
    if (!dialog)
        return;
    // A name set by the factory wins; the entry's form name only fills a blank one.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(entry.FormName());
    // Before the dialog is shown, so the user sees it adjusted from the start.
    if (entry.adjust)
        entry.adjust(dialog.get());
    ShowModal(*dialog);
}

void TForm1::RunAction(const TScreenEntry& entry, QWidget* origin)
{
    switch (entry.id) {
    case E::StartTill:
        StartTill();
        break;
    case E::Help:
        OpenHelpDocument();
        break;
    case E::Exit:
        // Does not quit directly: closeEvent still asks and can keep the window open.
        close();
        break;
    case E::TransferMenu:
        // With the audit on, a menu offers the choice; it opens at the lower left corner of the
        // origin, so 60 pixels below the top of a button 60 high, or at the mouse if there is no
        // origin. With it off, Transfer goes through RunEntry again and gets its own built and
        // rights checks.
        if (TransferAuditOn())
            F_KC1->PopupTransferMenu(origin ? origin->mapToGlobal(QPoint(0, origin->height())) : QCursor::pos());
        else
            RunEntry(E::Transfer, origin);
        break;
    default:
        break;
    }
}

void TForm1::StartTill()
{
    const QString file = QString::fromLatin1(TillProgramFile);
    // A successful start says nothing; everything below only explains a failure.
    if (StartProgram(file))
        return;
    const QString path = QDir::toNativeSeparators(ProgramFile(file));
    // Tells a program that is there but did not start from one that is absent, since the user has
    // to act differently.
    const QString where = QFileInfo::exists(ProgramFile(file)) ? QStringLiteral("前台POS端程序不能启动：")
                                                               : QStringLiteral("在程序目录中没有找到前台POS端程序：");
    ShowMessageBox({QStringLiteral("系统信息"), QStringLiteral("启动前台POS端失败！\r") + where + path,
                    QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok});
}

void TForm1::OpenHelpDocument()
{
    const QString path = ProgramFile(QString::fromUtf8(HelpDocumentFile));
    // Handed to the desktop only when the file exists; otherwise nothing happens.
    if (QFileInfo::exists(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// --- tabs, keys and closing ----------------------------------------------------------------------------

void TForm1::CloseActiveScreen()
{
    // 0 is the navigation page and -1 means no tab at all; neither has a screen to close.
    if (AdvPageControl1->currentIndex() <= 0)
        return;
    // Closes the form rather than removing the tab, so the screen's own closeEvent can refuse, for
    // example to keep unsaved input.
    if (QWidget* form = DockedForm(AdvPageControl1->currentWidget()))
        form->close();
}

void TForm1::OpenMenuBar()
{
    const QList<QAction*> menus = MainMenu1->actions();
    // first() must not be called on an empty list, hence the test.
    if (!menus.isEmpty())
        MainMenu1->setActiveAction(menus.first());
}

// On the navigation page Esc means leaving the program. On a screen's tab the key is first offered
// to the screen, and the screen is closed from here only if the key comes back unused.
void TForm1::EscapePressed(Qt::KeyboardModifiers modifiers)
{
    if (AdvPageControl1->currentIndex() <= 0) {
        close();
        return;
    }
    QWidget* form = DockedForm(AdvPageControl1->currentWidget());
    if (!form)
        return;
    // True only inside the sendEvent() below. Trace: Esc arrives with the flag false and is sent
    // to the form; if nothing there takes it, it climbs through the parents to this window's key
    // map and enters here a second time with the flag true. Without the flag the two would call
    // each other without end.
    if (forwardingEscape_) {
        // The screen has no key handler of its own: Esc came back here.
        form->close();
        return;
    }
    forwardingEscape_ = true;
    // May live on the stack because sendEvent() delivers at once and does not take ownership;
    // postEvent() would need a heap object.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, modifiers);
    QCoreApplication::sendEvent(form, &escape);
    // The screen may have closed itself while handling the key, so form is not used after the
    // call.
    forwardingEscape_ = false;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The exit button, Esc on the navigation page and the window's own close button all arrive
    // here. When ExitWithoutQuestion is set the question is skipped, and a "no" leaves the window
    // open.
    if (ExitWithoutQuestion || AskYesNo(QStringLiteral("是否要退出该系统?")))
        event->accept();
    else
        event->ignore();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    CenterHomePages();
}

// A resize can arrive before the home pages are built, which is why the loop tests HomePages too.
void TForm1::CenterHomePages()
{
    // The stack sizes only the page in front; the others take its size here, so that every page is
    // centred for the window's new size.
    for (int i = 0; HomePages && i < HomePages->count(); ++i) {
        if (auto* page = qobject_cast<THomePage*>(HomePages->widget(i))) {
            // The size comes first, because CenterPanels() has to work with the page's new
            // dimensions.
            page->resize(HomePages->size());
            page->CenterPanels();
        }
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click on the tabs, or in the tab row beside them, closes the active screen. It is taken
    // here so that it does not travel on to the page control once the tab under it has gone.
    if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        QTabBar* tabs = AdvPageControl1->tabBar();
        // Relative to the watched object. For the page control that matches tabs->geometry(), as
        // the tab bar is its child; for the tab bar itself the position is not needed.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        const bool onTabs = watched == tabs;
        // Only the height is compared, so any spot along the row counts. With a bar from y 0 to
        // 23, a double-click at y 10 is taken and one at y 24 is not.
        const bool besideTabs = watched == AdvPageControl1 && at.y() >= tabs->geometry().top()
                             && at.y() <= tabs->geometry().bottom();
        if (onTabs || besideTabs) {
            // The first click of the pair has already selected the tab under the mouse, so the
            // active screen is the one meant. On the navigation page nothing closes, yet the event
            // is still consumed.
            CloseActiveScreen();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
