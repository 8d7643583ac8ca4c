#include "agent/src/persistence/entities/mcp_server_config.h"

#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/utils/logger.h"

#include "base/protected_store.h"

#include <QHash>

namespace agent {

namespace {

const Logger &log()
{
    static const Logger logger(QStringLiteral("McpServerConfig"));
    return logger;
}

QString textForm(const base::Json &v)
{
    if (v.is_string())
        return base::fromStd(v.get<std::string>());
    return base::fromStd(v.dump());
}

std::optional<QMap<QString, QString>> textMap(const base::Json &map, const char *key)
{
    auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return std::nullopt;
    if (!it->is_object())
        throw TypeError(QStringLiteral("%1: expected a map").arg(QLatin1String(key)));
    QMap<QString, QString> out;
    for (auto e = it->begin(); e != it->end(); ++e)
        out.insert(base::fromStd(e.key()), textForm(e.value()));
    return out;
}

base::Json mapJson(const QMap<QString, QString> &m)
{
    base::Json out = base::Json::object();
    for (auto it = m.begin(); it != m.end(); ++it)
        out[base::toStd(it.key())] = base::toStd(*it);
    return out;
}

template<typename F>
QString transformSecrets(const QString &text, F transform)
{
    auto parsed = base::tryParseJson(text);
    if (!parsed || !(parsed->is_array() || parsed->is_object()))
        return text;
    auto fixServer = [&](base::Json &server) {
        if (!server.is_object())
            return;
        for (const char *key : {"env", "headers"}) {
            auto it = server.find(key);
            if (it == server.end() || !it->is_object())
                continue;
            for (auto e = it->begin(); e != it->end(); ++e)
                if (e.value().is_string())
                    e.value() = base::toStd(transform(base::fromStd(e.value().get<std::string>())));
        }
    };
    for (auto &server : *parsed)
        fixServer(server);
    return base::jsonToString(*parsed);
}

} // namespace

base::Json McpRetryConfig::toMap() const
{
    base::Json m = base::Json::object();
    m["maxRetries"] = maxRetries;
    m["retryDelay"] = retryDelay;
    m["exponentialBackoff"] = exponentialBackoff;
    return m;
}

McpRetryConfig McpRetryConfig::fromMap(const base::Json &map)
{
    McpRetryConfig c;
    c.maxRetries = map_read::optInt(map, "maxRetries").value_or(3);
    c.retryDelay = map_read::optInt(map, "retryDelay").value_or(1000);
    c.exponentialBackoff = map_read::optBool(map, "exponentialBackoff").value_or(true);
    return c;
}

QString McpRetryConfig::toString() const
{
    return QStringLiteral("McpRetryConfig(maxRetries: %1, retryDelay: %2, exponentialBackoff: %3)")
        .arg(maxRetries)
        .arg(retryDelay)
        .arg(exponentialBackoff ? QStringLiteral("true") : QStringLiteral("false"));
}

McpServerConfig McpServerConfig::stdio(QString name, QString command, std::optional<QStringList> args,
                                       std::optional<QMap<QString, QString>> env)
{
    McpServerConfig c;
    c.name = std::move(name);
    c.command = std::move(command);
    c.args = std::move(args);
    c.env = std::move(env);
    return c;
}

McpServerConfig McpServerConfig::sse(QString name, QString url, std::optional<QMap<QString, QString>> headers)
{
    McpServerConfig c;
    c.name = std::move(name);
    c.transportType = QStringLiteral("sse");
    c.url = std::move(url);
    c.headers = std::move(headers);
    return c;
}

McpServerConfig McpServerConfig::http(QString name, QString url, std::optional<QMap<QString, QString>> headers)
{
    McpServerConfig c = sse(std::move(name), std::move(url), std::move(headers));
    c.transportType = QStringLiteral("http");
    return c;
}

base::Json McpServerConfig::toMap() const
{
    base::Json m = base::Json::object();
    m["name"] = base::toStd(name);
    if (displayName) m["displayName"] = base::toStd(*displayName);
    if (description) m["description"] = base::toStd(*description);
    m["transportType"] = base::toStd(transportType);
    if (command) m["command"] = base::toStd(*command);
    if (args) {
        base::Json list = base::Json::array();
        for (const QString &a : *args)
            list.push_back(base::toStd(a));
        m["args"] = std::move(list);
    }
    if (env) m["env"] = mapJson(*env);
    if (url) m["url"] = base::toStd(*url);
    if (headers) m["headers"] = mapJson(*headers);
    m["enabled"] = enabled;
    m["autoStart"] = autoStart;
    if (timeout) m["timeout"] = *timeout;
    if (retryConfig) m["retryConfig"] = retryConfig->toMap();
    return m;
}

McpServerConfig McpServerConfig::fromMap(const base::Json &map)
{
    McpServerConfig c;
    c.name = map_read::optText(map, "name").value_or(QString());
    c.displayName = map_read::optText(map, "displayName");
    c.description = map_read::optText(map, "description");
    c.transportType = map_read::optText(map, "transportType").value_or(QStringLiteral("stdio"));
    c.command = map_read::optText(map, "command");
    if (auto it = map.find("args"); it != map.end() && !it->is_null()) {
        if (!it->is_array())
            throw TypeError(QStringLiteral("args: expected a list"));
        QStringList list;
        for (const auto &a : *it)
            list.append(textForm(a));
        c.args = list;
    }
    c.env = textMap(map, "env");
    c.url = map_read::optText(map, "url");
    c.headers = textMap(map, "headers");
    c.enabled = map_read::optBool(map, "enabled").value_or(true);
    c.autoStart = map_read::optBool(map, "autoStart").value_or(true);
    c.timeout = map_read::optInt(map, "timeout");
    if (auto it = map.find("retryConfig"); it != map.end() && !it->is_null()) {
        if (!it->is_object())
            throw TypeError(QStringLiteral("retryConfig: expected a map"));
        c.retryConfig = McpRetryConfig::fromMap(*it);
    }
    return c;
}

QList<McpServerConfig> McpServerConfig::_convertLegacyMap(const base::Json &object)
{
    QList<McpServerConfig> out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().is_object())
            continue;
        base::Json merged = base::Json::object();
        merged["name"] = it.key();
        merged["transportType"] = "stdio";
        for (auto e = it.value().begin(); e != it.value().end(); ++e)
            merged[e.key()] = e.value();
        out.append(fromMap(merged));
    }
    return out;
}

