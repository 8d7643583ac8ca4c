#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <memory>

namespace agent {

class AgentTool;

enum class SkillType { folder, mcp, config };

QString skillTypeName(SkillType type);

// A bundle of agent tools loaded at run time on top of the built-in ones.
class Skill
{
public:
    virtual ~Skill();

    virtual QString id() const = 0;
    virtual QString name() const = 0;
    virtual QString description() const = 0;
    virtual SkillType type() const = 0;
    // The class name shown in load logs.
    virtual QString className() const = 0;
    virtual QList<std::shared_ptr<AgentTool>> tools() const = 0;

    virtual QCoro::Task<void> initialize() = 0;
    virtual QCoro::Task<void> activate();
    virtual QCoro::Task<void> deactivate();
    virtual QCoro::Task<void> dispose() = 0;
};

} // namespace agent
