#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <typeinfo>

namespace base {

// The one owner of everything the process's registries hand out: services
// (per process, per space, per database file) and the view state kept beside
// them. A registry hands each instance's destruction to the context as it
// makes it; the context ends them in the reverse order of making, before
// main() returns and while the QApplication still exists, so no static
// object's destructor ever reaches a service.
//
// Shutdown runs in two steps, as a plugin manager's aboutToShutdown and
// delete: first the view tier (page state, controllers' caches), then the
// services. Once the services' step has begun nothing new is made: asking a
// registry for an instance it does not hold ends the process with a message
// naming the class (a reference to a service cannot be handed out once its
// owner is gone, and a fresh one would open files behind the exit's back).
// Instances that still exist answer lookups until their own turn comes, so a
// destructor may use what was made before it.
class AppContext final
{
public:
    enum class Tier { view, service };
    enum class Phase { running, closingViews, closingServices, closed };

    // Hands one instance's destruction to the context; `name` names it in
    // logs. `destroy` must be harmless once the instance is gone (a test reset
    // may have ended it first). Returns an id for forget().
    static std::uint64_t adopt(Tier tier, QString name, std::function<void()> destroy);
    // Like adopt, for a whole registry's reset: kept across resetForTesting,
    // so a registry that registers once (a function-local static) stays known.
    static void adoptReset(Tier tier, void (*reset)());
    // The owner ended the instance itself.
    static void forget(std::uint64_t id);

    static Phase phase() { return static_cast<Phase>(s_phase.load(std::memory_order_acquire)); }
    static bool isShuttingDown() { return phase() != Phase::running; }
    // Whether an instance of `tier` may be made now.
    static bool mayCreate(Tier tier);
    // Ends the process: `className` was asked for after shutdown had begun.
    [[noreturn]] static void lookupFailed(const QString &className);
    [[noreturn]] static void lookupFailed(const std::type_info &type);
    // Fails the lookup when the context is down; a registry calls it first
    // thing, before it touches its own (possibly destroyed) storage.
    static void checkLookup(const char *className)
    {
        if (phase() == Phase::closed)
            lookupFailed(QString::fromLatin1(className));
    }
    // Fails the lookup when a registry is about to make an instance it may
    // no longer make.
    static void checkCreate(const char *className, Tier tier = Tier::service)
    {
        if (!mayCreate(tier))
            lookupFailed(QString::fromLatin1(className));
    }

    // Ends every adopted instance, views first, each tier latest-made first.
    // Instances made while a tier closes join the queue and end too.
    static void shutdown();
    // Ends everything as shutdown() does and opens the context again.
    static void resetForTesting();
    // Names of the adopted instances, earliest first.
    static QStringList adoptedNames();

    static QString typeName(const std::type_info &type);

private:
    static void runDown(bool closing);
    static constinit inline std::atomic<int> s_phase{0};
};

// Hands view state kept beside the pages (a page's panel state, a controller
// cache) to the app context: it is reset before any service goes. Returns true
// for a function-local static, as base::registerReset does.
bool registerViewReset(void (*reset)());

} // namespace base
