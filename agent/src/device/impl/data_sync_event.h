#pragma once

#include <QSet>
#include <QString>

namespace agent {

// The ids a pull from other devices changed here; sessions are keyed by their employee.
struct DataSyncEvent
{
    QSet<QString> employeeIds;
    QSet<QString> sessionIds;
    QSet<QString> projectIds;

    bool hasChanges() const { return !employeeIds.isEmpty() || !sessionIds.isEmpty() || !projectIds.isEmpty(); }
};

} // namespace agent
