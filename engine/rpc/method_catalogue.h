#pragma once
// The remote-method catalogue: every method of the application server with its parameters.
#include <string>
#include <string_view>
#include <vector>

namespace engine::rpc {

enum class Kind { Text, Int, Bool, Money, DateTime, Variant };
const char* kindName(Kind kind);

enum Audience : unsigned {
    CalledByBackOffice = 1,
    CalledByTill = 2,
    NotInTillProxy = 4,
};

struct ParamSpec {
    const char* name;
    Kind kind;
    bool inOut;
};

struct MethodSpec {
    const char* name;
    Kind result;
    unsigned audience;
    std::vector<ParamSpec> params;

    bool hasHead() const; // Client_Database then Result_Str
    int position(std::string_view paramName) const; // -1 when absent (case-insensitive)
    int messagePosition() const; // position of Result_Str, -1 when the method has none
    int databasePosition() const; // position of Client_Database, -1 when none
};

const std::vector<MethodSpec>& methodCatalogue();
const MethodSpec* findMethod(std::string_view name);

} // namespace engine::rpc