QList<McpServerConfig> McpServerConfig::parseList(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return {};
    try {
        const base::Json decoded = base::parseJson(*text);
        if (decoded.is_array()) {
            QList<McpServerConfig> out;
            for (const auto &element : decoded) {
                if (!element.is_object())
                    throw TypeError(QStringLiteral("server entry is not an object"));
                out.append(fromMap(element));
            }
            return out;
        }
        if (decoded.is_object())
            return _convertLegacyMap(decoded);
        return {};
    } catch (const std::exception &e) {
        log().debug(QStringLiteral("parse MCP server config list failed, returning empty: ") % base::errorMessage(e));
        return {};
    }
}

QString McpServerConfig::toJsonString(const QList<McpServerConfig> &list)
{
    base::Json array = base::Json::array();
    for (const McpServerConfig &c : list)
        array.push_back(c.toMap());
    return base::jsonToString(array);
}

QString McpServerConfig::toString() const
{
    return QStringLiteral("McpServerConfig(name: ") % name % QStringLiteral(", transportType: ") % transportType
        % QStringLiteral(", enabled: ") % (enabled ? QStringLiteral("true") : QStringLiteral("false")) % u')';
}

size_t qHash(const McpServerConfig &c, size_t seed)
{
    return qHashMulti(seed, c.name, c.transportType, c.command.value_or(QString()), c.enabled);
}

size_t qHash(const McpRetryConfig &c, size_t seed)
{
    return qHashMulti(seed, c.maxRetries, c.retryDelay, c.exponentialBackoff);
}

QString protectMcpSecrets(const QString &text)
{
    return transformSecrets(text, [](const QString &v) {
        return base::ProtectedStore::isProtected(v) ? v : base::ProtectedStore::instance().protect(v);
    });
}

QString unprotectMcpSecrets(const QString &text)
{
    return transformSecrets(text, [](const QString &v) { return base::ProtectedStore::instance().unprotect(v); });
}

namespace {

void maskSecretMembers(base::Json &value)
{
    if (value.is_array()) {
        for (auto &element : value)
            maskSecretMembers(element);
        return;
    }
    if (!value.is_object())
        return;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if ((it.key() == "env" || it.key() == "headers") && it.value().is_object()) {
            for (auto e = it.value().begin(); e != it.value().end(); ++e)
                e.value() = "***";
        } else {
            maskSecretMembers(it.value());
        }
    }
}

} // namespace

QString maskMcpSecrets(const QString &text)
{
    auto parsed = base::tryParseJson(text);
    if (!parsed) {
        const bool named = text.contains(QLatin1String("env"), Qt::CaseInsensitive)
                           || text.contains(QLatin1String("headers"), Qt::CaseInsensitive);
        return named ? QStringLiteral("***") : text;
    }
    maskSecretMembers(*parsed);
    return base::jsonToString(*parsed);
}

} // namespace agent
