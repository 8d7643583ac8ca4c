/*
 * Turns failure codes and raw failure texts into errors that carry a Chinese text for the user and
 * a technical message for the log. One table holds the texts of each code, and the lookup
 * functions read it by the code's number. fromException picks a code from the text's wording and
 * hands it to create, which builds the error, logs it and returns it; throwing is left to the
 * caller.
 */
#include "app/service/ai/ai_error.h"

#include "app/service/ai/ai_logger.h"

#include <array>

namespace tavrio {

namespace {

struct CodeRow
{
    const char *name;
    const char *errorCode;
    const char *message;
    const char *user;
};

// Rows stand in the order of AIErrorCode, because the enum value is the index: timeout is value 6
// and reads the seventh row. A code added to the enum needs its row at the same place and a larger
// array size.
constexpr std::array<CodeRow, 21> kCodes{{
    {"configNotFound", "CONFIG_NOT_FOUND", "AI配置未找到", "AI未配置，请先在设置中配置AI提供商"},
    {"configInvalid", "CONFIG_INVALID", "AI配置无效", "AI配置无效，请检查设置"},
    {"providerNotSet", "PROVIDER_NOT_SET", "AI提供商未设置", "AI未配置，请先选择AI提供商"},
    {"apiKeyMissing", "API_KEY_MISSING", "API密钥缺失", "API密钥未设置，请在设置中配置"},
    {"apiKeyInvalid", "API_KEY_INVALID", "API密钥无效", "API密钥验证失败，请检查配置"},
    {"networkError", "NETWORK_ERROR", "网络连接失败", "网络连接失败，请检查网络设置"},
    {"timeout", "TIMEOUT", "请求超时", "请求超时，请稍后重试"},
    {"rateLimitExceeded", "RATE_LIMIT_EXCEEDED", "请求频率超限", "请求过于频繁，请稍后再试"},
    {"serviceUnavailable", "SERVICE_UNAVAILABLE", "服务不可用", "AI服务暂时不可用，请稍后重试"},
    {"sessionNotFound", "SESSION_NOT_FOUND", "会话未找到", "会话未找到，请重新开始"},
    {"sessionLoadFailed", "SESSION_LOAD_FAILED", "会话加载失败", "加载会话失败，请重试"},
    {"sessionSaveFailed", "SESSION_SAVE_FAILED", "会话保存失败", "保存会话失败"},
    {"messageSendFailed", "MESSAGE_SEND_FAILED", "消息发送失败", "发送消息失败，请重试"},
    {"messageStreamFailed", "MESSAGE_STREAM_FAILED", "消息流式传输失败", "接收回复失败，请重试"},
    {"messageEmpty", "MESSAGE_EMPTY", "消息内容为空", "请输入消息内容"},
    {"functionCallFailed", "FUNCTION_CALL_FAILED", "函数调用失败", "操作执行失败"},
    {"functionNotFound", "FUNCTION_NOT_FOUND", "函数未找到", "不支持的操作"},
    {"functionExecutionFailed", "FUNCTION_EXECUTION_FAILED", "函数执行失败", "操作执行出错，请重试"},
    {"contextLoadFailed", "CONTEXT_LOAD_FAILED", "上下文加载失败", "加载上下文失败"},
    {"contextInvalid", "CONTEXT_INVALID", "上下文无效", "上下文信息无效"},
    {"unknown", "UNKNOWN", "未知错误", "发生未知错误，请重试"},
}};

// at() throws std::out_of_range for a value past the table instead of reading beyond it.
const CodeRow &row(AIErrorCode code) { return kCodes.at(std::size_t(code)); }

} // namespace

QString aiErrorCodeName(AIErrorCode code) { return QString::fromLatin1(row(code).name); }
QString aiErrorCodeText(AIErrorCode code) { return QString::fromLatin1(row(code).errorCode); }
QString aiErrorDefaultMessage(AIErrorCode code) { return QString::fromUtf8(row(code).message); }
QString aiErrorUserMessage(AIErrorCode code) { return QString::fromUtf8(row(code).user); }

// The base error carries the user's text; the technical one stays in _technical.
AIError::AIError(AIErrorCode code, QString message)
    : base::Error(aiErrorUserMessage(code)), _code(code), _technical(std::move(message))
{
}

AIError AIError::create(AIErrorCode code, const std::optional<QString> &error, const std::optional<QString> &stackTrace,
                        const std::optional<QString> &technicalMessage)
{
    // Without a technical message the code's default one is logged and kept.
    AIError e(code, technicalMessage.value_or(aiErrorDefaultMessage(code)));
    AILogger::error(e.technicalMessage(), error, stackTrace, base::Json{{"errorCode", base::toStd(aiErrorCodeText(code))}});
    return e;
}

AIError AIError::fromException(const QString &failureText, const std::optional<QString> &stackTrace)
{
    return create(parseErrorCode(failureText), failureText, stackTrace);
}

// The first matching group wins, so the order decides for texts that fit several: "Socket timeout"
// gives networkError, not timeout.
AIErrorCode AIError::parseErrorCode(const QString &failureText)
{
    // The words below are lower case, so the text is lowered to match in any case.
    const QString t = failureText.toLower();
    const auto has = [&](std::initializer_list<const char *> words) {
        for (const char *w : words)
            if (t.contains(QLatin1String(w)))
                return true;
        return false;
    };
    if (has({"network", "socket"})) return AIErrorCode::networkError;
    if (has({"timeout"})) return AIErrorCode::timeout;
    if (has({"rate limit", "429"})) return AIErrorCode::rateLimitExceeded;
    if (has({"unavailable", "503"})) return AIErrorCode::serviceUnavailable;
    if (has({"auth", "401", "api key"})) return AIErrorCode::apiKeyInvalid;
    if (has({"not found", "404"})) return AIErrorCode::sessionNotFound;
    return AIErrorCode::unknown;
}

QString AIError::toString() const
{
    return QStringLiteral("AIError(code: AIErrorCode.") + aiErrorCodeName(_code) + QStringLiteral(", message: ")
           + _technical + u')';
}

} // namespace tavrio
