/*
 * Runs the class tree that drops down over a dialog and hands the pick back through the box
 * pointer and the code reference it was built with. The panel is shown and hidden, not rebuilt,
 * and its tree starts empty, so the owner fills it before opening. The button, a double click and
 * Enter all end in TakeSelected; Enter works only after BindKeys.
 */
#include "backoffice/masterdata/products/class_chooser_panel.h"

#include "backoffice/core/class_trees.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

QTreeWidgetItem* FindNodeByCaption(const QTreeWidget* tree, const QString& text)
{
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
        if ((*it)->text(0) == text) return *it;
    return nullptr;
}

TClassChooserPanel::TClassChooserPanel(QWidget* dialog, QLineEdit* box, QString& code)
    : QFrame(dialog), box_(box), code_(code)
{
    setObjectName(QStringLiteral("Panel_Tree"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    RzTreeView1 = new QTreeWidget(this);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    RzTreeView1->setHeaderHidden(true);
    BitBtn1 = NewButton(this, QStringLiteral("确定"), "BitBtn1");
    BitBtn2 = NewButton(this, QStringLiteral("取消"), "BitBtn2");
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(4, 4, 4, 4);
    layout_->addWidget(RzTreeView1);
    layout_->addLayout(ButtonRow({BitBtn1, BitBtn2}));
    resize(260, 300);
    hide();

    connect(BitBtn1, &QPushButton::clicked, this, &TClassChooserPanel::TakeSelected);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::hide);
    connect(RzTreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TakeSelected(); });
}

void TClassChooserPanel::Open()
{
    const QString text = box_->text();
    if (!text.isEmpty()) {
        // A text that matches no caption leaves the tree's earlier selection as it was.
        if (QTreeWidgetItem* node = FindNodeByCaption(RzTreeView1, text)) RzTreeView1->setCurrentItem(node);
    } else if (QTreeWidgetItem* first = RzTreeView1->topLevelItem(0)) {
        first->setExpanded(true);
    }
    // Below the box, kept inside the dialog.
    QWidget* dialog = parentWidget();
    // The size is settled before the position, which depends on it. In a dialog 400 high with the
    // box ending at 200, a panel of 300 would reach 500, so it moves up to 100.
    resize(width(), std::min(300, dialog->height()));
    QPoint at = box_->mapTo(dialog, QPoint(0, box_->height()));
    at.setX(std::max(0, std::min(at.x(), dialog->width() - width())));
    if (at.y() + height() > dialog->height()) at.setY(std::max(0, dialog->height() - height()));
    move(at);
    show();
    raise();
    RzTreeView1->setFocus();
}

void TClassChooserPanel::BindKeys(TKeyMap& keys)
{
    keys.onEnter(RzTreeView1, [this] { TakeSelected(); });
}

bool TClassChooserPanel::TakeSelected()
{
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    if (!node || IsRootClass(node)) return false;
    box_->setText(node->text(0));
    // Box and code are both written before Chosen goes out, so a listener reads a matching pair.
    code_ = NodeCode(node);
    hide();
    box_->setFocus();
    emit Chosen();
    return true;
}
