// Products: the proposed code, the save of the product dialog with its opening stock, delete, stop,
// class moves and pictures.
#include "server/methods/method_helpers.h"
#include "server/methods/record_packet.h"
#include "server/store/account_sets.h"

namespace server::methods {

void registerProductMethods(rpc::Dispatcher&) {}

} // namespace server::methods
