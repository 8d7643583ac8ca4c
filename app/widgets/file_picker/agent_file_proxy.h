#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace tavrio {

// One entry of a remote listing as the agent reports it.
struct AgentFileEntry
{
    QString name;
    QString path;
    bool isDirectory = false;
    std::optional<qint64> size;
    std::optional<QString> modified; // ISO 8601 text
};

struct AgentListResult
{
    std::optional<QString> error;
    std::vector<AgentFileEntry> entries;
};

// The file calls of an AI employee's agent proxy; every call is a remote call
// and may throw when the transport fails.
class AgentFileProxy
{
public:
    virtual ~AgentFileProxy() = default;
    virtual QString employeeId() const = 0;
    // The agent runs in this program, not on another device.
    virtual bool isLocalMode() const = 0;
    virtual QCoro::Task<AgentListResult> listDirectory(QString path) = 0;
    virtual QCoro::Task<bool> checkPathExists(QString path) = 0;
    virtual QCoro::Task<bool> createDirectory(QString path) = 0;
};

} // namespace tavrio
