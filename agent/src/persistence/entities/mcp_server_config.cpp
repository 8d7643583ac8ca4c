#include "agent/src/persistence/entities/mcp_server_config.h"

#include "agent/src/persistence/entities/map_fields.h"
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

// Any values, each in text form; a present value that is not a list throws.
struct ArgsCodec
{
    static void write(base::Json &m, const char *k, const std::optional<QStringList> &v)
    {
        if (v)
            m[k] = map_fields::TextListCodec::listJson(*v);
    }
    static void read(const base::Json &m, const char *k, std::optional<QStringList> &v)
    {
        auto it = m.find(k);
        if (it == m.end() || it->is_null())
            return;
        if (!it->is_array())
            throw TypeError(QStringLiteral("args: expected a list"));
        QStringList list;
        for (const auto &a : *it)
            list.append(map_fields::textForm(a));
        v = list;
    }
};

// Left out when unset; a present value that is not a map throws.
struct RetryCodec
{
    static void write(base::Json &m, const char *k, const std::optional<McpRetryConfig> &v)
    {
        if (v)
            m[k] = v->toMap();
    }
    static void read(const base::Json &m, const char *k, std::optional<McpRetryConfig> &v)
    {
        auto it = m.find(k);
        if (it == m.end() || it->is_null())
            return;
        if (!it->is_object())
            throw TypeError(QStringLiteral("retryConfig: expected a map"));
        v = McpRetryConfig::fromMap(*it);
    }
};

using namespace map_fields;
using RetryRow = McpRetryConfig;
using ServerRow = McpServerConfig;

constexpr auto kRetryFields = base::fields::table<RetryRow>(
    integer("maxRetries", &RetryRow::maxRetries), integer("retryDelay", &RetryRow::retryDelay),
    boolean("exponentialBackoff", &RetryRow::exponentialBackoff));

constexpr auto kServerFields = base::fields::table<ServerRow>(
    text("name", &ServerRow::name), omitText("displayName", &ServerRow::displayName),
    omitText("description", &ServerRow::description), text("transportType", &ServerRow::transportType),
    omitText("command", &ServerRow::command), base::fields::codec<ArgsCodec>("args", &ServerRow::args),
    textMap("env", &ServerRow::env), omitText("url", &ServerRow::url), textMap("headers", &ServerRow::headers),
    boolean("enabled", &ServerRow::enabled), boolean("autoStart", &ServerRow::autoStart),
    omitInteger("timeout", &ServerRow::timeout),
    base::fields::codec<RetryCodec>("retryConfig", &ServerRow::retryConfig));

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
    return kRetryFields.write(*this);
}

McpRetryConfig McpRetryConfig::fromMap(const base::Json &map)
{
    return kRetryFields.read(map);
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
    return kServerFields.write(*this);
}

McpServerConfig McpServerConfig::fromMap(const base::Json &map)
{
    return kServerFields.read(map);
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
