/*
 * Ties a screen's show and close events to its grid layouts, its tab page and its own lifetime.
 */
#include "backoffice/core/tab_screen.h"

#include "backoffice/core/tab_sheets.h"
#include "common/grid/grid_layout.h"
#include "common/ui/key_map.h"

#include <QCloseEvent>
#include <QShowEvent>

TTabScreen::TTabScreen() : keys_(new TKeyMap(this)) {}

TTabScreen::~TTabScreen()
{
    if (clearGlobal_)
        clearGlobal_();
}

QWidget* TTabScreen::Tag() const { return DockPage(this); }

void TTabScreen::RestoreGridLayouts() { ::RestoreGridLayouts(this); }

void TTabScreen::SaveGridLayouts() { ::SaveGridLayouts(this); }

void TTabScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example after minimising; they must
    // not reset layouts the user has changed since.
    if (layoutsRestored_ || event->spontaneous())
        return;
    layoutsRestored_ = true;
    RestoreGridLayouts();
}

void TTabScreen::closeEvent(QCloseEvent* event)
{
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    SaveGridLayouts();
    if (Tag()) {
        CloseDockForm(this);
        // Deletion waits for the event loop because the screen is still inside its own close
        // handler.
        deleteLater();
    }
    event->accept();
}
