/*
 * Checks how the lifecycle manager keeps its skills and the tool registry in step through load,
 * replace, unload and dispose. Fake skills build tools that carry their skill's id, so looking up
 * a tool name shows whose registration holds it. The fixture gathers the manager's events and log
 * lines as plain strings, which the tests compare in order. Failures are switched on through the
 * fake skill's constructor and must reach the caller, the event signal and the log, or be
 * contained, depending on the step.
 */
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/skill/skill_lifecycle_manager.h"
#include "agent/tests/agent_test_support.h"

#include "base/error.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

// The description returns the owner, which is how the tests tell apart two tools registered under
// one name.
class NamedTool final : public AgentTool
{
public:
    NamedTool(QString name, QString owner) : _name(std::move(name)), _owner(std::move(owner)) {}
    QString name() const override { return _name; }
    QString description() const override { return _owner; }
    base::Json inputJsonSchema() const override { return base::Json{{"type", "object"}}; }
    QCoro::Task<tool::ToolResult> execute(base::Json) override { co_return tool::ToolResult::success(_owner); }

private:
    QString _name;
    QString _owner;
};

// tools() stays empty until initialize() has run, so a manager that reads the tools before
// initializing would register nothing.
class FakeSkill final : public Skill
{
public:
    FakeSkill(QString id, QStringList toolNames, bool failInit = false, bool failDispose = false)
        : _id(std::move(id)), _toolNames(std::move(toolNames)), _failInit(failInit), _failDispose(failDispose) {}
    QString id() const override { return _id; }
    QString name() const override { return QStringLiteral("skill-") + _id; }
    QString description() const override { return {}; }
    SkillType type() const override { return SkillType::config; }
    QString className() const override { return QStringLiteral("FakeSkill"); }
    QList<std::shared_ptr<AgentTool>> tools() const override { return _tools; }
    QCoro::Task<void> initialize() override
    {
        // Throws before any tool is built, so a failed skill has nothing to register.
        if (_failInit)
            throw base::Error(QStringLiteral("初始化失败"));
        for (const auto &n : _toolNames)
            _tools << std::make_shared<NamedTool>(n, _id);
        co_return;
    }
    QCoro::Task<void> deactivate() override
    {
        ++deactivated;
        co_return;
    }
    QCoro::Task<void> dispose() override
    {
        // Counted before the throw, so a failing dispose still shows that it was called.
        ++disposed;
        if (_failDispose)
            throw base::Error(QStringLiteral("释放失败"));
        co_return;
    }
    int deactivated = 0;
    int disposed = 0;

private:
    QString _id;
    QStringList _toolNames;
    bool _failInit;
    bool _failDispose;
    QList<std::shared_ptr<AgentTool>> _tools;
};

class SkillLifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stands for a tool that is present before any skill is loaded, so that the tests can see
        // a skill take over its name.
        _registry.registerTool(std::make_shared<NamedTool>(QStringLiteral("file_read"), QStringLiteral("builtin")));
        SkillContext context;
        context.toolRegistry = &_registry;
        context.log = [this](const QString &level, const QString &message) { _logs << level + QLatin1Char(' ') + message; };
        _manager = std::make_unique<SkillLifecycleManager>(context);
        // The manager is also the context object, so the connection ends with it. Each event
        // becomes "type:skillId", such as "added:a".
        QObject::connect(_manager.get(), &SkillLifecycleManager::skillEvent, _manager.get(),
                         [this](const SkillEvent &e) { _events << e.type + QLatin1Char(':') + e.skillId; });
    }
    QString owner(const QString &tool) const
    {
        const auto t = _registry.getTool(tool);
        return t ? t->description() : QStringLiteral("<none>");
    }

    ToolRegistry _registry;
    std::unique_ptr<SkillLifecycleManager> _manager;
    QStringList _events;
    QStringList _logs;
};

