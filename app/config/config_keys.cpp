/*
 * Builds the settings keys of the LAN client, one set per space, all through a single helper so
 * that they share one layout.
 */
#include "app/config/config_keys.h"

namespace tavrio {

namespace {
QString lanKey(const QString &spaceId, const char *leaf)
{
    // Space "s1" and leaf "clientPort" give "tavrio.lan.s1.clientPort". Changing any part makes
    // values saved under the old key unreachable.
    return QStringLiteral("tavrio.lan.") + spaceId + u'.' + QLatin1String(leaf);
}
} // namespace

QString ConfigKeys::lanClientEnabled(const QString &spaceId) { return lanKey(spaceId, "clientEnabled"); }
QString ConfigKeys::lanClientHostIp(const QString &spaceId) { return lanKey(spaceId, "clientHostIp"); }
QString ConfigKeys::lanClientPort(const QString &spaceId) { return lanKey(spaceId, "clientPort"); }
QString ConfigKeys::lanClientSpaceId(const QString &spaceId) { return lanKey(spaceId, "clientSpaceId"); }
QString ConfigKeys::lanClientTopic(const QString &spaceId) { return lanKey(spaceId, "clientTopic"); }

} // namespace tavrio
