#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>

namespace base {

// Work the exit waits for: a save a page starts as it goes, a database job,
// a write-behind batch. Whoever starts such work takes a ticket and holds it
// until the work is done; a coroutine keeps it as a local, so the ticket is
// given back however the coroutine ends:
//
//     QCoro::Task<void> Page::onDispose()
//     {
//         const auto pending = base::PendingWork::begin(QStringLiteral("note save ") + _id);
//         co_await save();
//     }
//
// Database jobs (base::DbExecutor) and box writes (base::Box) are pending work
// already. At exit, after the window and its pages are gone, drain() runs the event
// loop until every ticket is back or the bound runs out, and logs the names
// still held then. Tickets may be taken and given back on any thread.
class PendingWork final
{
public:
    class Ticket final
    {
    public:
        Ticket() = default;
        Ticket(Ticket &&other) noexcept : _id(other._id) { other._id = 0; }
        Ticket &operator=(Ticket &&other) noexcept;
        Ticket(const Ticket &) = delete;
        Ticket &operator=(const Ticket &) = delete;
        ~Ticket() { release(); }
        // Gives the ticket back before it goes out of scope.
        void release();

    private:
        friend class PendingWork;
        explicit Ticket(std::uint64_t id) : _id(id) {}
        std::uint64_t _id = 0;
    };

    static Ticket begin(QString what);
    // Work that keeps its own books (a database executor's queue): the probe
    // names what it still has pending, nothing when idle. Probes stay for the
    // life of the process and may be asked from the main thread at any time.
    static void addProbe(std::function<QStringList()> probe);
    // The names of the tickets held now, one per work, earliest first.
    static QStringList pending();
    static bool isIdle();
    // Runs the event loop until nothing is pending or `timeout` passed;
    // returns what was still pending (empty when all finished). While it
    // runs, isDraining() answers true: long work (a sync) ends at its next
    // safe point instead of holding the exit for the whole bound.
    static QStringList drain(std::chrono::milliseconds timeout);
    static bool isDraining();
    // "name ×count" per distinct name, for a log line.
    static QString summary(const QStringList &names);
};

} // namespace base
