#include "backoffice/core/tab_sheets.h"

#include "backoffice/core/main_window.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/label_links.h"
#include "common/ui/messages.h"

#include <QApplication>
#include <QPointer>
#include <QEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>

#include <exception>

namespace {

QTabWidget* PageControl() { return Form1 ? Form1->AdvPageControl1 : nullptr; }

// A screen's tab page: the screen fills the page and only scrolls when the page is smaller than the
// least room the screen needs. (A scroll area that resizes its widget itself gives a screen whose
// layout has a height for its width, such as one with a wrapped note, its preferred height instead,
// and shows a scroll bar that the screen does not need.)
class TScreenPage : public QScrollArea {
public:
    TScreenPage()
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(false);
    }

protected:
    bool event(QEvent* e) override
    {
        const bool done = QScrollArea::event(e);
        if (e->type() == QEvent::LayoutRequest) FitScreen();
        return done;
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QScrollArea::resizeEvent(e);
        FitScreen();
    }

private:
    void FitScreen()
    {
        QWidget* screen = widget();
        if (!screen) return;
        const QSize least = screen->minimumSizeHint().expandedTo(screen->minimumSize());
        QSize room = maximumViewportSize();
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        bool tall = least.height() > room.height();
        const bool wide = least.width() > room.width() - (tall ? bar : 0);
        if (wide && !tall) tall = least.height() > room.height() - bar;
        if (tall) room.rwidth() -= bar;
        if (wide) room.rheight() -= bar;
        const QSize size = room.expandedTo(least).boundedTo(screen->maximumSize());
        if (screen->size() != size) screen->resize(size);
    }
};

// A new, empty tab page at the end of the page control. The page scrolls a screen that needs more
// room than the window gives it, so that no screen makes the main window larger than the screen.
QScrollArea* AddTabPage(QTabWidget& pages, const QString& name)
{
    auto* page = new TScreenPage;
    page->setObjectName(name);
    pages.addTab(page, QString());
    return page;
}

// Creates the screen and places it into its tab page, borderless and filling the page.
QWidget* DockNewForm(TTabFactory FormClass, QTabWidget& pages, QScrollArea& page, const QString& Form_Str)
{
    QWidget* form = FormClass();
    if (!form)
        return nullptr;
    form->setObjectName(Form_Str);
    page.setWidget(form);
    pages.setTabText(pages.indexOf(&page), form->windowTitle());
    LinkLabelsToControls(form);
    form->show();
    return form;
}

// Whether the keyboard can be given to `w`, a control of `form`.
bool TakesFocus(const QWidget* form, const QWidget* w)
{
    return w && w != form && form->isAncestorOf(w) && w->isVisibleTo(form) && w->isEnabled() &&
           (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
}

// The keyboard goes into the screen as it comes to the front, so that its keys work at once: to the
// control the screen chose (or last had the focus), else to its first control in the tab order.
void FocusScreen(QWidget* form)
{
    QWidget* target = form->focusWidget();
    if (!TakesFocus(form, target)) {
        target = nullptr;
        for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
            if (TakesFocus(form, w)) {
                target = w;
                break;
            }
    }
    if (target) target->setFocus(Qt::OtherFocusReason);
    else form->setFocus(Qt::OtherFocusReason);
}

// The page's scroll area when it is one of the screens' tab pages.
QScrollArea* ScreenPage(const QWidget* page)
{
    QTabWidget* pages = PageControl();
    auto* area = qobject_cast<QScrollArea*>(const_cast<QWidget*>(page));
    return pages && area && pages->indexOf(area) > 0 ? area : nullptr;
}

} // namespace

QWidget* DockPage(const QWidget* form)
{
    // The screen lies in the viewport of its page's scroll area.
    QWidget* viewport = form ? form->parentWidget() : nullptr;
    QScrollArea* page = ScreenPage(viewport ? viewport->parentWidget() : nullptr);
    return page && page->widget() == form ? page : nullptr;
}

QWidget* DockedForm(const QWidget* page)
{
    QScrollArea* area = ScreenPage(page);
    return area ? area->widget() : nullptr;
}

QWidget* FindFormByName(const QString& T_Name)
{
    if (T_Name.isEmpty())
        return nullptr;
    if (QTabWidget* pages = PageControl())
        for (int i = 1; i < pages->count(); ++i)
            if (QWidget* form = DockedForm(pages->widget(i)); form && form->objectName() == T_Name)
                return form;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->objectName() == T_Name)
            return window;
    return nullptr;
}

bool FindForm(const QString& T_Name) { return FindFormByName(T_Name) != nullptr; }

QWidget* Load_TabSheet(TTabFactory FormClass, QWidget* Form, const QString& Form_Str)
{
    QTabWidget* pages = PageControl();
    if (!pages || !FormClass)
        return nullptr;
    TCursorGuard cursor;
    if (!Form || Form->objectName() != Form_Str || !DockPage(Form))
        Form = FindFormByName(Form_Str);
    if (Form) {
        if (QWidget* page = DockPage(Form)) {
            pages->setCurrentWidget(page);
            FocusScreen(Form);
        }
        return Form;
    }

    QPointer<QScrollArea> page = AddTabPage(*pages, Form_Str);
    try {
        QWidget* form = DockNewForm(FormClass, *pages, *page, Form_Str);
        if (!form) {
            delete page;
            return nullptr;
        }
        pages->setCurrentWidget(page);
        FocusScreen(form);
        return form;
    } catch (...) {
        // A screen that fails while it is created leaves no empty tab page behind.
        delete page;
        cursor.restore();
        Application_HandleException(std::current_exception());
        return nullptr;
    }
}

void CloseDockForm(QWidget* Form)
{
    QTabWidget* pages = PageControl();
    auto* page = static_cast<QScrollArea*>(DockPage(Form));
    if (!pages || !page)
        return;
    pages->setCurrentIndex(pages->indexOf(page) - 1);
    Form->hide();
    page->takeWidget();
    Form->setParent(nullptr);
    delete page;
}
