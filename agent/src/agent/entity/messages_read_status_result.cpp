#include "agent/src/agent/entity/messages_read_status_result.h"

namespace agent {

base::Json MessagesReadStatusResult::toMap() const
{
    base::Json status = base::Json::object();
    for (auto it = readStatus.begin(); it != readStatus.end(); ++it)
        status[base::toStd(it.key())] = it.value();
    return base::Json{{"employeeId", base::toStd(employeeId)}, {"deviceId", base::toStd(deviceId)}, {"readStatus", status}};
}

} // namespace agent
