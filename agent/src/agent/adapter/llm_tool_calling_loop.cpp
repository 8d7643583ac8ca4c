/*
 * Runs one batch of tool calls a model has asked for and turns it into results to hand back.
 * executeToolCalls walks the batch in sequence, settles skipped, unknown and refused calls itself,
 * and passes the rest to executeSingleTool, which turns exceptions into error results. Results are
 * gathered by call id and put back into request order at the end. Cancellation is checked again
 * after waits, because the token can change while the coroutine is suspended. Repeated batches are
 * detected separately, from a signature and count that the caller passes in again each round.
 */
#include "agent/src/agent/adapter/llm_chat_adapter.h"

#include "agent/src/agent/adapter/llm_loop_records.h"
#include "agent/src/agent/tool/agent_tool.h"
#include "agent/src/agent/tool/cancellable_tool_executor.h"
#include "agent/src/agent/tool/cancellation_token.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/utils/logger.h"

#include <QElapsedTimer>
#include <QUuid>

namespace agent {
namespace {

const Logger &log()
{
    static const Logger logger(QStringLiteral("LlmChatAdapter"));
    return logger;
}

// The calls as the log names them: names and the size of their arguments.
QString callNames(const QList<LlmToolCall> &calls)
{
    QStringList names;
    for (const auto &call : calls)
        names << call.name + QStringLiteral("(%1 chars)").arg(call.arguments.size());
    return u'[' + names.join(QStringLiteral(", ")) + u']';
}

} // namespace

// Keeps no state of its own: the returned signature and count must be passed back in on the next
// round. Call ids are left out of the signature, so the same request under fresh ids still
// matches.
LlmChatAdapter::DuplicateCheckResult LlmChatAdapter::checkDuplicateToolCalls(
    const QList<LlmToolCall> &calls, const std::optional<QString> &lastSignature, int currentCount)
{
    QStringList parts;
    for (const auto &call : calls)
        parts << call.name + u':' + call.arguments;
    const QString signature = parts.join(u'|');
    // The arguments carry the conversation's words: the log names the calls only.
    log().debug(
        QStringLiteral("checkDuplicateToolCalls: calls=%1, currentCount=%2").arg(callNames(calls)).arg(currentCount));
    if (lastSignature && signature == *lastSignature) {
        const int updated = currentCount + 1;
        log().warn(QStringLiteral("检测到重复工具调用 (第 %1 次): %2").arg(updated).arg(callNames(calls)));
        // The first batch gives 0 and each identical one in a row adds 1, so the sixth identical
        // batch arrives with currentCount 4, makes 5 and sets the flag. A different batch resets
        // the count to 0.
        return {signature, updated, updated >= 5};
    }
    return {signature, 0, false};
}

// A QHash has no dependable order, so the request list drives the output. Calls without an entry
// are left out rather than filled with a blank.
QList<ToolResult> LlmChatAdapter::_resultsInOrder(const QList<LlmToolCall> &calls,
                                                  const QHash<QString, ToolResult> &byId)
{
    QList<ToolResult> results;
    for (const auto &call : calls) {
        if (byId.contains(call.id))
            results << byId.value(call.id);
    }
    return results;
}

void LlmChatAdapter::persistToolResults(const QList<ToolResult> &results, std::optional<base::DateTime> at)
{
    // Without a current employee there is no owner for the message, and an empty group is not
    // worth storing.
    if (results.isEmpty() || !_currentEmployeeUuid)
        return;
    ChatMessage group = ChatMessage::toolResultGroup(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                     *_currentEmployeeUuid, results, at);
    // A result without a name adds an empty string, which keeps toolNames aligned with the results
    // by position.
    base::Json names = base::Json::array();
    for (const auto &r : results)
        names.push_back(r.name.value_or(QString()).toStdString());
    group.metadata = base::Json{{"toolNames", names}};
    storeMessage(group);
}

// Exceptions from the tool end here as error results, so one failing tool does not abort the
// batch. Cancellation is also reported through its own flag, which lets the caller tell it from an
// ordinary failure.
QCoro::Task<LlmChatAdapter::ToolExecResult> LlmChatAdapter::executeSingleTool(base::Json arguments, LlmToolCall call,
                                                                              std::shared_ptr<AgentTool> tool,
                                                                              QPointer<CancellationToken> token)
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    const QString name = tool->name();
    CancellationToken fresh;
    CancellableToolExecutor executor(tool, token ? token.data() : &fresh);
    tool::ToolResult result;
    bool cancelled = false;
    try {
        result = co_await executor.execute(std::move(arguments));
    } catch (const ToolCancelledException &) {
        result = tool::ToolResult::error(QStringLiteral("工具调用已取消: ") + name);
        cancelled = true;
    } catch (...) {
        result = tool::ToolResult::error(QStringLiteral("工具执行异常: ")
                                         + RetryUtil::errorText(std::current_exception()));
    }
    log().debug(QStringLiteral("工具执行完成: %1, isError=%2, duration=%3ms, result=%4 chars")
                    .arg(name, result.isError ? QStringLiteral("true") : QStringLiteral("false"))
                    .arg(stopwatch.elapsed())
                    .arg(result.content.size()));
    co_return ToolExecResult{call, name, result, cancelled};
}

