/*
 * Loads one supplier row from ProvideBasic into a value struct, and runs the modal picker that
 * gives a supplier id. An empty id means the default supplier to ReadPurchaseSupplier, so a
 * cancelled pick must be told apart before its result is read as an id.
 */
#include "backoffice/purchasing/purchase_supplier.h"

#include "backoffice/masterdata/partners/f_select_ghs.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"

TPurchaseSupplier ReadPurchaseSupplier(const QString& id)
{
    TCursorGuard hourglass;
    TClientDataSet supplier;
    const QString where = id.isEmpty() ? QStringLiteral("mr <> 0") : QStringLiteral("Provide_id = ") + QuotedStr(id);
    TPurchaseSupplier s;
    // A failed query and an empty result both end as found = false, with the other fields at their
    // defaults.
    s.found = Select_SQL(QStringLiteral("select * from ProvideBasic where ") + where, supplier) && !supplier.IsEmpty();
    if (!s.found) return s;
    auto text = [&](const char* field) { return supplier.FieldByName(QString::fromLatin1(field)).AsString(); };
    s.id = text("Provide_id");
    s.name = text("Provide_Name");
    s.linkman = text("Provide_Linkman");
    s.tel = text("Provide_Tel");
    s.address = text("Provide_Address");
    s.balance = supplier.FieldByName(QStringLiteral("Provide_Money")).AsMoney();
    return s;
}

QString PickPurchaseSupplier(QWidget* parent)
{
    TF_SelectGhs picker(parent);
    {
        // The inner scope drops the hourglass before the dialog opens.
        TCursorGuard hourglass;
        picker.Query();
    }
    if (ShowModal(picker) != QDialog::Accepted) return QString();
    return picker.CurrentId();
}
