/*
 * Holds one call's parameters as a JSON array indexed by position in the method's spec, and turns
 * it into the answer. Getters and setters find their slot through positionOf(), which checks name
 * and kind. Packets travel apart from the JSON: variant() decodes them from inAttachments_, while
 * the setters encode into outAttachments_. replaced_ marks the variants a handler has set or
 * dropped, so that answer() can tell them from packets to be echoed. answer() comes last, as it
 * moves the outgoing attachments away.
 */
#include "server/rpc/method_call.h"

#include "engine/packet/bounded_codec.h"
#include "engine/packet/packet_codec.h"
#include "engine/rpc/wire_value.h"

namespace server::rpc {

using engine::rpc::Kind;

// spec is kept by reference and must outlive the call. params needs an element for every spec
// position, because the const operator[] behind at() does not check bounds.
MethodCall::MethodCall(const engine::rpc::MethodSpec& spec, nlohmann::json params, std::vector<std::string> attachments, std::string clientId)
    : spec_(spec), params_(std::move(params)), inAttachments_(std::move(attachments)), replaced_(spec.params.size(), false),
      clientId_(std::move(clientId))
{
}

int MethodCall::positionOf(const char* name, Kind kind) const
{
    int pos = spec_.position(name);
    // A handler asking for a parameter its method lacks is a programming error, not a user's.
    if (pos < 0 || spec_.params[pos].kind != kind)
        throw std::logic_error(std::string(spec_.name) + " has no " + engine::rpc::kindName(kind) + " parameter " + name);
    return pos;
}

const nlohmann::json& MethodCall::at(const char* name, Kind kind) const { return params_[positionOf(name, kind)]; }

std::string MethodCall::text(const char* name) const
{
    const auto& v = at(name, Kind::Text);
    return v.is_string() ? v.get<std::string>() : std::string();
}
// Unlike text(), which reads a non-string as empty, these two throw nlohmann's type_error on null.
int MethodCall::integer(const char* name) const { return at(name, Kind::Int).get<int>(); }
bool MethodCall::boolean(const char* name) const { return at(name, Kind::Bool).get<bool>(); }
engine::Money MethodCall::money(const char* name) const { return engine::rpc::moneyFromJson(at(name, Kind::Money)); }
std::string MethodCall::dateTime(const char* name) const
{
    const auto& v = at(name, Kind::DateTime);
    return v.is_string() ? v.get<std::string>() : std::string();
}

engine::Variant MethodCall::variant(const char* name) const
{
    try {
        // Both limits work through their lifetime, so they stay named objects constructed before
        // the decoding.
        engine::DecodeBudget budget(decodeBudget_);
        engine::RowCountLimit rows(packetRowsLimit_);
        engine::Variant v = engine::variantFromWire(at(name, Kind::Variant), inAttachments_);
        // Kept inside the try so that a PacketError from this check also reaches the client as a
        // Refusal naming the parameter.
        if (v.isPacket()) engine::requireNumbersInRange(*v.packet);
        return v;
    } catch (const engine::PacketError& e) {
        throw Refusal(1, std::string("参数") + name + "：" + e.what());
    }
}

// Nothing is cached: each call decodes the parameter again, so a handler should keep the result.
engine::Packet MethodCall::packet(const char* name) const
{
    engine::Variant v = variant(name);
    if (!v.isPacket()) throw Refusal(1, std::string("参数") + name + "不是数据包！");
    return *v.packet;
}

void MethodCall::setText(const char* name, const std::string& value) { params_[positionOf(name, Kind::Text)] = value; }
void MethodCall::setInteger(const char* name, int value) { params_[positionOf(name, Kind::Int)] = value; }
void MethodCall::setBoolean(const char* name, bool value) { params_[positionOf(name, Kind::Bool)] = value; }
void MethodCall::setMoney(const char* name, engine::Money value) { params_[positionOf(name, Kind::Money)] = engine::rpc::moneyToJson(value); }
void MethodCall::setVariant(const char* name, const engine::Variant& value)
{
    // Resolved before encoding, so a wrong name throws with outAttachments_ untouched.
    int pos = positionOf(name, Kind::Variant);
    params_[pos] = engine::variantToWire(value, outAttachments_);
    // From here the slot refers to outAttachments_; without the mark answer() would look its
    // attachment up in inAttachments_.
    replaced_[pos] = true;
}

void MethodCall::setPacket(const char* name, engine::Packet packet) { setVariant(name, engine::Variant::ofPacket(std::move(packet))); }

void MethodCall::setEncodedPacket(const char* name, const std::vector<engine::FieldDef>& fields, std::string rows)
{
    int pos = positionOf(name, Kind::Variant);
    params_[pos] = engine::encodedPacketToWire(fields, std::move(rows), outAttachments_);
    replaced_[pos] = true;
}

void MethodCall::setMessage(const std::string& text)
{
    int pos = spec_.messagePosition();
    if (pos >= 0) params_[pos] = text;
}

std::string MethodCall::message() const
{
    int pos = spec_.messagePosition();
    return pos >= 0 && params_[pos].is_string() ? params_[pos].get<std::string>() : std::string();
}

void MethodCall::dropPackets()
{
    for (std::size_t i = 0; i < spec_.params.size(); ++i) {
        if (!spec_.params[i].inOut || spec_.params[i].kind != Kind::Variant) continue;
        params_[i] = nullptr;
        replaced_[i] = true;
    }
    // With the in-out variants null, nothing in the answer refers to these any more. Scalars and
    // the message stay.
    outAttachments_.clear();
}

engine::WireMessage MethodCall::answer(const nlohmann::json& result)
{
    engine::DecodeBudget budget(decodeBudget_);
    nlohmann::json out = nlohmann::json::array();
    for (std::size_t i = 0; i < spec_.params.size(); ++i) {
        if (!spec_.params[i].inOut) continue;
        // A packet sent in and not replaced goes back as it came: its rows move to the answer's attachments.
        if (spec_.params[i].kind == Kind::Variant && !replaced_[i] && params_[i].is_object() && params_[i].contains("attachment"))
            params_[i] = engine::variantToWire(engine::variantFromWire(params_[i], inAttachments_), outAttachments_);
        out.push_back(params_[i]);
    }
    // The method's own result follows the in-out values: with parameters 1 and 3 in-out, the list
    // is [p1, p3, result].
    out.push_back(result);
    return {nlohmann::json{{"result", std::move(out)}}, std::move(outAttachments_)};
}

} // namespace server::rpc
