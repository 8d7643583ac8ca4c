#pragma once

#include "app/entity/space_config.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace backup {
struct ZoltbakConfig;
class ZoltbakClientServiceImpl;
class ZoltbakStorageClientService;
} // namespace backup

namespace tavrio {

// The one place where a space's server type and settings become the backup
// engine's configuration. Spaces that cannot be synchronised give none.
class ZoltbakUtil final
{
public:
    static QCoro::Task<std::optional<backup::ZoltbakConfig>> createConfig(SpaceConfig space);
    static QCoro::Task<std::shared_ptr<backup::ZoltbakClientServiceImpl>> createZoltbakClient(SpaceConfig space);
    static QCoro::Task<std::shared_ptr<backup::ZoltbakStorageClientService>> createZoltbakStorage(SpaceConfig space);
};

} // namespace tavrio
