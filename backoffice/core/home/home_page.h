#pragma once
// THomePage: the frame of a module home page. Its panel RzPanel3 fills it; the main buttons lie on
// RzPanel1 and, on the purchasing, sales, inventory and members pages, the report links on RzPanel2 at
// the right. Every button and link runs one entry of the entry table through the runner the main
// window gives.
#include "backoffice/core/screen_entries.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QPointer>
#include <QWidget>

#include <functional>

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

// Where the page's panels go for a page width W (every division drops the remainder):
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

class THomePage : public QWidget {
    Q_OBJECT
public:
    QWidget* RzPanel3 = nullptr;
    TButtonPanel* RzPanel1 = nullptr;
    TLinkPanel* RzPanel2 = nullptr; // null on the settings and money pages

    const QList<TEntryBinding>& Bindings() const { return bindings_; }
    // Sizes the panels for the page and places them by its width (the main window calls it on every
    // size change).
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
