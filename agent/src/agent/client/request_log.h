#pragma once

#include <QList>
#include <QPair>
#include <QByteArray>
#include <QUrl>

namespace agent {

// Request logging that never shows credentials: Authorization, x-api-key and
// key-like query parameters are masked; bodies are logged at debug level only.
struct RequestLog final
{
    static QString redactedUrl(const QUrl &url);
    static void logRequest(const QString &tag, const QByteArray &method, const QUrl &url,
                           const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &body);
};

} // namespace agent
