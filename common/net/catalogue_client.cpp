/*
 * A typed proxy over a general invoker: each method packs its parameters into an array, sends it
 * under the method's name and checks the JSON kind of the answer before converting it. An answer
 * of the wrong kind raises EServerError.
 */
#include "common/net/catalogue_client.h"

#include "engine/rpc/method_catalogue.h"

namespace pCCU_Spxx {

using Arg = ::TServerMethods1Client::Arg;
using engine::rpc::Kind;

namespace {

QString textAnswer(const nlohmann::json& r)
{
    if (!r.is_string()) throw EServerError(QStringLiteral("产品库服务器的应答格式错误"));
    return QString::fromStdString(r.get<std::string>());
}

int intAnswer(const nlohmann::json& r)
{
    // Only whole numbers pass: 1 is accepted, while 1.0 arrives as a floating-point value and is
    // refused.
    if (!r.is_number_integer()) throw EServerError(QStringLiteral("产品库服务器的应答格式错误"));
    return r.get<int>();
}

} // namespace

TServerMethods1Client::TServerMethods1Client(TDSConnection& connection) : invoker_(connection) {}

QString TServerMethods1Client::EchoString(const QString& Value)
{
    // The false flag marks the parameter as input only, which is why the const may be cast away
    // here.
    const Arg args[] = {{Kind::Text, false, const_cast<QString*>(&Value)}};
    return textAnswer(invoker_.Invoke("EchoString", args, 1));
}

QString TServerMethods1Client::ReverseString(const QString& Value)
{
    const Arg args[] = {{Kind::Text, false, const_cast<QString*>(&Value)}};
    return textAnswer(invoker_.Invoke("ReverseString", args, 1));
}

int TServerMethods1Client::Select_Splx(QString& Result_Str, int zt, OleVariant& v0)
{
    // True marks the parameters that bring a value back, Result_Str and v0. The count given to
    // Invoke must be kept equal to the length of this array.
    const Arg args[] = {{Kind::Text, true, &Result_Str}, {Kind::Int, false, &zt}, {Kind::Variant, true, &v0}};
    return intAnswer(invoker_.Invoke("Select_Splx", args, 3));
}

int TServerMethods1Client::Select_Spxx(QString& Result_Str, int zt, OleVariant& v0)
{
    const Arg args[] = {{Kind::Text, true, &Result_Str}, {Kind::Int, false, &zt}, {Kind::Variant, true, &v0}};
    return intAnswer(invoker_.Invoke("Select_Spxx", args, 3));
}

} // namespace pCCU_Spxx
