#pragma once

#include "agent/src/agent/client/llm_chat_client.h"

#include "base/input_bounds.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace agent {

// The part every model client shares: one POST whose 2xx body is read line by
// line, with an idle limit (no byte for that long) apart from the whole-request
// limit. Our own timeouts are told apart from the caller's abort, and a failed
// answer keeps its status, headers and body.
struct StreamingPost
{
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    using LineSink = std::function<void(const QByteArray &line)>;

    QNetworkAccessManager *network = nullptr;
    QUrl url;
    Headers headers;
    QByteArray body;
    QString logTag;
    bool logRequest = false;
    qint64 idleTimeoutMs = 120'000;
    std::optional<qint64> requestTimeoutMs;
    // Scrubbed from every error text a provider sends back.
    std::optional<QString> secret;
    // A line (an SSE event too) past this ends the call: a peer that never
    // ends its line would otherwise fill memory.
    qint64 maxLineBytes = base::kMaxPeerMessageBytes;
    // Of a failed answer's body only this much is kept; the rest is not read.
    qint64 maxErrorBodyBytes = 64 * 1024;

    // A POST of `body` to the settings' base URL (or `defaultBase`) plus `path`, with their limits.
    static StreamingPost forSettings(const LlmClientSettings &settings, QNetworkAccessManager *network,
                                     const QString &defaultBase, const QString &path, Headers headers, QByteArray body,
                                     QString logTag);

    // Lines come without their "\n" (and "\r"); a last line without one comes too.
    // Throws HttpClientError for every failure; what the sink throws ends the
    // call and comes out of it.
    QCoro::Task<void> run(LineSink onLine, AbortHandle abort) const;
    // The same for an SSE body: the data of each event, a last one without its blank line too.
    QCoro::Task<void> runEvents(LineSink onData, AbortHandle abort) const;
};

} // namespace agent
