#include "agent/src/skill/skill_lifecycle_manager.h"

#include "agent/src/agent/tool/agent_tool.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/utils/logger.h"
#include "base/platform/stack_trace.h"

#include "base/error.h"

#include <QStringList>

namespace agent {

namespace {

const Logger &logger()
{
    static const Logger instance(QStringLiteral("SkillLifecycle"));
    return instance;
}

QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return base::errorMessage(e);
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

} // namespace

SkillLifecycleManager::SkillLifecycleManager(SkillContext context, QObject *parent)
    : QObject(parent), _context(std::move(context))
{
    qRegisterMetaType<SkillEvent>();
}

SkillLifecycleManager::~SkillLifecycleManager() = default;

QCoro::Task<void> SkillLifecycleManager::loadSkill(std::shared_ptr<Skill> skill)
{
    const QString id = skill->id();
    logger().debug(QStringLiteral("开始加载技能: id=%1, name=%2, type=%3").arg(id, skill->name(), skill->className()));
    std::exception_ptr failure;
    try {
        co_await skill->initialize();
        const auto tools = skill->tools();
        QStringList names;
        for (const auto &tool : tools)
            names << tool->name();
        logger().debug(QStringLiteral("技能初始化完成: %1, tools=[%2]").arg(skill->name(), names.join(QStringLiteral(", "))));
        co_await skill->activate();
        logger().debug(QStringLiteral("技能激活完成: ") + skill->name());
        for (const auto &tool : tools) {
            const QString name = tool->name();
            if (_context.toolRegistry->contains(name)) {
                _context.toolRegistry->replaceTool(tool);
                logger().debug(QStringLiteral("工具已替换: ") + name);
            } else {
                _context.toolRegistry->registerTool(tool);
                logger().debug(QStringLiteral("工具已注册: ") + name);
            }
        }
        _store(skill);
        emit skillEvent(SkillEvent{QStringLiteral("added"), id,
                                   base::Json{{"name", base::toStd(skill->name())}, {"toolCount", tools.size()}}});
        logger().debug(QStringLiteral("技能加载成功: %1, 共注册 %2 个工具").arg(skill->name()).arg(tools.size()));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    const QString error = describe(failure);
    if (_context.log)
        _context.log(QStringLiteral("error"),
                     QStringLiteral("技能加载失败: %1, %2\n%3").arg(skill->name(), error, base::currentStackTrace()));
    emit skillEvent(SkillEvent{QStringLiteral("error"), id, base::Json{{"error", base::toStd(error)}}});
    std::rethrow_exception(failure);
}

void SkillLifecycleManager::_store(const std::shared_ptr<Skill> &skill)
{
    const QString id = skill->id();
    for (auto &entry : _skills) {
        if (entry.first == id) {
            entry.second = skill;
            return;
        }
    }
    _skills.emplace_back(id, skill);
}

QCoro::Task<void> SkillLifecycleManager::unloadSkill(QString skillId)
{
    const auto it = std::find_if(_skills.begin(), _skills.end(), [&](const auto &e) { return e.first == skillId; });
    if (it == _skills.end())
        co_return;
    const std::shared_ptr<Skill> skill = it->second;
    _skills.erase(it);
    for (const auto &tool : skill->tools())
        _context.toolRegistry->unregisterTool(tool->name());
    co_await skill->deactivate();
    co_await skill->dispose();
    emit skillEvent(SkillEvent{QStringLiteral("removed"), skillId, std::nullopt});
}

QList<std::shared_ptr<Skill>> SkillLifecycleManager::skills() const
{
    QList<std::shared_ptr<Skill>> list;
    for (const auto &entry : _skills)
        list << entry.second;
    return list;
}

QCoro::Task<void> SkillLifecycleManager::dispose()
{
    const auto skills = std::exchange(_skills, {});
    for (const auto &[id, skill] : skills) {
        try {
            co_await skill->dispose();
        } catch (const std::exception &e) {
            logger().warn(QStringLiteral("释放技能资源失败: %1, %2").arg(id, base::errorMessage(e)));
        }
    }
    _factories.clear();
    _closed = true;
}

} // namespace agent
