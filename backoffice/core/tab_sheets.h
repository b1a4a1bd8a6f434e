#pragma once
// The tab pages of the main window. A screen opened by Load_TabSheet lives in a closable tab page of
// Form1->AdvPageControl1: the form and its tab page carry the name text given, the tab shows the form's
// caption at creation, and the same name is never open twice. The page scrolls a screen larger than
// its room, so that a screen never widens the main window. A docked screen calls CloseDockForm
// when it closes (TTabScreen does so).
#include "backoffice/core/screen_entries.h"

#include <QString>

class QWidget;

// Opens the screen in a new tab page, or brings its open tab page to the front (nothing else changes:
// the screen is not created again or refreshed). Returns the screen, or nullptr when it could not be
// created: then its tab page is removed again and the error goes to the application-wide handler.
// `Form` is the screen's global as it stands; the open screen is found by its name.
QWidget* Load_TabSheet(TTabFactory FormClass, QWidget* Form, const QString& Form_Str);

template <class T>
T* Load_TabSheet(T*& Form, const QString& Form_Str)
{
    return static_cast<T*>(Load_TabSheet(&TabFactory<T>, Form, Form_Str));
}

// Whether a form named T_Name (exact, case-sensitive) is open: a screen docked in a tab page or a
// visible window. A screen that has closed and waits to be freed is no longer open.
bool FindForm(const QString& T_Name);
// The open form named T_Name, or nullptr.
QWidget* FindFormByName(const QString& T_Name);

// Detaches the closing form from its tab page, frees the tab page and activates the tab to its left.
void CloseDockForm(QWidget* Form);

// The tab page a screen is docked in (the form's Tag); nullptr when it is not docked.
QWidget* DockPage(const QWidget* form);
// The screen docked in a tab page (the page's Tag); nullptr for the navigation tab.
QWidget* DockedForm(const QWidget* page);
