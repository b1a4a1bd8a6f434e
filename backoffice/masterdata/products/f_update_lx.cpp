/*
 * Carries the product classes from the catalogue server to the application server and then refills
 * the class trees, all inside one click handler. The classes pass through as a single variant that
 * is not examined here. Each remote call has to succeed before the next step runs.
 */
#include "backoffice/masterdata/products/f_update_lx.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/core/main_window.h"
#include "common/net/catalogue_gateway.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/form_builder.h"
#include "common/ui/messages.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TF_Update_Lx* F_Update_Lx = nullptr;

TF_Update_Lx::TF_Update_Lx(QTreeWidget* listTree, QWidget* parent) : QDialog(parent), listTree_(listTree)
{
    F_Update_Lx = this;
    setObjectName(QStringLiteral("F_Update_Lx"));
    setWindowTitle(QStringLiteral("更新数据"));
    auto* note = new QLabel(QStringLiteral("该功能会从服务器上下载商品类型，不需要用户自己创建。\n下载的数据会把以前的覆盖掉，请谨慎操作。"), this);
    note->setObjectName(QStringLiteral("Label1"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    Button1 = NewButton(this, QStringLiteral("开始更新"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(ProgressBar1);
    layout->addLayout(ButtonRow({Button1, Button2}));
    connect(Button1, &QPushButton::clicked, this, &TF_Update_Lx::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TF_Update_Lx::~TF_Update_Lx()
{
    if (F_Update_Lx == this) F_Update_Lx = nullptr;
}

// The bar shows each step before the next call starts.
void TF_Update_Lx::Progress(int percent)
{
    ProgressBar1->setValue(percent);
    // repaint() draws at once; an ordinary update would wait for the event loop, which the click
    // handler does not return to between steps.
    ProgressBar1->repaint();
}

// A failed step stops the run with its message; the trees are reloaded only after the classes were stored.
void TF_Update_Lx::Button1Click()
{
    TCursorGuard cursor;
    Progress(10);
    // Both lambdas capture this by reference: the first call fills it, the second sends it on.
    OleVariant classes;
    // On failure the dialog stays open with the bar at 10, or at 30 if storing fails, and another
    // click starts over from the beginning.
    if (!CallCatalogue([&](pCCU_Spxx::TServerMethods1Client& server, QString& message) { return server.Select_Splx(message, 1, classes); }))
        return;
    Progress(30);
    if (!CallServer([&](TServerMethods1Client& server, QString& message) { return server.Update_Splx(Client_Database, message, classes); }))
        return;
    Progress(50);
    ReloadTrees();
    Progress(100);
    InfoBox(QStringLiteral("更新完成！"));
    accept();
}

void TF_Update_Lx::ReloadTrees()
{
    // The main window's tree is loaded once and then copied to the product list. Without a main
    // window the list's tree is loaded directly.
    QTreeWidget* main = Form1 ? Form1->RzTreeView1 : nullptr;
    if (main) {
        LoadTree_Splx(main);
        Progress(60);
    }
    // A QPointer turns null when its tree is destroyed, so this covers a closed product list as
    // well as none given.
    if (!listTree_) return;
    if (main) CopyTreeView(main, listTree_);
    else LoadTree_Splx(listTree_);
    // An empty tree has no first item, and topLevelItem(0) then returns null.
    if (QTreeWidgetItem* first = listTree_->topLevelItem(0)) first->setExpanded(true);
}
