/*
 * Supplies sale-side documents with their customer and prices. An id, either picked in the modal
 * dialog or left empty for the default customer, is turned into a filled record by one query. The
 * price kind in that record then selects the column from which a product's starting price is read.
 */
#include "backoffice/sales/sale_customer.h"

#include "backoffice/masterdata/partners/f_select_kh.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/lists/latest_price.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"

#include <optional>

TSaleCustomer ReadSaleCustomer(const QString& id)
{
    TCursorGuard hourglass;
    TClientDataSet customer;
    // The base condition C_ID <> '' stays in force in both cases, so a row with a blank id cannot
    // become the default customer. Only one row is read afterwards, even if several carry the
    // default mark.
    const QString where = id.isEmpty() ? QStringLiteral("mr <> 0") : QStringLiteral("C_ID = ") + QuotedStr(id);
    Select_SQL(QStringLiteral("select C_ID, C_Name, C_Linkman, C_Tel, C_Address, C_Money, mrsj, xszk, C_Personnel_Name, "
                              "NoteName, C_BZ "
                              "from CustomerBasic left join Customer_Type on C_Type = Child_Num where C_ID <> '' and ") +
                   where,
               customer);
    TSaleCustomer c;
    // A query that failed to open and one that matched no row look the same to the caller: found
    // is false and the other fields keep their defaults, including a rate of 1.
    c.found = customer.Active() && !customer.IsEmpty();
    if (!c.found) return c;
    auto text = [&](const char* field) { return customer.FieldByName(QString::fromLatin1(field)).AsString(); };
    c.id = text("C_ID");
    c.name = text("C_Name");
    c.linkman = text("C_Linkman");
    c.tel = text("C_Tel");
    c.address = text("C_Address");
    c.type = text("NoteName");
    c.note = text("C_BZ");
    c.salesman = text("C_Personnel_Name");
    c.priceKind = customer.FieldByName(QStringLiteral("mrsj")).AsInteger();
    c.rate = engine::Money::fromDouble(customer.FieldByName(QStringLiteral("xszk")).AsFloat());
    c.balance = customer.FieldByName(QStringLiteral("C_Money")).AsMoney();
    return c;
}

QString PickSaleCustomer(QWidget* parent)
{
    TF_SelectKh picker(parent);
    picker.Query();
    if (ShowModal(picker) != QDialog::Accepted) return QString();
    return picker.CurrentId();
}

double SaleStartingPrice(const TClientDataSet& product, int priceKind, const QString& customerId)
{
    const auto field = [&](const char* name) { return product.FieldByName(QString::fromLatin1(name)); };
    switch (priceKind) {
    case 0: return field("P_RetailPrice").AsFloat();
    case 1: return field("P_TradePrice1").AsFloat();
    case 2: return field("P_TradePrice2").AsFloat();
    case 3: return field("P_TradePrice3").AsFloat();
    // The price comes from the customer's own history. Without a customer id the look-up is
    // skipped and the retail price applies.
    case 4: {
        const std::optional<engine::Money> latest =
            customerId.isEmpty() ? std::nullopt : Get_khxsje(customerId, field("P_ID").AsString(), 1);
        return latest ? latest->toDouble() : field("P_RetailPrice").AsFloat();
    }
    // A price kind outside 0 to 4 gives 0, not the retail price.
    default: return 0;
    }
}
