#pragma once

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace tavrio {

// Where the in-app MCP server listens and the bearer key it asks for.
struct MCPConfig
{
    static constexpr auto kStoreKey = "mcp_config";

    QString host = QStringLiteral("localhost");
    int port = 9898;
    std::optional<QString> key;

    static MCPConfig defaultConfig() { return {}; }
    bool isValid() const { return !host.isEmpty() && port > 0; }
    QString summary() const { return QStringLiteral("HTTP: ") + host + u':' + QString::number(port); }
    // Leaves the key out, so log lines never carry it.
    QString toString() const;

    // Throws for a value of the wrong kind.
    static MCPConfig fromJson(const base::Json &json);
    static std::optional<MCPConfig> fromJsonString(const QString &text);
    base::Json toJson() const;
    QString toJsonString() const { return base::jsonToString(toJson()); }

    friend bool operator==(const MCPConfig &, const MCPConfig &) = default;
};

} // namespace tavrio
