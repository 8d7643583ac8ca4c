/*
 * Keeps idle sockets in a table per thread, grouped by origin, so that no locking is needed. A
 * socket is owned by the pool from give() until take() moves it out; age and state are checked on
 * taking, not by a timer.
 */
#include "backup/src/service/storage/storage_http_pool.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThread>

#include <map>
#include <vector>

namespace backup {

namespace {

struct Idle
{
    std::unique_ptr<QTcpSocket> socket;
    QDeadlineTimer expires;
};

using Table = std::map<QString, std::vector<Idle>>;

Table &table()
{
    // clear() empties the table of the thread that calls it, which is why the exit hook is
    // registered for the main thread alone, once.
    thread_local Table idle;
    // The main thread's sockets go while the application object still exists.
    thread_local const bool hooked = [] {
        if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
            qAddPostRoutine(&StorageHttpPool::clear);
        return true;
    }();
    (void)hooked;
    return idle;
}

} // namespace

std::unique_ptr<QTcpSocket> StorageHttpPool::take(const QString &origin)
{
    auto it = table().find(origin);
    if (it == table().end())
        return nullptr;
    std::vector<Idle> &list = it->second;
    while (!list.empty()) {
        // Newest first, as it is the least likely to have been closed. A socket that fails the
        // test is destroyed at the end of this pass, and the next older one is tried.
        Idle idle = std::move(list.back());
        list.pop_back();
        // Closed by the server, or holding bytes nobody asked for: not reused.
        if (!idle.expires.hasExpired() && idle.socket->state() == QAbstractSocket::ConnectedState
            && idle.socket->bytesAvailable() == 0)
            return std::move(idle.socket);
    }
    return nullptr;
}

void StorageHttpPool::give(const QString &origin, std::unique_ptr<QTcpSocket> socket)
{
    std::vector<Idle> &list = table()[origin];
    // The front is the oldest: a seventeenth socket pushes out the first.
    if (int(list.size()) >= maxIdlePerOrigin)
        list.erase(list.begin());
    list.push_back(Idle{std::move(socket), QDeadlineTimer(maxIdleMs)});
}

void StorageHttpPool::clear()
{
    table().clear();
}

int StorageHttpPool::idleCount(const QString &origin)
{
    // Expired or closed sockets are counted too until take() discards them.
    const auto it = table().find(origin);
    return it == table().end() ? 0 : int(it->second.size());
}

} // namespace backup
