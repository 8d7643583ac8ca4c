#pragma once

#include "app/entity/space_config.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

// What the space utilities ask about spaces. The utilities sit below the
// services, so they name this interface and the space service answers it:
// `current()` is defined beside the service, in the same library, so every
// lookup reaches the one process-wide instance and may make it on first use.
class SpaceConfigLookup
{
public:
    virtual ~SpaceConfigLookup() = default;

    // Null while the store is unopened, "" when no space is current.
    virtual std::optional<QString> getCurrentSpaceId() const = 0;
    virtual std::optional<SpaceConfig> findConfig(const QString &uuid) const = 0;
    virtual QCoro::Task<QString> createDefaultSpace() = 0;

    static SpaceConfigLookup &current();
};

} // namespace tavrio
