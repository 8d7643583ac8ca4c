#pragma once

#include "agent/src/skill/mcp/mcp_types.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace tavrio {

// The outcome of one MCP connection test.
struct McpTestResult
{
    bool success = false;
    std::optional<QString> serverName;
    std::optional<QString> serverVersion;
    std::optional<QString> protocolVersion;
    QList<agent::McpToolDefinition> tools;
    std::optional<QString> error;
    qint64 elapsedMs = 0;

    QString toString() const;
};

// Connects to a configured MCP server as the client "tavrio-test", reads its
// identity and tools, and disconnects. Every failure becomes a failed result.
class McpTestService final
{
public:
    static constexpr auto kClientName = "tavrio-test";
    static constexpr auto kClientVersion = "1.0.0";

    static QCoro::Task<McpTestResult> testFromConfig(std::optional<QString> transportType = std::nullopt,
                                                     std::optional<QString> command = std::nullopt,
                                                     std::optional<QStringList> args = std::nullopt,
                                                     std::optional<QMap<QString, QString>> env = std::nullopt,
                                                     std::optional<QString> url = std::nullopt,
                                                     std::optional<QMap<QString, QString>> headers = std::nullopt);
    static QCoro::Task<McpTestResult> testStdio(QString command, std::optional<QStringList> args,
                                                std::optional<QMap<QString, QString>> env);
    static QCoro::Task<McpTestResult> testHttp(std::optional<QMap<QString, QString>> headers, QString url);
    static QCoro::Task<McpTestResult> testSse(std::optional<QMap<QString, QString>> headers, QString url);

    // The error text as the result carries it.
    static QString formatError(const QString &text);

    // Tests shorten the 15 s connect and 10 s listing limits.
    static void setTimeoutsForTesting(std::chrono::milliseconds connect, std::chrono::milliseconds list);
    static void resetForTesting();
};

} // namespace tavrio
