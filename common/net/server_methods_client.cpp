/*
 * Turns each remote method of the catalogue into a C++ method that packs its arguments into an
 * array and hands them to Invoke. Invoke writes them as JSON parameters, sends the request over
 * the connection, and checks and decodes the reply before it stores any in-out value. The macros
 * at the end generate the method bodies from the same list that the header uses for the
 * declarations, so types, order and wire names agree. A proxy serves one generation of its
 * connection and must be made anew after a reconnect.
 */
#include "common/net/server_methods_client.h"

#include "engine/packet/packet_codec.h"
#include "engine/rpc/wire_value.h"

using engine::rpc::Kind;

namespace {

constexpr const char* kDateTimeFormat = "yyyy-MM-dd hh:mm:ss";

// The value is an untyped pointer and kind alone picks the cast, so kind must match the real type
// of the variable. DK_ARG ensures this by using the same kind word that chose the parameter's
// type.
nlohmann::json toWire(const TServerMethods1Client::Arg& arg, std::vector<std::string>& attachments)
{
    switch (arg.kind) {
    case Kind::Text: return static_cast<const QString*>(arg.value)->toStdString();
    case Kind::Int: return *static_cast<const int*>(arg.value);
    case Kind::Bool: return *static_cast<const bool*>(arg.value);
    case Kind::Money: return engine::rpc::moneyToJson(*static_cast<const engine::Money*>(arg.value));
    case Kind::DateTime: {
        const auto* dt = static_cast<const QDateTime*>(arg.value);
        // An invalid date travels as an empty string, which fromWire parses back into an invalid
        // date.
        return dt->isValid() ? dt->toString(kDateTimeFormat).toStdString() : std::string();
    }
    // Variants also get the request's attachment list, which is why Invoke passes the same list
    // for every argument.
    case Kind::Variant: return engine::variantToWire(*static_cast<const OleVariant*>(arg.value), attachments);
    }
    return nullptr;
}

// Checks an answer before anything is written back, so that a bad answer changes nothing.
void checkAnswer(const nlohmann::json& value, Kind kind, const char* method)
{
    if (!engine::rpc::fitsKind(value, kind))
        throw EServerError(QStringLiteral("服务器的应答格式错误：%1").arg(QString::fromLatin1(method)));
}

// Expects a value that checkAnswer has accepted: the get calls throw on a JSON type that does not
// convert. For Text and DateTime anything but a string gives an empty string or an invalid date.
void fromWire(const nlohmann::json& value, const TServerMethods1Client::Arg& arg)
{
    switch (arg.kind) {
    case Kind::Text: *static_cast<QString*>(arg.value) = value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString(); break;
    case Kind::Int: *static_cast<int*>(arg.value) = value.get<int>(); break;
    case Kind::Bool: *static_cast<bool*>(arg.value) = value.get<bool>(); break;
    case Kind::Money: *static_cast<engine::Money*>(arg.value) = engine::rpc::moneyFromJson(value); break;
    case Kind::DateTime:
        *static_cast<QDateTime*>(arg.value) = value.is_string() ? QDateTime::fromString(QString::fromStdString(value.get<std::string>()), kDateTimeFormat) : QDateTime();
        break;
    case Kind::Variant: break; // decoded before, see Invoke
    }
}

} // namespace

TServerMethods1Client::TServerMethods1Client(TDSConnection& connection) : connection_(connection), generation_(connection.generation()) {}

nlohmann::json TServerMethods1Client::Invoke(const char* method, const Arg* args, std::size_t count)
{
    // After a reconnect the connection's generation differs from the one noted in the constructor,
    // so an old proxy fails here and sends nothing.
    if (connection_.generation() != generation_ || !connection_.Connected())
        throw EServerError(QStringLiteral("与服务器的连接已经断开"));
    engine::WireMessage request;
    nlohmann::json params = nlohmann::json::array();
    // In and in-out arguments are both sent, in declaration order; the server tells them apart by
    // position only.
    for (std::size_t i = 0; i < count; ++i) params.push_back(toWire(args[i], request.attachments));
    request.body = {{"params", std::move(params)}};

    engine::WireMessage reply = connection_.invoke(method, std::move(request));
    nlohmann::json& answer = reply.body["result"];

    std::size_t inOutCount = 0;
    for (std::size_t i = 0; i < count; ++i) inOutCount += args[i].inOut;
    // The result array holds the in-out values in order and then the return value: a method with 4
    // arguments, 2 of them in-out, must answer with 3 elements.
    if (answer.size() != inOutCount + 1) throw EServerError(QStringLiteral("服务器的应答格式错误：%1").arg(QString::fromLatin1(method)));

    // Decode everything first; only then write back, so a failure leaves the caller's values alone.
    std::vector<OleVariant> variants(count);
    // i counts all arguments and k only the in-out ones, since the answer has no entry for the
    // others. The write-back loop has to advance k in the same way.
    for (std::size_t i = 0, k = 0; i < count; ++i) {
        if (!args[i].inOut) continue;
        checkAnswer(answer[k], args[i].kind, method);
        if (args[i].kind == Kind::Variant) {
            try {
                variants[i] = engine::variantFromMessage(answer[k], reply);
            } catch (const engine::PacketError& e) {
                // Callers of the proxy then meet one error type for a bad reply, whether its shape
                // or its packet is at fault.
                throw EServerError(QString::fromStdString(e.what()));
            }
        }
        ++k;
    }
    for (std::size_t i = 0, k = 0; i < count; ++i) {
        if (!args[i].inOut) continue;
        if (args[i].kind == Kind::Variant) *static_cast<OleVariant*>(args[i].value) = std::move(variants[i]);
        else fromWire(answer[k], args[i]);
        ++k;
    }
    return std::move(answer.back());
}

