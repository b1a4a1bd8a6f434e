#include "backoffice/core/tab_sheets.h"

#include "backoffice/core/main_window.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/messages.h"

#include <QApplication>
#include <QFocusFrame>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

QTabWidget* PageControl() { return Form1 ? Form1->AdvPageControl1 : nullptr; }

// A new, empty tab page at the end of the page control.
QWidget* AddTabPage(QTabWidget& pages, const QString& name)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    pages.addTab(page, QString());
    return page;
}

// Creates the screen and places it into its tab page, borderless and filling the page.
QWidget* DockNewForm(TTabFactory FormClass, QTabWidget& pages, QWidget& page, const QString& Form_Str)
{
    QWidget* form = FormClass();
    if (!form)
        return nullptr;
    form->setObjectName(Form_Str);
    form->setParent(&page, Qt::Widget);
    page.layout()->addWidget(form);
    pages.setTabText(pages.indexOf(&page), form->windowTitle());
    form->show();
    return form;
}

} // namespace

QWidget* DockPage(const QWidget* form)
{
    QTabWidget* pages = PageControl();
    QWidget* page = form ? form->parentWidget() : nullptr;
    return pages && page && pages->indexOf(page) > 0 ? page : nullptr;
}

QWidget* DockedForm(const QWidget* page)
{
    QTabWidget* pages = PageControl();
    if (!pages || !page || pages->indexOf(const_cast<QWidget*>(page)) <= 0)
        return nullptr;
    // The page's one control, the screen; the focus ring may stand beside it.
    for (QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QFocusFrame*>(child))
            return child;
    return nullptr;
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
        if (QWidget* page = DockPage(Form))
            pages->setCurrentWidget(page);
        return Form;
    }

    QPointer<QWidget> page = AddTabPage(*pages, Form_Str);
    try {
        QWidget* form = DockNewForm(FormClass, *pages, *page, Form_Str);
        if (!form) {
            delete page;
            return nullptr;
        }
        pages->setCurrentWidget(page);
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
    QWidget* page = DockPage(Form);
    if (!pages || !page)
        return;
    pages->setCurrentIndex(pages->indexOf(page) - 1);
    Form->hide();
    Form->setParent(nullptr);
    delete page;
}
