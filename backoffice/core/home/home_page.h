#pragma once
// THomePage: the frame of a module home page. Its panel RzPanel3 fills it; the main buttons lie on
// RzPanel1 and, on the purchasing, sales, inventory and members pages, the report links on RzPanel2 at
// the right. Where the page is too small for its panels, RzPanel3 grows beyond it and the page
// scrolls, so that nothing is cut off or lies over something else. Every button and link runs one entry of the entry table through the runner the main
// window gives.
#include "backoffice/core/screen_entries.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollArea;
class QToolButton;
class TButtonPanel;
class TLinkLabel;
class TLinkPanel;

// Runs an entry; `origin` is the control that asked (a pop-up menu opens below it).
using TEntryRunner = std::function<void(TEntryId entry, QWidget* origin)>;

// A control that runs an entry: a button, a link or a menu item.
struct TEntryBinding {
    QPointer<QObject> control;
    TEntryId entry;
};

// Where the page's panels go for a width W of RzPanel3 (every division drops the remainder):
// without links RzPanel1 is centred; with links RzPanel1 is centred in what RzPanel2 leaves, and
// RzPanel2 keeps 2 pixels from the right edge.
struct TPanelPlacement {
    QPoint panel1;
    QPoint panel2;
};
TPanelPlacement HomePanelPlacement(bool withLinks, int W, int width1, int width2);
// How large the panels are shown on a page of this size: 1 up to the page of a 1366 × 768 screen,
// up to 1.4 on larger screens.
qreal HomePanelScale(QSize page);
// The widest gap left between the two panels of a page with links: on a large screen the button
// panel spreads its columns rather than leave a wide empty band.
inline constexpr int kMaxHomePanelGap = 200;
// The least space around the panels: to the left of RzPanel1, between the panels and below them.
inline constexpr int kHomePanelMargin = 10;

class THomePage : public QWidget {
    Q_OBJECT
public:
    QScrollArea* Scroller = nullptr; // shows RzPanel3, scrolling where the page is smaller
    QWidget* RzPanel3 = nullptr;
    TButtonPanel* RzPanel1 = nullptr;
    TLinkPanel* RzPanel2 = nullptr; // null on the settings and money pages

    const QList<TEntryBinding>& Bindings() const { return bindings_; }
    // Sizes the panels and RzPanel3 for the page and places the panels by RzPanel3's width (the main
    // window calls it on every size change).
    void CenterPanels();

protected:
    THomePage(const QString& name, const QString& title, const QColor& accent, int columns, bool withLinks,
              TEntryRunner run, QWidget* parent);

    QToolButton* Button(const char* name, const char* caption, const char* glyph, int row, int column, TEntryId entry);
    TLinkLabel* Link(const char* name, const char* caption, TEntryId entry);
    void Section(int row, const char* caption);
    void Arrow(QToolButton* from, QToolButton* to);
    // Records a control that runs an entry by itself (a pop-up menu item).
    void Bind(QObject* control, TEntryId entry) { bindings_.append({control, entry}); }
    void Run(TEntryId entry, QWidget* origin) const;
    // Fixes the panels' sizes once the page has added its controls.
    void FinishPanels();

    void resizeEvent(QResizeEvent* event) override;

private:
    TEntryRunner run_;
    QList<TEntryBinding> bindings_;
};
