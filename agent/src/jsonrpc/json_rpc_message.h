#pragma once

#include "base/error.h"
#include "base/outside_json.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace agent::jsonrpc {

// Standard JSON-RPC 2.0 error codes.
inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kInternalError = -32603;

using base::jsonNestingWithin;
using base::kMaxJsonNesting;

// An error answer from the other side, or one we send back.
class JsonRpcError : public base::Error
{
public:
    JsonRpcError(int code, const QString &message, base::Json data = nullptr)
        : base::Error(message), _code(code), _data(std::move(data)) {}
    int code() const { return _code; }
    const base::Json &data() const { return _data; }

private:
    int _code;
    base::Json _data;
};

// One JSON-RPC 2.0 message, independent of how it travels.
struct JsonRpcMessage
{
    enum class Kind { request, notification, response, error };

    Kind kind = Kind::notification;
    base::Json id;  // number or text; null for notifications
    QString method;
    base::Json params;  // absent when null
    base::Json result;
    int errorCode = 0;
    QString errorMessage;
    base::Json errorData;

    static JsonRpcMessage makeRequest(base::Json id, const QString &method, base::Json params = nullptr);
    static JsonRpcMessage makeNotification(const QString &method, base::Json params = nullptr);
    static JsonRpcMessage makeResponse(base::Json id, base::Json result);
    static JsonRpcMessage makeError(base::Json id, int code, const QString &message, base::Json data = nullptr);

    base::Json toJson() const;
    // Throws JsonRpcError(kInvalidRequest) when `json` is no JSON-RPC 2.0 message.
    static JsonRpcMessage fromJson(const base::Json &json);
};

// A caller's name (a method, a tool) as an error echoes it: a name that
// matches nothing can be any length, and the answer must not grow with it.
QString echoedName(const QString &name);

} // namespace agent::jsonrpc
