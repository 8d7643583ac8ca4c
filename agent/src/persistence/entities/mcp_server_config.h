#pragma once

#include "base/json_util.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace agent {

struct McpRetryConfig
{
    qint64 maxRetries = 3;
    qint64 retryDelay = 1000; // ms
    bool exponentialBackoff = true;

    base::Json toMap() const;
    static McpRetryConfig fromMap(const base::Json &map);
    QString toString() const;
    friend bool operator==(const McpRetryConfig &, const McpRetryConfig &) = default;
};

// One MCP server an employee or skill reaches. `env` and `headers` values are
// credentials: never logged, and protected at rest by the stores.
struct McpServerConfig
{
    QString name;
    std::optional<QString> displayName;
    std::optional<QString> description;
    QString transportType = QStringLiteral("stdio");
    std::optional<QString> command;
    std::optional<QStringList> args;
    std::optional<QMap<QString, QString>> env;
    std::optional<QString> url;
    std::optional<QMap<QString, QString>> headers;
    bool enabled = true;
    bool autoStart = true;
    std::optional<qint64> timeout;
    std::optional<McpRetryConfig> retryConfig;

    static McpServerConfig stdio(QString name, QString command, std::optional<QStringList> args = std::nullopt,
                                 std::optional<QMap<QString, QString>> env = std::nullopt);
    static McpServerConfig sse(QString name, QString url, std::optional<QMap<QString, QString>> headers = std::nullopt);
    static McpServerConfig http(QString name, QString url, std::optional<QMap<QString, QString>> headers = std::nullopt);

    base::Json toMap() const;
    // Throws TypeError on a value of the wrong kind.
    static McpServerConfig fromMap(const base::Json &map);
    // Never fails: bad input is logged at debug level and gives an empty list.
    static QList<McpServerConfig> parseList(const std::optional<QString> &text);
    static QList<McpServerConfig> _convertLegacyMap(const base::Json &object);
    static QString toJsonString(const QList<McpServerConfig> &list);
    QString toString() const;

    friend bool operator==(const McpServerConfig &a, const McpServerConfig &b)
    {
        return a.name == b.name && a.transportType == b.transportType && a.command == b.command && a.enabled == b.enabled;
    }
};

size_t qHash(const McpServerConfig &config, size_t seed = 0);
size_t qHash(const McpRetryConfig &config, size_t seed = 0);

// Protects (or restores) every env and headers value inside an MCP server list
// text, array or legacy object form; any other text passes unchanged.
QString protectMcpSecrets(const QString &text);
QString unprotectMcpSecrets(const QString &text);
// For log lines: every env and headers value, at any depth, becomes "***"; a
// text that is not JSON but names env or headers is hidden whole.
QString maskMcpSecrets(const QString &text);

} // namespace agent
