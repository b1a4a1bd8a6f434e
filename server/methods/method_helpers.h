/*
 * Gives the handler files a common success result and declares the functions through which each
 * group of methods adds its handlers to the dispatcher.
 */
#pragma once
// What every file of remote-method handlers uses.
#include "server/rpc/dispatcher.h"
#include "server/rpc/method_call.h"
#include "server/store/database.h"

#include <nlohmann/json.hpp>

namespace server::methods {

// The handlers return this JSON number 0 after their work is done; refusals leave a handler as
// exceptions instead.
inline nlohmann::json ok() { return 0; }

void registerSystemMethods(rpc::Dispatcher& d);
void registerGenericSqlMethods(rpc::Dispatcher& d);
void registerLookupMethods(rpc::Dispatcher& d);
// Also registers the stored value, counted service, points, card change and import methods, which
// member_methods.h declares; registering those separately would add them twice.
void registerMemberMethods(rpc::Dispatcher& d);
void registerPartnerMethods(rpc::Dispatcher& d);
void registerOrganisationMethods(rpc::Dispatcher& d);
void registerCustomerMethods(rpc::Dispatcher& d);
void registerProductMethods(rpc::Dispatcher& d);
void registerSalesMethods(rpc::Dispatcher& d);
void registerPurchaseMethods(rpc::Dispatcher& d);
void registerReturnMethods(rpc::Dispatcher& d);
void registerOrderMethods(rpc::Dispatcher& d);
void registerPromotionMethods(rpc::Dispatcher& d);
void registerMasterdataToolsMethods(rpc::Dispatcher& d);
void registerTillPriceMethods(rpc::Dispatcher& d);
void registerTillSaleMethods(rpc::Dispatcher& d);
void registerTillHoldMethods(rpc::Dispatcher& d);
void registerSettlementMethods(rpc::Dispatcher& d);
void registerInventoryMethods(rpc::Dispatcher& d);
void registerStocktakeMethods(rpc::Dispatcher& d);
void registerStockMethods(rpc::Dispatcher& d);
void registerFinanceMethods(rpc::Dispatcher& d);

} // namespace server::methods
