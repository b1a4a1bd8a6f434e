#pragma once
// TForm1: the back office's main window: tool bar, navigation tab with the six home pages, the screen
// tab pages, the hidden class trees and the status bar.
#include "backoffice/core/home/home_page.h"
#include "backoffice/core/screen_entries.h"

#include <QMainWindow>

class QButtonGroup;
class QLabel;
class QMenuBar;
class QStackedWidget;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class TF_hygl;
class TF_KC;
class TF_Money;
class TF_Purchase;
class TF_Sale;
class TF_Setup;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The page control: tab 0 is the navigation tab "功能导航窗口 ", every other tab one screen.
    QTabWidget* AdvPageControl1 = nullptr;
    // The hidden class trees that screens copy: product classes, customer types, supplier types.
    QTreeWidget* RzTreeView1 = nullptr;
    QTreeWidget* RzTreeView2 = nullptr;
    QTreeWidget* RzTreeView3 = nullptr;

    // Status bar panes: 1 operator, 2 account set (with the link "点击更换账套"), 3 messages, 4 branch.
    void SetStatusPane(int pane, const QString& text);
    QString StatusPane(int pane) const;
    QLabel* AccountSetLink = nullptr; // "点击更换账套"

    // The timers enabled after the login (their work is done by the reminder and message services).
    QTimer* Timer5 = nullptr;     // birthday text messages
    QTimer* Timer_Mrtx = nullptr; // reminders
    QTimer* Timer_jrtx = nullptr; // festival greeting

    // The tool bar and its buttons, left to right.
    QToolBar* AdvPanel1 = nullptr;
    QToolButton* AdvShapeButton2 = nullptr;  // 客户管理 (F2)
    QToolButton* AdvShapeButton3 = nullptr;  // 库存状况 (F3)
    QToolButton* AdvShapeButton4 = nullptr;  // 营业报表 (F4)
    QToolButton* AdvShapeButton6 = nullptr;  // 提醒查询 (F6)
    QToolButton* AdvShapeButton7 = nullptr;  // 换班操作 (F7)
    QToolButton* AdvShapeButton18 = nullptr; // 短信群发
    QToolButton* Advpos = nullptr;           // 前台POS
    QToolButton* AdvShapeButton16 = nullptr; // 退出系统 (Esc)

    QMenuBar* MainMenu1 = nullptr;

    // The navigation panel: one button per home page, one of them down.
    QWidget* AdvPanel2 = nullptr;
    QButtonGroup* NavigationButtons = nullptr;
    QToolButton* AdvShapeButton10 = nullptr; // purchasing
    QToolButton* AdvShapeButton11 = nullptr; // sales
    QToolButton* AdvShapeButton13 = nullptr; // inventory
    QToolButton* AdvShapeButton12 = nullptr; // members
    QToolButton* AdvShapeButton14 = nullptr; // money
    QToolButton* AdvShapeButton15 = nullptr; // settings

    // The home pages, stacked on each other beside the navigation panel.
    QStackedWidget* HomePages = nullptr;
    TF_Setup* F_Setup1 = nullptr;
    TF_Purchase* F_Purchase1 = nullptr;
    TF_Sale* F_Sale1 = nullptr;
    TF_KC* F_KC1 = nullptr;
    TF_hygl* F_hygl1 = nullptr;
    TF_Money* F_Money1 = nullptr;

    QStatusBar* RzStatusBar1 = nullptr;
    QLabel* RzClockStatus1 = nullptr;

    // Set by the paths that end the program without the exit question.
    bool ExitWithoutQuestion = false;

    // Runs an entry of the entry table: its right, then what it opens. `origin` is the control that
    // asked (the transfer pop-up opens below it).
    void RunEntry(TEntryId entry, QWidget* origin = nullptr);
    // Closes the screen of the active tab page; the navigation tab is never closed.
    void CloseActiveScreen();
    // Starts the till program beside this one, without waiting for it.
    void StartTill();
    // Opens the help document beside the program with its default application.
    void OpenHelpDocument();
    // F10: the menu bar opens its first menu; the arrow keys go on from there.
    void OpenMenuBar();

    // Every control of the window that runs an entry: tool buttons, menu items, home-page buttons,
    // links and pop-up menu items.
    QList<TEntryBinding> EntryBindings() const;
    // Enables the controls whose entries can run and disables the others; a disabled control's tip says
    // that its screen is not yet available, an enabled one's that the operator lacks its right (run
    // again after every login).
    void UpdateEntryControls();
    // Centres the home pages' panels (every size change of the window).
    void CenterHomePages();

signals:
    void AccountSetLinkClicked();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildToolBar();
    QToolButton* ToolButton(const char* name, const char* caption, const char* glyph, const QColor& color,
                            const char* note, const char* hint, TEntryId entry);
    void BuildMenu();
    void BuildPageControl();
    QWidget* BuildNavigationTab();
    QToolButton* NavigationButton(const char* name, const char* caption, const char* glyph, THomePage* page);
    void BuildStatusBar();
    void BuildTimers();

    void OpenTabEntry(const TScreenEntry& entry);
    void OpenModalEntry(const TScreenEntry& entry);
    void RunAction(const TScreenEntry& entry, QWidget* origin);
    void EscapePressed(Qt::KeyboardModifiers modifiers);

    QList<TEntryBinding> bindings_; // tool bar and menu
    QLabel* panes_[5] = {};         // status panes 1 to 4 (0 unused)
    QTimer* clockTimer_ = nullptr;
    bool forwardingEscape_ = false;
};

extern TForm1* Form1;

// The till program, started from the program's folder.
inline constexpr const char* TillProgramFile = "DkWenb_POS";
// The help document beside the program.
inline constexpr const char* HelpDocumentFile = "澜岳母婴用品销售管理系统使用操作说明.doc";
