#pragma once
// TF_KC: the inventory home page (F_KC1). Its "库存调拨" button pops up PopupMenu1 below itself when
// transfers need an audit.
#include "backoffice/core/home/home_page.h"

class QAction;
class QMenu;

class TF_KC : public THomePage {
    Q_OBJECT
public:
    TF_KC(TEntryRunner run, QWidget* parent = nullptr);

    QToolButton* AdvShapeButton1 = nullptr; // 库存调拨
    QToolButton* AdvShapeButton2 = nullptr; // 商品报损
    QToolButton* AdvShapeButton3 = nullptr; // 商品报溢
    QToolButton* AdvShapeButton4 = nullptr; // 库存盘点
    QToolButton* AdvShapeButton5 = nullptr; // 拆分商品
    QToolButton* AdvShapeButton6 = nullptr; // 捆绑商品
    QToolButton* AdvShapeButton7 = nullptr; // 库存查询
    TLinkLabel* Label1 = nullptr;
    TLinkLabel* Label2 = nullptr;
    TLinkLabel* Label3 = nullptr;
    TLinkLabel* Label4 = nullptr;
    TLinkLabel* Label5 = nullptr;
    TLinkLabel* Label6 = nullptr;
    TLinkLabel* Label7 = nullptr;
    TLinkLabel* Label8 = nullptr;
    TLinkLabel* Label9 = nullptr;

    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr; // 库存调拨
    QAction* N2 = nullptr; // 调拨审核
    QAction* N3 = nullptr; // 调拨查询

    // Pops PopupMenu1 up below the "库存调拨" button (at `fallback` when the page is not shown).
    void PopupTransferMenu(const QPoint& fallback);

private:
    QAction* MenuItem(const char* name, const char* caption, TEntryId entry);
};
