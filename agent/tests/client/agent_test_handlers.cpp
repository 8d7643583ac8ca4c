/*
 * Serves agent RPC methods from a local AgentImpl inside the test process, so a remote proxy can
 * be driven against a real agent. agentHandlers builds a table from method name to coroutine;
 * inProcessInvoker wraps that table in the function a proxy calls and puts each result into the
 * reply map. Handlers read params through the request records and answer with the maps the proxy's
 * readers expect. Methods with nothing to serve give fixed empty answers, and a method outside the
 * table fails as not registered.
 */
#include "agent/tests/client/agent_test_handlers.h"

#include "agent/src/agent/entity/agent_rpc_requests.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/impl/message_read_state.h"
#include "agent/src/agent/rpc/agent_rpc_methods.h"
#include "agent/src/rpc/rpc_protocol.h"

#include <QPointer>

namespace agent::test {

using base::Json;
namespace m = agent_rpc_method;

namespace {

// An empty list still gives a "messages" entry holding an empty array. The list starts as
// Json::array() because a default Json is null and would be written as such.
Json messagesMap(const QList<AgentMessage> &messages)
{
    Json list = Json::array();
    for (const AgentMessage &message : messages)
        list.push_back(message.toMap());
    return Json{{"messages", std::move(list)}};
}

} // namespace

// The handlers hold the agent weakly, through a QPointer, and do not keep it alive. The agent
// therefore has to exist for as long as calls can arrive or are still suspended in a handler.
std::map<QString, AgentHandler> agentHandlers(AgentImpl &agentRef)
{
    QPointer<AgentImpl> agent(&agentRef);
    std::map<QString, AgentHandler> h;
    h[m::sendMessage] = [agent](Json params) -> QCoro::Task<Json> {
        // The request is parsed before the agent is touched, so a malformed map throws without
        // having changed any state.
        const auto request = SendMessageRequest::fromMap(params);
        const QString id = co_await agent->sendMessage(MessageInput::fromMap(request.messageData));
        co_return Json{{"messageId", base::toStd(id)}};
    };
    h[m::interrupt] = [agent](Json) -> QCoro::Task<Json> {
        co_await agent->interrupt();
        co_return Json::object();
    };
    h[m::getSessionMessages] = [agent](Json) -> QCoro::Task<Json> {
        co_return messagesMap(co_await agent->getSessionMessages());
    };
    h[m::getMessagesAfterSeq] = [agent](Json params) -> QCoro::Task<Json> {
        const auto request = GetMessagesAfterSeqRequest::fromMap(params);
        // Seq queries go to the agent's read state and use the employee named in the request,
        // whereas the session messages above come from the agent's own session.
        co_return messagesMap(co_await agent->readState().getMessagesAfterSeq(request.employeeId, request.lastSeq,
                                                                              request.limit));
    };
    h[m::getMaxSeq] = [agent](Json params) -> QCoro::Task<Json> {
        // Max seq and session messages share one request record, which is why the session record
        // is read here.
        const auto request = GetSessionMessagesRequest::fromMap(params);
        co_return Json{{"maxSeq", co_await agent->readState().getMaxSeq(request.employeeId)}};
    };
    // A clear seq of 0 tells the asking side that there is no session clear to catch up with, so
    // it keeps its cached rows.
    h[m::getClearSeq] = [](Json) -> QCoro::Task<Json> { co_return Json{{"clearSeq", 0}}; };
    h[m::clearClearSeq] = [](Json) -> QCoro::Task<Json> { co_return Json::object(); };
    h[m::getSessionSummary] = [](Json) -> QCoro::Task<Json> { co_return Json::object(); };
    h[m::getState] = [agent](Json) -> QCoro::Task<Json> { co_return agent->getStateSnapshot().toMap(); };
    h[m::getCallingToolIds] = [agent](Json) -> QCoro::Task<Json> {
        Json ids = Json::array();
        for (const QString &id : agent->getCallingToolIds())
            ids.push_back(base::toStd(id));
        co_return Json{{"callingToolIds", std::move(ids)}};
    };
    h[m::getProvider] = [agent](Json) -> QCoro::Task<Json> {
        const auto config = agent->getProviderConfig();
        // An unset config is answered by an empty object without the entry. Both branches have to
        // be Json for the conditional to compile.
        co_return config ? Json{{"providerConfig", config->toMap()}} : Json::object();
    };
    h[m::getProjectUuid] = [agent](Json) -> QCoro::Task<Json> {
        const auto uuid = agent->getCurrentProjectUuid();
        co_return uuid ? Json{{"projectUuid", base::toStd(*uuid)}} : Json::object();
    };
    // From here to the completed topics the answers are fixed: an empty array under the expected
    // key, so a full sync passes over these methods without finding data.
    h[m::getSkills] = [](Json) -> QCoro::Task<Json> { co_return Json{{"skills", Json::array()}}; };
    h[m::getMcpConfigs] = [](Json) -> QCoro::Task<Json> { co_return Json{{"mcpConfigs", Json::array()}}; };
    h[m::getActiveSpecs] = [](Json) -> QCoro::Task<Json> { co_return Json{{"specs", Json::array()}}; };
    h[m::getCompletedSpecs] = [](Json) -> QCoro::Task<Json> { co_return Json{{"specs", Json::array()}}; };
    h[m::getPendingTopics] = [](Json) -> QCoro::Task<Json> { co_return Json{{"topics", Json::array()}}; };
    h[m::getCompletedTopics] = [](Json) -> QCoro::Task<Json> { co_return Json{{"topics", Json::array()}}; };
    h[m::getPendingPermission] = [agent](Json) -> QCoro::Task<Json> {
        const auto request = agent->getPendingPermissionRequest();
        // With no permission pending the answer is an empty object, in the same way as for the
        // provider and the project.
        co_return request ? Json{{"request", request->toMap()}} : Json::object();
    };
    h[m::respondPermission] = [agent](Json params) -> QCoro::Task<Json> {
        const auto request = RespondPermissionRequest::fromMap(params);
        // Decision and scope arrive as text and are turned into values by their parsers. An absent
        // scope is handed to its parser as an empty string, so the parser's fallback decides.
        co_await agent->respondToPermission(request.requestId, PermissionDecisions::fromString(request.decision),
                                            PermissionApprovalScopes::fromString(request.scope.value_or(QString())),
                                            request.customPattern);
        co_return Json::object();
    };
    return h;
}

// Takes the table by value, so later changes to the caller's map have no effect on the invoker.
std::function<QCoro::Task<Json>(QString, Json)> inProcessInvoker(std::map<QString, AgentHandler> handlers)
{
    // A std::function is copied freely. The shared pointer lets the copies use one table instead
    // of duplicating the handlers, and frees it with the last copy.
    auto table = std::make_shared<std::map<QString, AgentHandler>>(std::move(handlers));
    return [table](QString method, Json params) -> QCoro::Task<Json> {
        const auto it = table->find(method);
        // Thrown inside the coroutine, so the error reaches the caller when it awaits the task. An
        // exception from a handler travels the same way and is not turned into a reply with
        // success set to false.
        if (it == table->end())
            throw RpcException(rpc_protocol::methodNotFound, QStringLiteral("方法未注册: ") + method);
        Json result = co_await it->second(std::move(params));
        co_return Json{{"success", true}, {"result", std::move(result)}, {"error", nullptr}};
    };
}

} // namespace agent::test
