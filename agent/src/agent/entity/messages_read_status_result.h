#pragma once

#include "base/json_util.h"

#include <QHash>
#include <QString>

namespace agent {

// The read status of an employee's messages for one device.
struct MessagesReadStatusResult
{
    QString employeeId;
    QString deviceId;
    QHash<QString, bool> readStatus;

    base::Json toMap() const;
};

} // namespace agent
