/*
 * Counts what an answer has taken so far and throws once a limit is passed; a total exactly at the
 * limit still passes.
 */
#include "agent/src/agent/client/reply_bound.h"

#include "agent/src/agent/client/http_client_error.h"

namespace agent {

void ReplyBound::take(qsizetype chars)
{
    _taken += chars;
    if (_taken > _maxChars)
        throw HttpClientError(HttpClientError::Kind::badResponse,
                              QStringLiteral("模型回复超过上限 %1 个字符，已中断").arg(_maxChars));
}

void ReplyBound::appendLine(QByteArray &whole, const QByteArray &line, qint64 maxBytes)
{
    // Checked before appending, with 1 for the newline: at a limit of 10, 4 bytes held accept a
    // line of 5 but not 6.
    if (whole.size() + line.size() + 1 > maxBytes)
        throw HttpClientError(HttpClientError::Kind::badResponse,
                              QStringLiteral("模型响应超过上限 %1，已中断").arg(base::describeBytes(maxBytes)));
    whole += line;
    whole += '\n';
}

} // namespace agent
