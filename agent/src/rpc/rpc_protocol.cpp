#include "agent/src/rpc/rpc_protocol.h"

#include "agent/src/persistence/state_error.h"

namespace agent {

namespace {

const base::Json *member(const base::Json &map, const char *key)
{
    if (!map.is_object())
        throw TypeError(QStringLiteral("RPC payload is not an object"));
    auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return nullptr;
    return &*it;
}

QString requireText(const base::Json &map, const char *key)
{
    const base::Json *v = member(map, key);
    if (!v || !v->is_string())
        throw TypeError(QStringLiteral("%1: expected text").arg(QLatin1String(key)));
    return base::fromStd(v->get<std::string>());
}

std::optional<base::Json> optMap(const base::Json &map, const char *key)
{
    const base::Json *v = member(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_object())
        throw TypeError(QStringLiteral("%1: expected map").arg(QLatin1String(key)));
    return *v;
}

} // namespace

base::Json RpcError::toJson() const
{
    return {{"code", code}, {"message", base::toStd(message)}};
}

RpcError RpcError::fromJson(const base::Json &map)
{
    const base::Json *c = member(map, "code");
    if (!c || !c->is_number_integer())
        throw TypeError(QStringLiteral("code: expected integer"));
    return {c->get<int>(), requireText(map, "message")};
}

base::Json RpcRequest::toJson() const
{
    return {{"requestId", base::toStd(requestId)}, {"method", base::toStd(method)}, {"params", params},
            {"fromDeviceId", base::toStd(fromDeviceId)}, {"toDeviceId", base::toStd(toDeviceId)},
            {"timeout", timeout}};
}

RpcRequest RpcRequest::fromJson(const base::Json &map)
{
    RpcRequest r;
    r.requestId = requireText(map, "requestId");
    r.method = requireText(map, "method");
    r.params = optMap(map, "params").value_or(base::Json::object());
    r.fromDeviceId = requireText(map, "fromDeviceId");
    r.toDeviceId = requireText(map, "toDeviceId");
    if (const base::Json *t = member(map, "timeout")) {
        if (!t->is_number_integer())
            throw TypeError(QStringLiteral("timeout: expected integer"));
        r.timeout = t->get<int>();
    }
    return r;
}

RpcResponse RpcResponse::successOf(QString requestId, base::Json result)
{
    RpcResponse r;
    r.requestId = std::move(requestId);
    r.success = true;
    r.result = std::move(result);
    return r;
}

base::Json RpcResponse::toJson() const
{
    base::Json j = {{"requestId", base::toStd(requestId)}, {"success", success}};
    if (result)
        j["result"] = *result;
    if (error)
        j["error"] = error->toJson();
    return j;
}

RpcResponse RpcResponse::fromJson(const base::Json &map)
{
    RpcResponse r;
    r.requestId = requireText(map, "requestId");
    const base::Json *s = member(map, "success");
    if (!s || !s->is_boolean())
        throw TypeError(QStringLiteral("success: expected boolean"));
    r.success = s->get<bool>();
    r.result = optMap(map, "result");
    if (auto e = optMap(map, "error"))
        r.error = RpcError::fromJson(*e);
    return r;
}

base::Json RpcStreamChunk::toJson() const
{
    return {{"requestId", base::toStd(requestId)}, {"chunk", base::toStd(chunk)}};
}

RpcStreamChunk RpcStreamChunk::fromJson(const base::Json &map)
{
    return {requireText(map, "requestId"), requireText(map, "chunk")};
}

base::Json RpcStreamEnd::toJson() const
{
    base::Json j = {{"requestId", base::toStd(requestId)}};
    if (result)
        j["result"] = *result;
    return j;
}

RpcStreamEnd RpcStreamEnd::fromJson(const base::Json &map)
{
    return {requireText(map, "requestId"), optMap(map, "result")};
}

namespace rpc_protocol {

LanMessage envelope(LanMessageType type, const QString &fromId, const QString &toDeviceId,
                    const base::Json &payload)
{
    LanMessage m = LanMessage::make(type);
    m.id = newUuid();
    m.fromId = fromId;
    m.toDeviceId = toDeviceId;
    base::Json content = base::Json::object();
    content["action"] = base::toStd(lanMessageTypeName(type));
    content["payload"] = payload;
    m.content = base::jsonToString(content);
    return m;
}

base::Json payloadOf(const LanMessage &message)
{
    base::Json decoded = message.decodedContent ? *message.decodedContent
                                                : base::parseJson(message.content.value_or(QStringLiteral("{}")));
    if (decoded.is_object()) {
        auto it = decoded.find("payload");
        if (it != decoded.end() && it->is_object())
            return *it;
    }
    return decoded;
}

} // namespace rpc_protocol

} // namespace agent
