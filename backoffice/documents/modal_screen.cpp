#include "backoffice/documents/modal_screen.h"

#include "common/ui/screen_fit.h"

#include <QEvent>
#include <QVBoxLayout>

TModalScreen::TModalScreen(std::unique_ptr<QWidget> screen, QWidget* parent) : QDialog(parent), screen_(screen.release())
{
    setObjectName(screen_->objectName());
    setWindowTitle(screen_->windowTitle());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    screen_->setParent(this);
    layout->addWidget(screen_);
    screen_->installEventFilter(this);
    // A document screen asks for more width than a small screen has; it fits in less, as in a tab.
    FitToScreen(this, screen_->sizeHint().expandedTo(QSize(900, 600)), screen_->minimumSizeHint());
}

TModalScreen::~TModalScreen() { screen_->removeEventFilter(this); }

TModalScreen* TModalScreen::Of(const QWidget* screen)
{
    return screen ? qobject_cast<TModalScreen*>(screen->parentWidget()) : nullptr;
}

void TModalScreen::Finish()
{
    finished_ = true;
    done(QDialog::Accepted);
}

// Esc on the dialog and its close box ask the screen, which may keep itself open.
void TModalScreen::reject()
{
    if (screen_->isVisible()) screen_->close();
    else QDialog::reject();
}

bool TModalScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The screen closed itself (退出, Esc, or its close question answered Yes): it is hidden while
    // the dialog still shows.
    if (watched == screen_ && event->type() == QEvent::Hide && !finished_ && isVisible()) QDialog::reject();
    return QDialog::eventFilter(watched, event);
}
