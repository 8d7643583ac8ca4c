#pragma once

#include "agent/src/persistence/entities/mcp_server_config.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace agent {

struct AiEmployeeSkillEntity;

// A stdio MCP server is a command this device runs. One that another device
// defined for an employee (over the LAN) is held until this device's user
// confirms it, the first time it would start; servers defined here run as before.
// A hold belongs to the device that received the server: one process may run
// several devices (one per space), and the one that defined it never waits.
class StdioMcpApproval final
{
public:
    struct Request
    {
        QString employeeId;
        QString serverName;
        QString command;
        QStringList args;
        // Only the names: the values are credentials.
        QStringList envNames;
    };
    // Answers whether the server may run; none installed: it may not.
    using Confirmer = std::function<QCoro::Task<bool>(Request request)>;

    static void setConfirmer(Confirmer confirmer);
    // Command, arguments and environment: what decides what runs.
    static QString fingerprint(const McpServerConfig &config);
    // Holds on `deviceId` each stdio server of `incoming` that `current` (what
    // the employee already has there) does not run alike.
    static void holdDefinedElsewhere(const QString &deviceId, const QString &employeeId,
                                     const QList<McpServerConfig> &incoming, const QList<McpServerConfig> &current);
    // The same for the skill record `deviceId` is about to store from a peer's
    // copy, against the one it had.
    static void holdReceivedRecord(const QString &deviceId, const AiEmployeeSkillEntity &received,
                                   const std::optional<AiEmployeeSkillEntity> &stored);
    static bool isHeld(const QString &deviceId, const QString &employeeId, const McpServerConfig &config);
    // Returns when the server may start on `deviceId`; throws when it waits
    // for a confirmation that is refused, still open or cannot be asked.
    static QCoro::Task<void> ensureMayStart(QString deviceId, QString employeeId, McpServerConfig config);
    static void resetForTesting();
};

} // namespace agent
