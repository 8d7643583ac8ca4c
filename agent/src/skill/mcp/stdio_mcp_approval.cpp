#include "agent/src/skill/mcp/stdio_mcp_approval.h"

#include "agent/src/persistence/entities/skill_entity.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/utils/logger.h"

#include "base/app_paths.h"
#include "base/json_util.h"
#include "base/reset_registry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace agent {

namespace {

const Logger &logger()
{
    static const Logger instance(QStringLiteral("StdioMcpApproval"));
    return instance;
}

struct State
{
    bool loaded = false;
    QSet<QString> held;
    QSet<QString> asking;
    StdioMcpApproval::Confirmer confirmer;
};

State &state()
{
    static State s;
    [[maybe_unused]] static const bool registered = base::registerReset(&StdioMcpApproval::resetForTesting);
    return s;
}

QString storeFile()
{
    return base::dataRoot() + QStringLiteral("/agent/mcp_stdio_held.json");
}

QSet<QString> &held()
{
    State &s = state();
    if (!s.loaded) {
        s.loaded = true;
        QFile file(storeFile());
        if (file.open(QIODevice::ReadOnly)) {
            const std::optional<base::Json> json = base::tryParseJson(QString::fromUtf8(file.readAll()));
            if (json && json->is_array())
                for (const base::Json &key : *json)
                    if (key.is_string())
                        s.held.insert(base::fromStd(key.get<std::string>()));
        }
    }
    return s.held;
}

void persist()
{
    base::Json list = base::Json::array();
    for (const QString &key : std::as_const(state().held))
        list.push_back(base::toStd(key));
    QDir().mkpath(QFileInfo(storeFile()).path());
    QSaveFile file(storeFile());
    if (!file.open(QIODevice::WriteOnly)) {
        logger().warn(QStringLiteral("无法保存待确认的 MCP 命令列表"));
        return;
    }
    file.write(QByteArray::fromStdString(list.dump()));
    file.commit();
}

bool isStdio(const McpServerConfig &config)
{
    return config.transportType != u"sse" && config.transportType != u"http";
}

QString keyOf(const QString &deviceId, const QString &employeeId, const McpServerConfig &config)
{
    return deviceId + u'/' + employeeId + u'/' + StdioMcpApproval::fingerprint(config);
}

// Holds saved before they named their device stay held on every device.
QString unscopedKeyOf(const QString &employeeId, const McpServerConfig &config)
{
    return employeeId + u'/' + StdioMcpApproval::fingerprint(config);
}

} // namespace

void StdioMcpApproval::setConfirmer(Confirmer confirmer)
{
    state().confirmer = std::move(confirmer);
}

QString StdioMcpApproval::fingerprint(const McpServerConfig &config)
{
    base::Json what{{"command", base::toStd(config.command.value_or(QString()))}};
    base::Json args = base::Json::array();
    for (const QString &arg : config.args.value_or(QStringList()))
        args.push_back(base::toStd(arg));
    what["args"] = std::move(args);
    base::Json env = base::Json::object();
    const QMap<QString, QString> vars = config.env.value_or(QMap<QString, QString>());
    for (auto it = vars.cbegin(); it != vars.cend(); ++it)
        env[base::toStd(it.key())] = base::toStd(it.value());
    what["env"] = std::move(env);
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromStdString(what.dump()), QCryptographicHash::Sha256).toHex());
}

void StdioMcpApproval::holdDefinedElsewhere(const QString &deviceId, const QString &employeeId,
                                            const QList<McpServerConfig> &incoming,
                                            const QList<McpServerConfig> &current)
{
    QSet<QString> known;
    for (const McpServerConfig &config : current)
        if (isStdio(config))
            known.insert(fingerprint(config));
    bool changed = false;
    for (const McpServerConfig &config : incoming) {
        if (!isStdio(config) || known.contains(fingerprint(config)))
            continue;
        const QString key = keyOf(deviceId, employeeId, config);
        changed |= !held().contains(key);
        held().insert(key);
        logger().info(QStringLiteral("来自其他设备的 stdio MCP 服务待本机确认: ") + config.name);
    }
    if (changed)
        persist();
}

void StdioMcpApproval::holdReceivedRecord(const QString &deviceId, const AiEmployeeSkillEntity &received,
                                          const std::optional<AiEmployeeSkillEntity> &stored)
{
    if (received.skillType != u"mcp" || received.deleted == 1)
        return;
    holdDefinedElsewhere(deviceId, received.employeeId, McpServerConfig::parseList(received.config),
                         stored ? McpServerConfig::parseList(stored->config) : QList<McpServerConfig>());
}

bool StdioMcpApproval::isHeld(const QString &deviceId, const QString &employeeId, const McpServerConfig &config)
{
    return isStdio(config)
           && (held().contains(keyOf(deviceId, employeeId, config))
               || held().contains(unscopedKeyOf(employeeId, config)));
}

QCoro::Task<void> StdioMcpApproval::ensureMayStart(QString deviceId, QString employeeId, McpServerConfig config)
{
    if (!isHeld(deviceId, employeeId, config))
        co_return;
    const QString key = keyOf(deviceId, employeeId, config);
    const Confirmer confirmer = state().confirmer;
    if (!confirmer)
        throw StateError(QStringLiteral("该 MCP 命令由其他设备添加，需在本机确认后才能运行: ") + config.name);
    if (state().asking.contains(key))
        throw StateError(QStringLiteral("该 MCP 命令正在等待本机确认: ") + config.name);
    state().asking.insert(key);
    Request request{employeeId, config.name, config.command.value_or(QString()), config.args.value_or(QStringList()),
                    config.env.value_or(QMap<QString, QString>()).keys()};
    bool allowed = false;
    std::exception_ptr failure;
    try {
        allowed = co_await confirmer(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    state().asking.remove(key);
    if (failure)
        std::rethrow_exception(failure);
    if (!allowed)
        throw StateError(QStringLiteral("本机未允许运行该 MCP 命令: ") + config.name);
    held().remove(key);
    held().remove(unscopedKeyOf(employeeId, config));
    persist();
}

void StdioMcpApproval::resetForTesting()
{
    state() = State{};
}

} // namespace agent
