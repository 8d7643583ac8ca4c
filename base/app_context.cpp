/*
 * Keeps one process-wide list of things to end and ends them tier by tier, newest first.
 * Registration adds entries under the lock, and runDown takes them out one at a time and runs them
 * with the lock released. The phase is an atomic beside the list, so mayCreate and the lookup
 * checks need no lock.
 */
#include "base/app_context.h"

#include <QtGlobal>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

namespace base {

namespace {

// Holds either an instance's destroy function or a registry's reset; a null reset marks an
// instance.
struct Entry
{
    std::uint64_t id = 0;
    AppContext::Tier tier = AppContext::Tier::service;
    QString name;
    std::function<void()> destroy;
    void (*reset)() = nullptr; // set for a registry's reset, which stays registered
};

struct State
{
    std::mutex lock;
    std::vector<Entry> entries; // in the order of making
    std::uint64_t nextId = 1;
};

// Never destroyed: registries may still be asked during static destruction,
// and the answer must come from memory that is still there.
State &state()
{
    static State *s = new State;
    return *s;
}

} // namespace

std::uint64_t AppContext::adopt(Tier tier, QString name, std::function<void()> destroy)
{
    auto &s = state();
    std::lock_guard guard(s.lock);
    const std::uint64_t id = s.nextId++;
    s.entries.push_back(Entry{id, tier, std::move(name), std::move(destroy), nullptr});
    return id;
}

void AppContext::adoptReset(Tier tier, void (*reset)())
{
    auto &s = state();
    std::lock_guard guard(s.lock);
    // The same function registered again keeps its first entry, and with it its place in the
    // order.
    if (std::any_of(s.entries.begin(), s.entries.end(), [reset](const Entry &e) { return e.reset == reset; }))
        return;
    s.entries.push_back(Entry{s.nextId++, tier, QString(), {}, reset});
}

void AppContext::forget(std::uint64_t id)
{
    auto &s = state();
    std::lock_guard guard(s.lock);
    // Drops the entry without running destroy. An id that is already gone changes nothing.
    s.entries.erase(std::remove_if(s.entries.begin(), s.entries.end(), [id](const Entry &e) { return e.id == id; }),
                    s.entries.end());
}

bool AppContext::mayCreate(Tier tier)
{
    switch (phase()) {
    case Phase::running: return true;
    case Phase::closingViews:
        // A page's state going down may still need a service made for it.
        return tier == Tier::service;
    case Phase::closingServices:
    case Phase::closed: break;
    }
    return false;
}

void AppContext::lookupFailed(const QString &className)
{
    // The abort keeps the [[noreturn]] promise should qFatal ever return.
    qFatal("[AppContext] %s was asked for after shutdown had begun", qPrintable(className));
    std::abort();
}

void AppContext::lookupFailed(const std::type_info &type)
{
    lookupFailed(typeName(type));
}

void AppContext::runDown(bool closing)
{
    auto &s = state();
    for (Tier tier : {Tier::view, Tier::service}) {
        // Stored before the tier's first entry ends, so destructors already see the new phase. A
        // test reset leaves the phase at running.
        if (closing)
            s_phase.store(static_cast<int>(tier == Tier::view ? Phase::closingViews : Phase::closingServices),
                          std::memory_order_release);
        // Resets stay in the list, so without this record the loop would pick the same one
        // forever.
        std::set<std::uint64_t> ranResets;
        for (;;) {
            std::function<void()> destroy;
            void (*reset)() = nullptr;
            {
                std::lock_guard guard(s.lock);
                // From the end each time: what a destructor made meanwhile goes next.
                auto it = std::find_if(s.entries.rbegin(), s.entries.rend(), [&](const Entry &e) {
                    return e.tier == tier && (!e.reset || !ranResets.count(e.id));
                });
                if (it == s.entries.rend())
                    break;
                if (it->reset) {
                    ranResets.insert(it->id);
                    reset = it->reset;
                } else {
                    // Moved out and erased before it runs, so a destructor that calls forget()
                    // finds nothing and destroy cannot run twice.
                    destroy = std::move(it->destroy);
                    // A reverse iterator's base() points one element further on, hence the
                    // std::next.
                    s.entries.erase(std::next(it).base());
                }
            }
            // No lock while an instance goes: its destructor may ask for others.
            if (reset)
                reset();
            else if (destroy)
                destroy();
        }
    }
}

void AppContext::shutdown()
{
    // A repeated call, or one made by a destructor during shutdown, returns at once.
    if (phase() != Phase::running)
        return;
    runDown(true);
    s_phase.store(static_cast<int>(Phase::closed), std::memory_order_release);
}

void AppContext::resetForTesting()
{
    // Opened first, so that destructors may still make instances even after an earlier shutdown.
    s_phase.store(static_cast<int>(Phase::running), std::memory_order_release);
    runDown(false);
}

QStringList AppContext::adoptedNames()
{
    auto &s = state();
    std::lock_guard guard(s.lock);
    QStringList names;
    for (const auto &e : s.entries) {
        if (!e.reset)
            names << e.name;
    }
    return names;
}

QString AppContext::typeName(const std::type_info &type)
{
    int status = 0;
    char *demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : type.name());
    // __cxa_demangle allocates with malloc, so free() is the match; null after a failure is fine.
    std::free(demangled);
    return name;
}

} // namespace base
