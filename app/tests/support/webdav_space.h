#pragma once

#include "app/entity/space_config.h"
#include "base/json_util.h"

#include <QString>

namespace tavrio::test {

// A space kept in `storagePath` and synced through the test server's WebDAV
// folder at `url` (user "u", password "p").
inline SpaceConfig webDavSpace(const QString &id, const QString &storagePath, const QString &url)
{
    SpaceConfig space;
    space.uuid = id;
    space.storagePath = storagePath;
    space.serverType = QStringLiteral("webdav");
    space.serverConfig = base::jsonToString(base::Json{{"url", base::toStd(url)}, {"username", "u"}, {"password", "p"}});
    return space;
}

} // namespace tavrio::test
