/*
 * Hands one dispatcher to the register function of each method group in turn, so that the handlers
 * these groups add can be reached through it. Nothing is dispatched here, and a new group has to
 * be added to the list before this function registers it.
 */
#include "server/methods/method_helpers.h"

namespace server::rpc {

void registerAllMethods(Dispatcher& d)
{
    methods::registerSystemMethods(d);
    methods::registerGenericSqlMethods(d);
    methods::registerLookupMethods(d);
    methods::registerMemberMethods(d);
    methods::registerPartnerMethods(d);
    methods::registerOrganisationMethods(d);
    methods::registerCustomerMethods(d);
    methods::registerProductMethods(d);
    methods::registerSalesMethods(d);
    methods::registerPurchaseMethods(d);
    methods::registerReturnMethods(d);
    methods::registerOrderMethods(d);
    methods::registerPromotionMethods(d);
    methods::registerMasterdataToolsMethods(d);
    methods::registerTillPriceMethods(d);
    methods::registerTillSaleMethods(d);
    methods::registerTillHoldMethods(d);
    methods::registerSettlementMethods(d);
    methods::registerInventoryMethods(d);
    methods::registerStocktakeMethods(d);
    methods::registerStockMethods(d);
    methods::registerFinanceMethods(d);
}

} // namespace server::rpc
