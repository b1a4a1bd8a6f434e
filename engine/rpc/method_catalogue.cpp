/*
 * Expands the entries of methods.inc through macros into one constant table of remote methods and
 * answers lookups on it. A caller finds a method by its name, then asks the spec at which index a
 * parameter stands. The table is built at static initialisation and not changed afterwards, so
 * pointers into it stay valid while the program runs.
 */
#include "engine/rpc/method_catalogue.h"

#include "engine/packet/packet.h"

namespace engine::rpc {

namespace {

template <class... P>
std::vector<ParamSpec> params(P... p) { return {p...}; }

#define DK_BACKOFFICE CalledByBackOffice
#define DK_TILL CalledByTill
#define DK_NOT_IN_TILL NotInTillProxy
#define DK_IN(kind, name) ParamSpec{#name, Kind::kind, false}
#define DK_INOUT(kind, name) ParamSpec{#name, Kind::kind, true}
// plist comes with its own brackets, so "params plist" turns into a call of the template above; an
// empty () gives an empty vector.
#define DK_METHOD(name, result, audience, plist) MethodSpec{#name, Kind::result, audience, params plist},

const std::vector<MethodSpec> kCatalogue = {
#include "engine/rpc/methods.inc"
};

#undef DK_METHOD
#undef DK_IN
#undef DK_INOUT

} // namespace

const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Text: return "text";
    case Kind::Int: return "int";
    case Kind::Bool: return "bool";
    case Kind::Money: return "money";
    case Kind::DateTime: return "date-time";
    case Kind::Variant: return "variant";
    }
    return "?";
}

int MethodSpec::position(std::string_view paramName) const
{
    for (std::size_t i = 0; i < params.size(); ++i)
        if (equalsIgnoreCase(params[i].name, std::string(paramName))) return static_cast<int>(i);
    return -1;
}

// Both names must match in case and in place, whereas position() ignores case and accepts any
// index.
bool MethodSpec::hasHead() const
{
    return params.size() >= 2 && std::string_view(params[0].name) == "Client_Database" && std::string_view(params[1].name) == "Result_Str";
}

int MethodSpec::messagePosition() const { return position("Result_Str"); }
int MethodSpec::databasePosition() const { return position("Client_Database"); }

const std::vector<MethodSpec>& methodCatalogue() { return kCatalogue; }

const MethodSpec* findMethod(std::string_view name)
{
    for (const auto& m : kCatalogue)
        if (name == m.name) return &m;
    return nullptr;
}

} // namespace engine::rpc
