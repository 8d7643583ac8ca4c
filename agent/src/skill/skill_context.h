#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>

namespace agent {

class ToolRegistry;

// What an agent hands to its skill manager and to the folder skills it creates.
struct SkillContext
{
    ToolRegistry *toolRegistry = nullptr;
    QString employeeId;
    // One non-streamed model call with the agent's own model; fails as that call fails.
    std::function<QCoro::Task<QString>(QString prompt)> invokeLlm;
    std::function<void(const QString &level, const QString &message)> log;
};

} // namespace agent
