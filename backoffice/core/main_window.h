#pragma once
// TForm1: the back office's main window: tool bar, navigation tab with the six home pages, the screen
// tab pages, the hidden class trees and the status bar.
#include <QMainWindow>

class QLabel;
class QTabWidget;
class QTimer;
class QTreeWidget;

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

signals:
    void AccountSetLinkClicked();
};

extern TForm1* Form1;
