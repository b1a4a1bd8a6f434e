#include "server/methods/method_helpers.h"

namespace server::rpc {

void registerAllMethods(Dispatcher& d)
{
    methods::registerSystemMethods(d);
    methods::registerGenericSqlMethods(d);
    methods::registerLookupMethods(d);
    methods::registerSalesMethods(d);
}

} // namespace server::rpc
