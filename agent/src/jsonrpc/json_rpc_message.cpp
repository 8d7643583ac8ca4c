#include "agent/src/jsonrpc/json_rpc_message.h"

namespace agent::jsonrpc {

JsonRpcMessage JsonRpcMessage::makeRequest(base::Json id, const QString &method, base::Json params)
{
    JsonRpcMessage m;
    m.kind = Kind::request;
    m.id = std::move(id);
    m.method = method;
    m.params = std::move(params);
    return m;
}

JsonRpcMessage JsonRpcMessage::makeNotification(const QString &method, base::Json params)
{
    JsonRpcMessage m;
    m.kind = Kind::notification;
    m.method = method;
    m.params = std::move(params);
    return m;
}

JsonRpcMessage JsonRpcMessage::makeResponse(base::Json id, base::Json result)
{
    JsonRpcMessage m;
    m.kind = Kind::response;
    m.id = std::move(id);
    m.result = std::move(result);
    return m;
}

JsonRpcMessage JsonRpcMessage::makeError(base::Json id, int code, const QString &message, base::Json data)
{
    JsonRpcMessage m;
    m.kind = Kind::error;
    m.id = std::move(id);
    m.errorCode = code;
    m.errorMessage = message;
    m.errorData = std::move(data);
    return m;
}

base::Json JsonRpcMessage::toJson() const
{
    base::Json json = base::Json::object();
    json["jsonrpc"] = "2.0";
    switch (kind) {
    case Kind::request:
        json["id"] = id;
        [[fallthrough]];
    case Kind::notification:
        json["method"] = base::toStd(method);
        if (!params.is_null())
            json["params"] = params;
        break;
    case Kind::response:
        json["id"] = id;
        json["result"] = result.is_null() ? base::Json::object() : result;
        break;
    case Kind::error: {
        json["id"] = id;
        base::Json error = {{"code", errorCode}, {"message", base::toStd(errorMessage)}};
        if (!errorData.is_null())
            error["data"] = errorData;
        json["error"] = std::move(error);
        break;
    }
    }
    return json;
}

JsonRpcMessage JsonRpcMessage::fromJson(const base::Json &json)
{
    const auto invalid = [] { return JsonRpcError(kInvalidRequest, QStringLiteral("Invalid Request")); };
    if (!json.is_object() || json.value("jsonrpc", base::Json()) != "2.0")
        throw invalid();
    JsonRpcMessage m;
    const auto idIt = json.find("id");
    const bool hasId = idIt != json.end() && !idIt->is_null();
    if (hasId && !idIt->is_number_integer() && !idIt->is_string())
        throw invalid();
    if (hasId)
        m.id = *idIt;
    if (const auto methodIt = json.find("method"); methodIt != json.end()) {
        if (!methodIt->is_string())
            throw invalid();
        m.kind = hasId ? Kind::request : Kind::notification;
        m.method = base::fromStd(methodIt->get<std::string>());
        if (const auto p = json.find("params"); p != json.end()) {
            if (!p->is_object() && !p->is_array())
                throw invalid();
            m.params = *p;
        }
        return m;
    }
    if (const auto r = json.find("result"); r != json.end() && hasId) {
        m.kind = Kind::response;
        m.result = *r;
        return m;
    }
    if (const auto e = json.find("error"); e != json.end() && e->is_object()) {
        m.kind = Kind::error;
        m.errorCode = e->value("code", kInternalError);
        const auto message = e->find("message");
        m.errorMessage = message != e->end() && message->is_string()
                             ? base::fromStd(message->get<std::string>())
                             : QString();
        m.errorData = e->value("data", base::Json());
        return m;
    }
    throw invalid();
}

QString echoedName(const QString &name)
{
    constexpr qsizetype kMaxEchoed = 64;
    if (name.size() <= kMaxEchoed)
        return name;
    const qsizetype cut = name.at(kMaxEchoed - 1).isHighSurrogate() ? kMaxEchoed - 1 : kMaxEchoed;
    return name.left(cut) + QStringLiteral("…");
}

} // namespace agent::jsonrpc
