/*
 * Builds the inventory page and its transfer menu. Buttons and links come from the inherited
 * helpers, while the menu's actions come from MenuItem, which runs the entry when triggered and
 * also hands the action to Bind. The transfer button carries an entry of its own, TransferMenu,
 * and the menu appears only when PopupTransferMenu is called.
 */
#include "backoffice/core/home/f_kc.h"

#include <QMenu>
#include <QToolButton>

using E = TEntryId;

TF_KC::TF_KC(TEntryRunner run, QWidget* parent)
    : THomePage(QStringLiteral("F_KC1"), QStringLiteral("库存管理"), QColor(0x2e, 0x9e, 0x6b), 4, true, std::move(run),
                parent)
{
    Section(0, "库存业务");
    AdvShapeButton1 = Button("AdvShapeButton1", "库存调拨", "调", 0, 0, E::TransferMenu);
    AdvShapeButton2 = Button("AdvShapeButton2", "商品报损", "损", 0, 1, E::Loss);
    AdvShapeButton3 = Button("AdvShapeButton3", "商品报溢", "溢", 0, 2, E::Overflow);
    AdvShapeButton4 = Button("AdvShapeButton4", "库存盘点", "盘", 0, 3, E::Stocktaking);

    Section(1, "商品组合与查询");
    AdvShapeButton5 = Button("AdvShapeButton5", "拆分商品", "拆", 1, 0, E::Split);
    AdvShapeButton6 = Button("AdvShapeButton6", "捆绑商品", "捆", 1, 1, E::Bundle);
    AdvShapeButton7 = Button("AdvShapeButton7", "库存查询", "库", 1, 2, E::StockOverview);

    Label1 = Link("Label1", "库存调拨查询", E::TransferQuery);
    Label2 = Link("Label2", "报损报溢查询", E::LossOverflowQuery);
    Label3 = Link("Label3", "有效期查询", E::ExpiryQuery);
    Label4 = Link("Label4", "商品变动情况", E::ProductChanges);
    Label5 = Link("Label5", "库存分布情况", E::StockDistribution);
    Label6 = Link("Label6", "进销存变动情况", E::StockMovements);
    Label7 = Link("Label7", "库存综合查询", E::StockOverview);
    Label8 = Link("Label8", "库存报警", E::StockAlerts);
    Label9 = Link("Label9", "商品移库", E::Relocation);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // PopupMenu1 has to be assigned by now, because MenuItem adds each action to it.
    N1 = MenuItem("N1", "库存调拨", E::Transfer);
    N2 = MenuItem("N2", "调拨审核", E::TransferAudit);
    N3 = MenuItem("N3", "调拨查询", E::TransferQuery);
    FinishPanels();
}

QAction* TF_KC::MenuItem(const char* name, const char* caption, TEntryId entry)
{
    QAction* item = PopupMenu1->addAction(QString::fromUtf8(caption));
    item->setObjectName(QString::fromLatin1(name));
    // The entry is captured by value, since the parameter is gone by the time the action fires.
    connect(item, &QAction::triggered, this, [this, entry] { Run(entry, nullptr); });
    Bind(item, entry);
    return item;
}

void TF_KC::PopupTransferMenu(const QPoint& fallback)
{
    // isVisible is false while the page or a parent of it is hidden, and the caller's point is
    // used then. For a button 40 pixels high, local (0, 40) is mapped to the screen, so the menu
    // opens at its lower left corner.
    const QPoint at = AdvShapeButton1->isVisible() ? AdvShapeButton1->mapToGlobal(QPoint(0, AdvShapeButton1->height()))
                                                   : fallback;
    PopupMenu1->popup(at);
}
