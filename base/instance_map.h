#pragma once

#include "base/reset_registry.h"

#include <QString>

#include <cstddef>
#include <map>
#include <memory>

namespace base {

// The per-key instances of one class (per space, per database file); they
// live until reset, so references handed out stay valid meanwhile. Every map
// joins the reset registry once its first instance is made.
template<typename T>
class InstanceMap final
{
public:
    // The instance of key, made by make() (returning a new T*) on first use.
    template<typename Make>
    static T &get(const QString &key, Make make)
    {
        auto &map = instances();
        auto it = map.find(key);
        if (it == map.end()) {
            it = map.emplace(key, std::unique_ptr<T>(make())).first;
            [[maybe_unused]] static const bool registered = registerReset(&InstanceMap::reset);
        }
        return *it->second;
    }
    static void reset() { instances().clear(); }
    static std::size_t size() { return instances().size(); }

private:
    static std::map<QString, std::unique_ptr<T>> &instances()
    {
        static std::map<QString, std::unique_ptr<T>> map;
        return map;
    }
};

} // namespace base
