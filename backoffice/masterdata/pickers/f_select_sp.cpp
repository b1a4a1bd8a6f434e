/*
 * Sets up the product picker for purchases and lets the user add a product without leaving it. The
 * constructor queries at once; AddProduct checks the right, runs the product dialog on top and
 * queries again only if that was accepted.
 */
#include "backoffice/masterdata/pickers/f_select_sp.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/core/rights.h"
#include "backoffice/masterdata/products/f_part_basic.h"
#include "common/ui/dialogs.h"

#include <QPushButton>
#include <QTreeWidget>

TF_SelectSP* F_SelectSP = nullptr;

namespace {
constexpr int kAddProductRight = 2; // 添加商品
} // namespace

TF_SelectSP::TF_SelectSP(QWidget* parent) : TProductPicker(TPickerKind::Purchase, QStringLiteral("F_SelectSP"), QStringLiteral("TabSheet6"), parent)
{
    F_SelectSP = this;
    connect(SpeedButton5, &QPushButton::clicked, this, &TF_SelectSP::AddProduct);
    Query();
}

TF_SelectSP::~TF_SelectSP()
{
    // A later picker may have taken over the global pointer, which must then stay.
    if (F_SelectSP == this) F_SelectSP = nullptr;
}

TPickerContext TF_SelectSP::Context() const
{
    TPickerContext c;
    c.kind = TPickerKind::Purchase;
    return c;
}

void TF_SelectSP::AddProduct()
{
    if (!CheckRight(qxSetup, kAddProductRight)) return;
    TF_PartBasic dialog(this);
    dialog.Tag = 1;
    CopyTreeView(RzTreeView1, dialog.RzTreeView1);
    if (ShowModal(dialog) == QDialog::Accepted) Query();
}
