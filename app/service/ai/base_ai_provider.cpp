#include "app/service/ai/base_ai_provider.h"

#include "app/utils/space_util.h"
#include "base/error.h"

namespace tavrio {

BaseAIProvider::BaseAIProvider(AIProviderConfig placeholder, std::shared_ptr<ChatToolRunner> tools)
    : _config(std::move(placeholder)), _tools(std::move(tools))
{
}

QList<FunctionCallDefinition> BaseAIProvider::supportedFunctions() const
{
    return _tools ? _tools->definitions() : QList<FunctionCallDefinition>{};
}

void BaseAIProvider::setSessionInfo(std::optional<QString> projectUuid, std::optional<QString> sessionId)
{
    _projectUuid = std::move(projectUuid);
    _sessionId = std::move(sessionId);
}

QCoro::Task<AIAction> BaseAIProvider::executeFunctionCall(FunctionCall call)
{
    base::Json arguments;
    QString decodeError;
    try {
        arguments = base::parseJson(call.arguments);
        if (!arguments.is_object())
            decodeError = QStringLiteral("arguments are not a JSON object");
    } catch (const std::exception &e) {
        decodeError = QString::fromUtf8(e.what());
    }
    if (!decodeError.isEmpty()) {
        AIAction action = AIAction::create(AIActionType::search);
        action.markFailed(QStringLiteral("Invalid arguments: ") + decodeError);
        co_return action;
    }
    ChatToolResult result;
    if (!_tools) {
        result.error = QStringLiteral("未知函数: ") + call.name;
    } else {
        try {
            result = co_await _tools->executeFunction(call.name, std::move(arguments), _projectUuid, _sessionId,
                                                      SpaceUtil::getCurrentSpaceId());
        } catch (const std::exception &e) {
            result = {false, std::nullopt, QStringLiteral("执行函数失败: ") + base::errorMessage(e)};
        }
    }
    AIAction action = AIAction::create(aiActionTypeForTool(call.name));
    if (result.success)
        action.markSuccess(result.data);
    else
        action.markFailed(result.error.value_or(QStringLiteral("Unknown error")), result.data);
    co_return action;
}

StreamChatResponse BaseAIProvider::callStep(const AIAction &action, const QString &name, const QString &arguments)
{
    return StreamChatResponse::call(
        FunctionCall{name, arguments, action.result, action.status == AIActionStatus::failed, action.error});
}

QString BaseAIProvider::storedResultText(const ChatMessage &message)
{
    return message.content + u'\n' + message.functionResult.value_or(QString());
}

agent::LlmChatClient::EventSink BaseAIProvider::textDeltas(TextDeltaSink onTextDelta)
{
    return [onTextDelta = std::move(onTextDelta)](const agent::LlmStreamEvent &e) {
        if (onTextDelta && e.kind == agent::LlmStreamEvent::Kind::textDelta && !e.text.isEmpty())
            onTextDelta(e.text);
    };
}

} // namespace tavrio
