/*
 * Builds the right-click menu of a list grid and carries out its export and print. Menu items
 * either act on the grid directly or click an existing button of the form, so a button and its
 * menu item run the same code.
 */
#include "backoffice/masterdata/forms/list_menus.h"

#include "common/grid/column_chooser.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/print_grid.h"
#include "common/grid/save_excel.h"
#include "common/ui/messages.h"

#include <QAbstractButton>
#include <QMenu>

#include <exception>

void ExportList(TDBGridEh* grid)
{
    // Called from a menu slot, and Qt does not support exceptions passing through signal delivery,
    // so they end here.
    try {
        SaveExcel(grid);
    } catch (...) {
        Application_HandleException(std::current_exception());
    }
}

void PrintList(TDBGridEh* grid, const QString& title) { PrintGrid(grid, title); }

QMenu* ListPopupMenu(TDBGridEh* grid, std::initializer_list<std::pair<QString, QAbstractButton*>> actions,
                     const QString& printTitle)
{
    auto* menu = new QMenu(grid);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    QObject::connect(menu->addAction(QStringLiteral("设置显示列")), &QAction::triggered, grid, [grid] { SeTtitle(grid); });
    // click() does nothing on a disabled button, so the menu item follows the button's state.
    for (const auto& [caption, button] : actions)
        QObject::connect(menu->addAction(caption), &QAction::triggered, button, [button] { button->click(); });
    QObject::connect(menu->addAction(QStringLiteral("导    出")), &QAction::triggered, grid, [grid] { ExportList(grid); });
    QObject::connect(menu->addAction(QStringLiteral("打    印")), &QAction::triggered, grid,
                     [grid, printTitle] { PrintList(grid, printTitle); });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this point in viewport coordinates, hence the mapping through the
    // viewport.
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    return menu;
}
