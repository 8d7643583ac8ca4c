#pragma once

#include "local_store/src/database/database_handle.h"

#include "base/reset_registry.h"

#include <map>
#include <memory>

namespace local_store {

// One DAO per database path, bound to the first handle it was asked with.
template<typename Dao>
class DaoCache final
{
public:
    static Dao &get(const std::shared_ptr<DatabaseHandle> &db)
    {
        auto &map = instances();
        auto it = map.find(db->path());
        if (it == map.end()) {
            it = map.emplace(db->path(), std::unique_ptr<Dao>(new Dao(db))).first;
            [[maybe_unused]] static const bool registered = base::registerReset(&DaoCache::reset);
        }
        return *it->second;
    }
    static void reset() { instances().clear(); }

private:
    static std::map<QString, std::unique_ptr<Dao>> &instances()
    {
        static std::map<QString, std::unique_ptr<Dao>> map;
        return map;
    }
};

} // namespace local_store