namespace {

// Only a JSON integer is accepted; 1.0 or "1" is refused, not converted.
int intResult(const nlohmann::json& r, const char* method)
{
    if (!r.is_number_integer()) throw EServerError(QStringLiteral("服务器的应答格式错误：%1").arg(QString::fromLatin1(method)));
    return r.get<int>();
}

QString textResult(const nlohmann::json& r, const char* method)
{
    if (!r.is_string()) throw EServerError(QStringLiteral("服务器的应答格式错误：%1").arg(QString::fromLatin1(method)));
    return QString::fromStdString(r.get<std::string>());
}

} // namespace

// Each generated method lists its arguments once more as Arg references, by position.
#define DK_EXPAND(...) __VA_ARGS__
// The preprocessor does not expand a macro inside itself, so every list length has its own step.
// Each step puts m in front of one parenthesised parameter, which turns it into a call of m when
// the text is scanned again.
#define DK_FE_1(m, x) m x
#define DK_FE_2(m, x, ...) m x, DK_FE_1(m, __VA_ARGS__)
#define DK_FE_3(m, x, ...) m x, DK_FE_2(m, __VA_ARGS__)
#define DK_FE_4(m, x, ...) m x, DK_FE_3(m, __VA_ARGS__)
#define DK_FE_5(m, x, ...) m x, DK_FE_4(m, __VA_ARGS__)
#define DK_FE_6(m, x, ...) m x, DK_FE_5(m, __VA_ARGS__)
#define DK_FE_7(m, x, ...) m x, DK_FE_6(m, __VA_ARGS__)
#define DK_FE_8(m, x, ...) m x, DK_FE_7(m, __VA_ARGS__)
#define DK_FE_9(m, x, ...) m x, DK_FE_8(m, __VA_ARGS__)
#define DK_FE_10(m, x, ...) m x, DK_FE_9(m, __VA_ARGS__)
#define DK_FE_11(m, x, ...) m x, DK_FE_10(m, __VA_ARGS__)
#define DK_FE_12(m, x, ...) m x, DK_FE_11(m, __VA_ARGS__)
#define DK_FE_13(m, x, ...) m x, DK_FE_12(m, __VA_ARGS__)
#define DK_FE_14(m, x, ...) m x, DK_FE_13(m, __VA_ARGS__)
// The arguments push the descending numbers to the right, so N lands on their count: with three
// arguments _4 is 14, _14 is 4 and N is 3. A method must therefore have from 1 to 14 parameters;
// more need another DK_FE step and a longer list here.
#define DK_FE_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, N, ...) DK_FE_##N
#define DK_FOR_EACH(m, ...) DK_FE_PICK(__VA_ARGS__, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1)(m, __VA_ARGS__)

// Here a parameter becomes a tuple that keeps its mode, so one list can yield both the signature
// (DK_DECL) and the Arg array (DK_ARG).
#define DK_IN(kind, name) (IN, kind, name)
#define DK_INOUT(kind, name) (INOUT, kind, name)
#define DK_DECL(mode, kind, name) DK_DECL_##mode(kind, name)
#define DK_DECL_IN(kind, name) const DK_TYPE_##kind& name
#define DK_DECL_INOUT(kind, name) DK_TYPE_##kind& name
#define DK_ARG(mode, kind, name) DK_ARG_##mode(kind, name)
// Arg has one pointer type for both modes. Dropping const is sound because Invoke writes only
// through arguments whose inOut is true.
#define DK_ARG_IN(kind, name) TServerMethods1Client::Arg{Kind::kind, false, const_cast<void*>(static_cast<const void*>(&name))}
#define DK_ARG_INOUT(kind, name) TServerMethods1Client::Arg{Kind::kind, true, static_cast<void*>(&name)}
#define DK_RESULT_Int intResult
#define DK_RESULT_Text textResult
// plist arrives in parentheses, which DK_EXPAND strips. #name is the name sent to the server, so
// renaming a method in the catalogue changes the remote call as well.
#define DK_METHOD(name, result, audience, plist)                                             \
    DK_TYPE_##result TServerMethods1Client::name(DK_FOR_EACH(DK_DECL, DK_EXPAND plist))      \
    {                                                                                        \
        const Arg args[] = {DK_FOR_EACH(DK_ARG, DK_EXPAND plist)};                           \
        return DK_RESULT_##result(Invoke(#name, args, std::size(args)), #name);              \
    }
#include "engine/rpc/methods.inc"
#undef DK_METHOD
#undef DK_IN
#undef DK_INOUT
