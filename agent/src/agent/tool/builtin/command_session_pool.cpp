/*
 * Keeps the background command sessions, limits how many run at once and can end them together.
 * Ended sessions stay in the list, where their output can still be read by id, until dispose
 * clears it; only running ones count towards the limit.
 */
#include "agent/src/agent/tool/builtin/command_session_pool.h"

#include "agent/src/utils/logger.h"

#include "base/clock.h"

namespace agent {
namespace {

Logger &log()
{
    static Logger logger(QStringLiteral("CommandSessionPool"));
    return logger;
}

} // namespace

CommandSessionPool::CommandSessionPool(int maxConcurrentSessions, int maxBufferChars)
    : maxConcurrentSessions(maxConcurrentSessions), maxBufferChars(maxBufferChars)
{
}

CommandSessionPool::~CommandSessionPool()
{
    terminateAll();
}

// Gives a null pointer when the limit is reached. A command that fails to start still yields a
// session, with the status error.
QCoro::Task<std::shared_ptr<CommandSession>> CommandSessionPool::startSession(QString command,
                                                                              std::optional<QString> workingDirectory)
{
    if (activeCount() >= maxConcurrentSessions) {
        log().warn(QStringLiteral("Cannot start session: %1/%2 concurrent sessions running")
                       .arg(activeCount())
                       .arg(maxConcurrentSessions));
        co_return std::shared_ptr<CommandSession>();
    }
    // The counter keeps ids apart even when two sessions start in the same millisecond.
    ++_counter;
    const QString id = QStringLiteral("bg_%1_%2").arg(_counter).arg(base::Clock::current().nowMs());
    auto session = std::make_shared<CommandSession>(id, std::move(command), std::move(workingDirectory),
                                                    maxBufferChars);
    // Listed before the wait, so calls made during the launch already count it and terminateAll
    // can reach it.
    _sessions.push_back(session);
    co_await session->start();
    co_return session;
}

std::shared_ptr<CommandSession> CommandSessionPool::getSession(const QString &sessionId) const
{
    for (const auto &session : _sessions) {
        if (session->sessionId == sessionId)
            return session;
    }
    return nullptr;
}

QList<std::shared_ptr<CommandSession>> CommandSessionPool::sessions() const
{
    return QList<std::shared_ptr<CommandSession>>(_sessions.begin(), _sessions.end());
}

base::Json CommandSessionPool::listSessions() const
{
    base::Json list = base::Json::array();
    for (const auto &session : _sessions)
        list.push_back(session->getSummary());
    return list;
}

// True means the id is known, not that something was killed: kill does nothing on an ended
// session.
bool CommandSessionPool::terminateSession(const QString &sessionId)
{
    const auto session = getSession(sessionId);
    if (!session)
        return false;
    session->kill();
    return true;
}

void CommandSessionPool::terminateAll()
{
    for (const auto &session : _sessions)
        session->kill();
    log().info(QStringLiteral("All sessions terminated"));
}

int CommandSessionPool::activeCount() const
{
    int count = 0;
    for (const auto &session : _sessions)
        count += session->status() == CommandSessionStatus::running ? 1 : 0;
    return count;
}

// Kills before clearing, since a session dropped from the list is out of terminateAll's reach.
void CommandSessionPool::dispose()
{
    terminateAll();
    _sessions.clear();
    log().info(QStringLiteral("Pool disposed"));
}

} // namespace agent
