#pragma once

#include <QString>

namespace tavrio {

// Keys of the per-space LAN client settings.
class ConfigKeys final
{
public:
    static QString lanClientEnabled(const QString &spaceId);
    static QString lanClientHostIp(const QString &spaceId);
    static QString lanClientPort(const QString &spaceId);
    static QString lanClientSpaceId(const QString &spaceId);
    static QString lanClientTopic(const QString &spaceId);
};

} // namespace tavrio
