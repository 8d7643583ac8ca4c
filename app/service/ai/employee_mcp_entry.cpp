#include "app/service/ai/employee_mcp_entry.h"

#include <QRegularExpression>

namespace tavrio {

namespace {

std::optional<QMap<QString, QString>> parseLines(const QString &text, QChar separator, bool trimParts)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QMap<QString, QString> map;
    for (const QString &raw : trimmed.split(u'\n')) {
        const QString line = raw.trimmed();
        const qsizetype at = line.indexOf(separator);
        if (at <= 0)
            continue;
        QString key = line.left(at);
        QString value = line.mid(at + 1);
        if (trimParts) {
            key = key.trimmed();
            value = value.trimmed();
        }
        map.insert(key, value);
    }
    return map.isEmpty() ? std::nullopt : std::optional(map);
}

QString text(const base::Json &object, const char *key)
{
    return base::stringMember(object, key).value_or(QString());
}

QStringList textList(const base::Json &array)
{
    QStringList list;
    for (const base::Json &v : array)
        list << (v.is_string() ? base::fromStd(v.get<std::string>()) : base::fromStd(v.dump()));
    return list;
}

QStringList textLines(const base::Json &object, const QString &joiner)
{
    QStringList lines;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString value = it.value().is_string() ? base::fromStd(it.value().get<std::string>())
                                                     : base::fromStd(it.value().dump());
        lines << base::fromStd(it.key()) + joiner + value;
    }
    return lines;
}

} // namespace

std::optional<QStringList> EmployeeMcpEntry::parseArgs(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return trimmed.split(space);
}

std::optional<QMap<QString, QString>> EmployeeMcpEntry::parseEnv(const QString &text)
{
    return parseLines(text, u'=', false);
}

std::optional<QMap<QString, QString>> EmployeeMcpEntry::parseHeaders(const QString &text)
{
    return parseLines(text, u':', true);
}

agent::McpServerConfig EmployeeMcpEntry::buildConfig(const EmployeeMcpForm &form)
{
    agent::McpServerConfig config;
    config.name = form.name;
    config.description = form.description;
    config.transportType = form.transportType;
    if (form.transportType == u"sse" || form.transportType == u"http") {
        config.url = form.url;
        config.headers = form.headers;
    } else {
        config.command = form.command.value_or(QString());
        config.args = form.args;
        config.env = form.env;
    }
    config.enabled = true;
    config.autoStart = true;
    return config;
}

QString EmployeeMcpEntry::configText(const agent::McpServerConfig &config)
{
    return agent::McpServerConfig::toJsonString({config});
}

std::optional<base::Json> EmployeeMcpEntry::parseMcpConfig(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    std::optional<base::Json> value = base::tryParseJson(*text);
    if (!value)
        return std::nullopt;
    if (value->is_array() && !value->empty()) {
        base::Json first = value->front();
        value = std::move(first);
    }
    return value->is_object() ? value : std::nullopt;
}

QString EmployeeMcpEntry::transportOf(const std::optional<base::Json> &config)
{
    const auto type = config ? base::stringMember(*config, "transportType") : std::nullopt;
    return type.value_or(QStringLiteral("stdio"));
}

QString EmployeeMcpEntry::summaryOf(const std::optional<base::Json> &config)
{
    if (transportOf(config) != u"stdio")
        return config ? text(*config, "url") : QString();
    QString summary = config ? text(*config, "command") : QString();
    summary += u' ';
    if (config && config->contains("args") && (*config)["args"].is_array())
        summary += textList((*config)["args"]).join(u' ');
    while (summary.endsWith(u' '))
        summary.chop(1);
    return summary;
}

EmployeeMcpEntry::DialogTexts EmployeeMcpEntry::dialogTexts(const std::optional<base::Json> &config)
{
    DialogTexts texts;
    if (!config)
        return texts;
    const base::Json &c = *config;
    texts.transportType = transportOf(config);
    texts.command = text(c, "command");
    texts.url = text(c, "url");
    if (c.contains("args") && c["args"].is_array())
        texts.args = textList(c["args"]).join(u' ');
    if (c.contains("env") && c["env"].is_object())
        texts.env = textLines(c["env"], QStringLiteral("=")).join(u'\n');
    if (c.contains("headers") && c["headers"].is_object())
        texts.headers = textLines(c["headers"], QStringLiteral(": ")).join(u'\n');
    return texts;
}

} // namespace tavrio
