#include "base/pending_work.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMap>
#include <QTimer>

#include <atomic>

#include <map>
#include <mutex>
#include <vector>

namespace base {

namespace {

struct State
{
    std::mutex lock;
    std::map<std::uint64_t, QString> held; // ids grow, so the map keeps the order of taking
    std::uint64_t nextId = 1;
    std::vector<std::function<QStringList()>> probes;
    std::atomic<bool> draining{false};
};

// Never destroyed: a ticket held by a static may be given back during static destruction.
State &state()
{
    static State *s = new State;
    return *s;
}

} // namespace

PendingWork::Ticket &PendingWork::Ticket::operator=(Ticket &&other) noexcept
{
    if (this != &other) {
        release();
        _id = other._id;
        other._id = 0;
    }
    return *this;
}

void PendingWork::Ticket::release()
{
    if (!_id)
        return;
    auto &s = state();
    std::lock_guard guard(s.lock);
    s.held.erase(_id);
    _id = 0;
}

PendingWork::Ticket PendingWork::begin(QString what)
{
    auto &s = state();
    std::lock_guard guard(s.lock);
    const std::uint64_t id = s.nextId++;
    s.held.emplace(id, std::move(what));
    return Ticket(id);
}

void PendingWork::addProbe(std::function<QStringList()> probe)
{
    auto &s = state();
    std::lock_guard guard(s.lock);
    s.probes.push_back(std::move(probe));
}

QStringList PendingWork::pending()
{
    auto &s = state();
    QStringList names;
    std::vector<std::function<QStringList()>> probes;
    {
        std::lock_guard guard(s.lock);
        for (const auto &[id, name] : s.held)
            names << name;
        probes = s.probes;
    }
    // Without the lock: a probe may take its own.
    for (const auto &probe : probes)
        names << probe();
    return names;
}

bool PendingWork::isIdle()
{
    return pending().isEmpty();
}

bool PendingWork::isDraining()
{
    return state().draining.load(std::memory_order_acquire);
}

QStringList PendingWork::drain(std::chrono::milliseconds timeout)
{
    state().draining.store(true, std::memory_order_release);
    // For as long as the drain runs: the services end right after it, and a
    // test that drains goes on without an exit announced.
    struct Announced
    {
        ~Announced() { state().draining.store(false, std::memory_order_release); }
    } announced;
    const QDeadlineTimer deadline(timeout);
    // Tickets come back on other threads too: the timer wakes the loop every
    // few milliseconds to look. processEvents, not a nested QEventLoop: a quit
    // asked for meanwhile (a second signal) would end a nested loop at once.
    QTimer poll;
    poll.start(2);
    while (!isIdle() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return pending();
}

QString PendingWork::summary(const QStringList &names)
{
    QMap<QString, int> counts;
    QStringList order;
    for (const auto &name : names) {
        if (!counts.contains(name))
            order << name;
        ++counts[name];
    }
    QStringList parts;
    for (const auto &name : order)
        parts << (counts.value(name) > 1 ? name + QStringLiteral(" ×") + QString::number(counts.value(name)) : name);
    return parts.join(QStringLiteral(", "));
}

} // namespace base
