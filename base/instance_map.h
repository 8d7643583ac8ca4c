#pragma once

#include "base/app_context.h"

#include <QString>

#include <cstddef>
#include <map>
#include <memory>

namespace base {

// The per-key instances of one class (per space, per database file). The app
// context owns each one from its making: it ends them in the reverse order of
// making at shutdown, so references handed out stay valid until then. Once
// shutdown has begun, asking for a key not held fails (AppContext::lookupFailed).
template <typename T>
class InstanceMap final
{
public:
    // The instance of key, made by make() (returning a new T*) on first use.
    template <typename Make>
    static T &get(const QString &key, Make make)
    {
        if (AppContext::phase() == AppContext::Phase::closed)
            AppContext::lookupFailed(typeid(T));
        auto &map = instances();
        auto it = map.find(key);
        if (it == map.end()) {
            if (!AppContext::mayCreate(AppContext::Tier::service))
                AppContext::lookupFailed(typeid(T));
            it = map.emplace(key, std::unique_ptr<T>(make())).first;
            AppContext::adopt(AppContext::Tier::service, AppContext::typeName(typeid(T)) + u' ' + key,
                              [key] { destroy(key); });
        }
        return *it->second;
    }
    // The instance of key when one was made, else nullptr; never makes one.
    static T *find(const QString &key)
    {
        if (AppContext::phase() == AppContext::Phase::closed)
            return nullptr;
        auto &map = instances();
        auto it = map.find(key);
        return it == map.end() ? nullptr : it->second.get();
    }
    static void reset()
    {
        // Out of the map first: a destructor may ask the map for another key.
        auto gone = std::move(instances());
        instances().clear();
        gone.clear();
    }
    static std::size_t size() { return instances().size(); }

private:
    static void destroy(const QString &key)
    {
        auto node = instances().extract(key);
        node = {};
    }
    static std::map<QString, std::unique_ptr<T>> &instances()
    {
        static std::map<QString, std::unique_ptr<T>> map;
        return map;
    }
};

} // namespace base
