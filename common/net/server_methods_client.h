#pragma once
// TServerMethods1Client: the proxy of the application server, one method per remote method.
// Parameters travel by position; in-out parameters are written back only after the server answered;
// a transport or server error raises EServerError and leaves every in-out parameter as it was.
#include "common/net/ds_connection.h"
#include "engine/common/money.h"
#include "engine/packet/packet.h"
#include "engine/rpc/method_catalogue.h"

#include <QDateTime>
#include <QString>

using OleVariant = engine::Variant;

class TServerMethods1Client {
public:
    explicit TServerMethods1Client(TDSConnection& connection);
    TServerMethods1Client(const TServerMethods1Client&) = delete;
    TServerMethods1Client& operator=(const TServerMethods1Client&) = delete;

    // A reference to one argument of a call, as the generated methods hand it to Invoke.
    struct Arg {
        engine::rpc::Kind kind;
        bool inOut;
        void* value;
    };

#define DK_TYPE_Text QString
#define DK_TYPE_Int int
#define DK_TYPE_Bool bool
#define DK_TYPE_Money engine::Money
#define DK_TYPE_DateTime QDateTime
#define DK_TYPE_Variant OleVariant
#define DK_IN(kind, name) const DK_TYPE_##kind& name
#define DK_INOUT(kind, name) DK_TYPE_##kind& name
#define DK_METHOD(name, result, audience, plist) DK_TYPE_##result name plist;
#include "engine/rpc/methods.inc"
#undef DK_METHOD
#undef DK_IN
#undef DK_INOUT

    // Calls a method by name with its arguments in wire order (the generated methods use it).
    nlohmann::json Invoke(const char* method, const Arg* args, std::size_t count);

private:
    TDSConnection& connection_;
    unsigned generation_;
};
