#pragma once

#include "app/entity/space_config.h"

#include <qcoro/qcorotask.h>

namespace tavrio {

// Whether a space about to be joined reads the storage with the key entered.
class SpaceKeyCheck final
{
public:
    // Throws base::Error with ZoltbakServiceImpl::kKeyRefused when the key
    // cannot read what other devices stored under its key id. A storage that
    // cannot be asked now refuses nothing: the first sync asks again.
    static QCoro::Task<void> requireReadable(SpaceConfig space);
};

} // namespace tavrio