// alreadyCallsSet is held by reference across suspensions, so the caller must keep it alive until
// the task finishes. It carries ids from earlier batches too if the caller passes the same set
// again.
QCoro::Task<LlmChatAdapter::ToolExecSummary> LlmChatAdapter::executeToolCalls(QList<LlmToolCall> calls,
                                                                              QSet<QString> &alreadyCallsSet,
                                                                              QPointer<CancellationToken> token,
                                                                              bool cancelRequested)
{
    QHash<QString, ToolResult> resultsById;
    bool cancelled = false;
    for (const auto &call : calls) {
        // cancelRequested is a copy fixed at the call, while the token is read live before each
        // tool.
        if (cancelRequested || (token && token->isCancelled())) {
            cancelled = true;
            break;
        }
        const QString id = call.id;
        const QString name = call.name;
        std::optional<QString> errorText;
        if (alreadyCallsSet.contains(id)) {
            log().warn(QStringLiteral("检测到重复 toolCallId: %1, 生成跳过结果").arg(id));
            errorText = QStringLiteral("工具调用已跳过: 重复的 toolCallId ") + id;
        } else {
            // Recorded before the tool runs, so an id counts as used even if its call is then
            // refused, unknown or failing.
            alreadyCallsSet.insert(id);
            log().info(QStringLiteral("执行工具调用: %1, toolCallId=%2, alreadyCallsSet.size=%3")
                           .arg(name, id)
                           .arg(alreadyCallsSet.size()));
            base::Json arguments = co_await _parseArgumentsAwaited(call.arguments);
            // Sent before the lookup, so an unregistered or refused tool still shows a start event
            // ahead of its error result.
            if (onToolEvent)
                onToolEvent(ToolCallStartEvent{id, name, arguments});

            const std::shared_ptr<AgentTool> tool = _toolRegistry ? _toolRegistry->getTool(name) : nullptr;
            if (!tool) {
                errorText = QStringLiteral("工具 \"%1\" 未注册").arg(name);
            } else {
                // A tool that asks for no permission is still checked when these particular
                // arguments make it read paths.
                if (_permissionCheck && (tool->requiresPermission() || !tool->readPaths(arguments).isEmpty())) {
                    const auto denied = co_await _permissionCheck(tool, arguments);
                    // A stop or the exit closes the question it waits on: the
                    // call reads cancelled, not as refused by the person.
                    if (token && token->isCancelled()) {
                        cancelled = true;
                        break;
                    }
                    if (denied) {
                        // No value means allowed. An empty text means refused with the default
                        // message, and any other text is passed on as the reason.
                        errorText = denied->isEmpty()
                                        ? QStringLiteral("权限被拒绝: 用户拒绝了工具 \"%1\" 的执行").arg(name)
                                        : *denied;
                    }
                }
                if (!errorText) {
                    // Parsing the arguments also suspends, so a stop may have arrived even when no
                    // permission was asked.
                    if (token && token->isCancelled()) {
                        cancelled = true;
                        break;
                    }
                    _activeTools << tool;
                    const ToolExecResult run = co_await executeSingleTool(arguments, call, tool, token);
                    _activeTools.removeOne(tool);
                    resultsById[call.id] = ToolResult{call.id, run.result.content, run.result.isError || run.cancelled,
                                                      run.toolName};
                    // The result is stored before this test, so the interrupted call keeps its own
                    // text. A tool that reports cancellation while the token is not cancelled
                    // counts as a plain error, and the loop goes on.
                    if (run.cancelled && token && token->isCancelled()) {
                        cancelled = true;
                        break;
                    }
                    continue;
                }
            }
        }
        // Reached only with errorText set: by a repeated id, an unregistered tool or a refusal. A
        // call that ran has already continued or left the loop.
        resultsById[id] = ToolResult{id, *errorText, true, name};
        if (onToolEvent)
            onToolEvent(ToolCallResultEvent{id, name, *errorText, true});
    }
    _activeTools.clear();
    if (cancelled) {
        // Gives the calls not reached an error result, so that none goes unanswered. With calls a,
        // b and c stopped while b runs, a and b keep their stored results and c is filled in here.
        for (const auto &call : calls) {
            if (!resultsById.contains(call.id))
                resultsById[call.id] = ToolResult{call.id, QStringLiteral("工具调用已取消: ") + call.name, true,
                                                  call.name};
        }
    }
    co_return ToolExecSummary{cancelled, _resultsInOrder(calls, resultsById)};
}

} // namespace agent
