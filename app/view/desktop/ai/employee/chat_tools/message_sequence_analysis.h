#pragma once

#include "agent/src/agent/entity/agent_message.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

namespace agent {
class CachedAgentProxy;
}

namespace tavrio {

// The plain-text report on a session's stored agent messages: whether every
// requested tool call got its result before the conversation went on.
struct MessageSequenceReport
{
    QString report;
    // The report holds its "--- 问题 (n) ---" section.
    bool hasIssues = false;
    // The number of agent messages read; 0 when none could be read.
    int messageCount = 0;
};

MessageSequenceReport analyzeAgentMessages(const QList<agent::AgentMessage> &messages,
                                           const QString &employeeName = {});

// Reads the session's messages through the employee's proxy. Without a usable
// proxy the report is "AgentProxy 不可用", without messages "当前会话无消息".
QCoro::Task<MessageSequenceReport> analyzeSessionMessages(agent::CachedAgentProxy *proxy, QString sessionId,
                                                          QString employeeName = {});

} // namespace tavrio
