#pragma once

#include "agent/src/agent/tool/builtin/command_session.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace agent {

// The background command sessions of one agent, shared with its sub-agents.
class CommandSessionPool final
{
public:
    explicit CommandSessionPool(int maxConcurrentSessions = 5,
                                int maxBufferChars = CommandSession::kDefaultMaxBufferChars);
    ~CommandSessionPool();
    CommandSessionPool(const CommandSessionPool &) = delete;
    CommandSessionPool &operator=(const CommandSessionPool &) = delete;

    // None when the running sessions already reach the limit.
    QCoro::Task<std::shared_ptr<CommandSession>> startSession(QString command,
                                                              std::optional<QString> workingDirectory = std::nullopt);
    std::shared_ptr<CommandSession> getSession(const QString &sessionId) const;
    QList<std::shared_ptr<CommandSession>> sessions() const;
    base::Json listSessions() const;
    bool terminateSession(const QString &sessionId);
    void terminateAll();
    int activeCount() const;
    void dispose();

    const int maxConcurrentSessions;
    const int maxBufferChars;

private:
    std::vector<std::shared_ptr<CommandSession>> _sessions;
    int _counter = 0;
};

} // namespace agent
