#pragma once
// What the HTTP fronts of the servers read from a request's header and say in their refusals.
#include <cstdint>
#include <string>

namespace server::rpc {

// The method named by a request's path (/datasnap/rest/TServerMethods1/<Method>), or empty text when
// the path names none.
std::string methodOf(const std::string& target);
// The programs ask for the framed form; every other client (curl, a script) gets readable JSON.
bool wantsFramed(const std::string& accept);
// The text of a refusal's status.
std::string statusText(int status, std::uint64_t maxBody);

} // namespace server::rpc