TEST_F(SkillLifecycleTest, LoadReplaceAndUnload)
{
    EXPECT_TRUE(_manager->skills().isEmpty());
    auto a = std::make_shared<FakeSkill>(QStringLiteral("a"), QStringList{QStringLiteral("file_read"), QStringLiteral("shared")});
    auto b = std::make_shared<FakeSkill>(QStringLiteral("b"), QStringList{QStringLiteral("shared")});
    // Loading a takes over file_read and adds shared; loading b then takes over shared. Two names
    // remain, held by a and b.
    base::test::wait(_manager->loadSkill(a));
    base::test::wait(_manager->loadSkill(b));
    EXPECT_EQ(owner(QStringLiteral("file_read")), QStringLiteral("a"));  // replaced the built-in tool
    EXPECT_EQ(owner(QStringLiteral("shared")), QStringLiteral("b"));     // the later load wins
    EXPECT_EQ(_registry.length(), 2);

    // An unknown id is ignored: it throws nothing and adds no event, as the list of events below
    // shows.
    base::test::wait(_manager->unloadSkill(QStringLiteral("missing")));
    // Unloading removes tools by name and not by owner, so b loses shared although b is still
    // loaded.
    base::test::wait(_manager->unloadSkill(QStringLiteral("a")));
    EXPECT_EQ(owner(QStringLiteral("file_read")), QStringLiteral("<none>"));  // the built-in does not come back
    EXPECT_EQ(owner(QStringLiteral("shared")), QStringLiteral("<none>"));     // removed whoever held it
    EXPECT_EQ(a->deactivated, 1);
    EXPECT_EQ(a->disposed, 1);
    EXPECT_EQ(_events, (QStringList{"added:a", "added:b", "removed:a"}));

    // The same id again overwrites the entry; the earlier skill is left as it is,
    // and its tools the new one does not use stay registered.
    auto c = std::make_shared<FakeSkill>(QStringLiteral("c"), QStringList{QStringLiteral("c1"), QStringLiteral("c2")});
    // Shares the id "c" with the skill before it but offers only the tool c2, so c1 is the one
    // left over.
    auto c2 = std::make_shared<FakeSkill>(QStringLiteral("c"), QStringList{QStringLiteral("c2")});
    base::test::wait(_manager->loadSkill(c));
    base::test::wait(_manager->loadSkill(c2));
    // The two entries are b and the second skill with id "c"; the first one was overwritten
    // without being disposed.
    ASSERT_EQ(_manager->skills().size(), 2);
    EXPECT_EQ(_manager->skills().last(), c2);
    EXPECT_EQ(c->disposed, 0);
    EXPECT_EQ(owner(QStringLiteral("c1")), QStringLiteral("c"));
    EXPECT_TRUE(_registry.contains(QStringLiteral("c2")));
}

TEST_F(SkillLifecycleTest, FailuresAreLoggedPublishedAndContained)
{
    auto broken = std::make_shared<FakeSkill>(QStringLiteral("x"), QStringList{QStringLiteral("t")}, true);
    // The error still reaches the caller after it has been published and logged, so a caller of
    // loadSkill must be ready to catch it.
    EXPECT_THROW(base::test::wait(_manager->loadSkill(broken)), base::Error);
    EXPECT_TRUE(_manager->skills().isEmpty());
    EXPECT_FALSE(_registry.contains(QStringLiteral("t")));
    EXPECT_EQ(_events, QStringList{"error:x"});
    ASSERT_EQ(_logs.size(), 1);
    // Only the start is compared, because more text follows the line break. The leading "error" is
    // the level, joined on by the fixture's log callback.
    EXPECT_TRUE(_logs.first().startsWith(QStringLiteral("error 技能加载失败: skill-x, 初始化失败\n")));

    // Initializes normally and throws only in dispose. It is loaded first, so the next skill's
    // count shows whether the loop went on after the throw.
    auto failing = std::make_shared<FakeSkill>(QStringLiteral("f"), QStringList{}, false, true);
    auto fine = std::make_shared<FakeSkill>(QStringLiteral("g"), QStringList{QStringLiteral("g1")});
    base::test::wait(_manager->loadSkill(failing));
    base::test::wait(_manager->loadSkill(fine));
    base::test::wait(_manager->dispose());
    EXPECT_EQ(failing->disposed, 1);
    EXPECT_EQ(fine->disposed, 1);
    // Disposing the manager differs from unloading: it does not deactivate the skills, and their
    // tools stay in the registry.
    EXPECT_EQ(fine->deactivated, 0);
    EXPECT_TRUE(_manager->skills().isEmpty());
    EXPECT_TRUE(_registry.contains(QStringLiteral("g1")));
}

} // namespace
} // namespace agent
