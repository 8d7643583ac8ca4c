#pragma once

class QString;
class QTemporaryDir;

namespace bench {

// Points the configuration into `home` and makes `spaceId` the current space,
// its data in a folder of its own there.
void openSpace(const QTemporaryDir &home, const QString &spaceId);

} // namespace bench
