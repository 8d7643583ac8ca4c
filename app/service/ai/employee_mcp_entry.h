#pragma once

#include "agent/src/persistence/entities/mcp_server_config.h"

#include "base/json_util.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrio {

// The values an MCP server entry of an employee is made from: what the add
// and edit dialog hands over, and what it shows again when editing.
struct EmployeeMcpForm
{
    QString name;
    std::optional<QString> description;
    QString transportType = QStringLiteral("stdio");
    std::optional<QString> command;
    std::optional<QStringList> args;
    std::optional<QMap<QString, QString>> env;
    std::optional<QString> url;
    std::optional<QMap<QString, QString>> headers;
};

// How the entry texts of an MCP skill are read and written.
struct EmployeeMcpEntry
{
    // Arguments split at every run of white space; none for an empty text.
    static std::optional<QStringList> parseArgs(const QString &text);
    // KEY=VALUE lines split at the first "="; nothing beyond the line is trimmed.
    static std::optional<QMap<QString, QString>> parseEnv(const QString &text);
    // "Key: Value" lines split at the first ":"; key and value trimmed.
    static std::optional<QMap<QString, QString>> parseHeaders(const QString &text);

    // The configuration of one server, holding only the keys of its transport.
    static agent::McpServerConfig buildConfig(const EmployeeMcpForm &form);
    // The skill's config text: a JSON array of one server configuration.
    static QString configText(const agent::McpServerConfig &config);
    // The first object of the array, or the object itself; none otherwise.
    static std::optional<base::Json> parseMcpConfig(const std::optional<QString> &text);

    static QString transportOf(const std::optional<base::Json> &config);
    // The card's one-line summary: command and arguments, or the URL.
    static QString summaryOf(const std::optional<base::Json> &config);

    // The dialog's texts when editing an entry with this configuration.
    struct DialogTexts
    {
        QString transportType = QStringLiteral("stdio");
        QString command, args, env, url, headers;
    };
    static DialogTexts dialogTexts(const std::optional<base::Json> &config);
};

} // namespace tavrio
