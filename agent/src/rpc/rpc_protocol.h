#pragma once

#include "agent/src/entity/lan_message.h"

#include "base/error.h"
#include "base/json_util.h"

#include <QString>

#include <optional>

namespace agent {

struct RpcError
{
    int code = 0;
    QString message;

    base::Json toJson() const;
    static RpcError fromJson(const base::Json &map);
};

struct RpcRequest
{
    static constexpr int defaultTimeoutMs = 30000;

    QString requestId;
    QString method;
    base::Json params = base::Json::object();
    QString fromDeviceId;
    QString toDeviceId;
    int timeout = defaultTimeoutMs;

    base::Json toJson() const;
    static RpcRequest fromJson(const base::Json &map);
};

struct RpcResponse
{
    QString requestId;
    bool success = false;
    std::optional<base::Json> result;
    std::optional<RpcError> error;

    static RpcResponse successOf(QString requestId, base::Json result);
    base::Json toJson() const;
    static RpcResponse fromJson(const base::Json &map);
};

struct RpcStreamChunk
{
    QString requestId;
    QString chunk;

    base::Json toJson() const;
    static RpcStreamChunk fromJson(const base::Json &map);
};

struct RpcStreamEnd
{
    QString requestId;
    std::optional<base::Json> result;

    base::Json toJson() const;
    static RpcStreamEnd fromJson(const base::Json &map);
};

// One item of a streamed call, on either side; never sent as such.
struct RpcStreamEvent
{
    std::optional<QString> chunk;
    std::optional<base::Json> result;
    bool isDone = false;

    static RpcStreamEvent ofChunk(QString text) { return {std::move(text), std::nullopt, false}; }
    static RpcStreamEvent done(base::Json result) { return {std::nullopt, std::move(result), true}; }
};

// The other side answered rpcError.
class RpcException : public base::Error
{
public:
    RpcException(int code, const QString &message) : base::Error(message), _code(code) {}
    int code() const { return _code; }
    QString toString() const
    {
        return QStringLiteral("RpcException: [") + QString::number(_code) + QStringLiteral("] ") + message();
    }

private:
    int _code;
};

class RpcTimeoutError : public base::Error
{
public:
    RpcTimeoutError(const QString &message, int durationMs) : base::Error(message), _durationMs(durationMs) {}
    int durationMs() const { return _durationMs; }

private:
    int _durationMs;
};

namespace rpc_protocol {

inline constexpr int methodNotFound = 2001;
inline constexpr int internalError = 1999;
inline const QString streamMethod = QStringLiteral("agentReadFileStream");

// A LanMessage of `type` whose content is {action, payload}.
LanMessage envelope(LanMessageType type, const QString &fromId, const QString &toDeviceId,
                    const base::Json &payload);
// The payload of a received RPC message: content's `payload`, or the whole
// decoded content without one; "{}" for an absent content.
base::Json payloadOf(const LanMessage &message);

} // namespace rpc_protocol

} // namespace agent
