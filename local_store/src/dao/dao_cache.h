#pragma once

#include "local_store/src/database/database_handle.h"

#include "base/instance_map.h"

#include <memory>

namespace local_store {

// One DAO per database path, bound to the first handle it was asked with;
// owned by the app context like every registry's instance.
template <typename Dao>
class DaoCache final
{
public:
    static Dao &get(const std::shared_ptr<DatabaseHandle> &db)
    {
        return base::InstanceMap<Dao>::get(db->path(), [&] { return new Dao(db); });
    }
    static void reset() { base::InstanceMap<Dao>::reset(); }
};

} // namespace local_store
