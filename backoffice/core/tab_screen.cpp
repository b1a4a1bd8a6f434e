#include "backoffice/core/tab_screen.h"

#include "backoffice/core/tab_sheets.h"
#include "common/ui/key_map.h"

#include <QCloseEvent>

TTabScreen::TTabScreen() : keys_(new TKeyMap(this)) {}

TTabScreen::~TTabScreen()
{
    if (clearGlobal_)
        clearGlobal_();
}

QWidget* TTabScreen::Tag() const { return DockPage(this); }

void TTabScreen::closeEvent(QCloseEvent* event)
{
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    SaveGridLayouts();
    if (Tag()) {
        CloseDockForm(this);
        deleteLater();
    }
    event->accept();
}
