#include "app/service/ai/mcp_config.h"

#include "base/console.h"
#include "base/error.h"

namespace tavrio {

QString MCPConfig::toString() const
{
    return QStringLiteral("MCPConfig(host: ") + host + QStringLiteral(", port: ") + QString::number(port)
           + QStringLiteral(", summary: ") + summary() + u')';
}

MCPConfig MCPConfig::fromJson(const base::Json &json)
{
    MCPConfig c;
    if (json.contains("host") && !json["host"].is_null())
        c.host = base::fromStd(json["host"].get<std::string>());
    if (json.contains("port") && !json["port"].is_null()) {
        if (!json["port"].is_number_integer())
            throw base::Error(QStringLiteral("port is not an integer"));
        c.port = json["port"].get<int>();
    }
    if (json.contains("key") && !json["key"].is_null())
        c.key = base::fromStd(json["key"].get<std::string>());
    return c;
}

std::optional<MCPConfig> MCPConfig::fromJsonString(const QString &text)
{
    try {
        const base::Json json = base::parseJson(text);
        if (!json.is_object())
            throw base::Error(QStringLiteral("not a JSON object"));
        return fromJson(json);
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("解析MCP配置失败: ") + base::errorMessage(e));
        return std::nullopt;
    }
}

base::Json MCPConfig::toJson() const
{
    return base::Json{{"host", base::toStd(host)}, {"port", port},
                      {"key", key ? base::Json(base::toStd(*key)) : base::Json()}};
}

} // namespace tavrio
