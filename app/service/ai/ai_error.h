/*
 * Names the failures of the AI chat and the error type that carries one of them. An AIError keeps
 * the code and a technical message, while its user text is looked up from the code on demand.
 */
#pragma once

#include "base/error.h"

#include <QString>

#include <optional>

namespace tavrio {

// The order is the index into the text table in ai_error.cpp, so a new code needs its row at the
// same position there.
enum class AIErrorCode { configNotFound, configInvalid, providerNotSet, apiKeyMissing, apiKeyInvalid, networkError,
                         timeout, rateLimitExceeded, serviceUnavailable, sessionNotFound, sessionLoadFailed,
                         sessionSaveFailed, messageSendFailed, messageStreamFailed, messageEmpty, functionCallFailed,
                         functionNotFound, functionExecutionFailed, contextLoadFailed, contextInvalid, unknown };

QString aiErrorCodeName(AIErrorCode code);
QString aiErrorCodeText(AIErrorCode code);     // the log entry's code
QString aiErrorDefaultMessage(AIErrorCode code);
QString aiErrorUserMessage(AIErrorCode code);

// A failure of the direct chat path with the Chinese text a chat view shows.
class AIError final : public base::Error
{
public:
    // Builds the error without logging it; create() also logs.
    AIError(AIErrorCode code, QString message);

    // Logs the error through AILogger.
    static AIError create(AIErrorCode code, const std::optional<QString> &error = std::nullopt,
                          const std::optional<QString> &stackTrace = std::nullopt,
                          const std::optional<QString> &technicalMessage = std::nullopt);
    static AIError fromException(const QString &failureText, const std::optional<QString> &stackTrace = std::nullopt);
    // Gives unknown when none of the known words occurs in the text.
    static AIErrorCode parseErrorCode(const QString &failureText);

    AIErrorCode code() const { return _code; }
    const QString &technicalMessage() const { return _technical; }
    QString userMessage() const { return aiErrorUserMessage(_code); }
    QString toString() const;

private:
    AIErrorCode _code;
    QString _technical;
};

} // namespace tavrio
