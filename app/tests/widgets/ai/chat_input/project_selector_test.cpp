#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/widgets/ai/selectors/project_selector_controller.h"
#include "app/widgets/ai/selectors/project_selector_peers.h"
#include "app/widgets/ai/selectors/project_selector_view.h"

#include "base/console.h"
#include "base/error.h"
#include <QPainter>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <QObject>

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;

namespace {

// A signal the test raises by hand: the injected clock's tick, or a gate a
// hanging call waits behind.
class Trigger final : public QObject
{
    Q_OBJECT

public:
    void fire() { Q_EMIT fired(); }

Q_SIGNALS:
    void fired();
};

agent::ProjectEntity project(const QString &uuid, const QString &title, const QString &path = {})
{
    agent::ProjectEntity p;
    p.uuid = uuid;
    p.title = title;
    if (!path.isEmpty())
        p.workPath = path;
    return p;
}

// Answers hand back copies: a coroutine's co_return moves from its operand.
class FakeProjectPeers final : public ProjectSelectorPeers
{
public:
    QList<agent::ProjectEntity> projects{
        project(QStringLiteral("p1"), QStringLiteral("同步"), QStringLiteral("/w/sync")),
        project(QStringLiteral("p2"), QStringLiteral("编辑器"))};
    std::optional<agent::AiEmployeeEntity> employee;
    bool agentFails = false;
    bool agentHeld = false;
    bool uuidHangs = false;
    std::optional<QString> agentUuid;
    bool setFails = false;
    QList<std::optional<agent::ProjectData>> setCalls;
    QStringList toasts;
    Trigger clock;
    Trigger gate;

    QCoro::Task<QList<agent::ProjectEntity>> getAllProjects() override
    {
        co_return QList<agent::ProjectEntity>(projects);
    }
    QCoro::Task<std::optional<agent::AiEmployeeEntity>> getEmployee(QString) override
    {
        co_return std::optional<agent::AiEmployeeEntity>(employee);
    }
    QCoro::Task<bool> loadAgent(QString, std::optional<agent::AiEmployeeEntity>) override
    {
        if (agentFails)
            throw base::Error(QStringLiteral("设备离线"));
        agentHeld = true;
        co_return true;
    }
    void dropAgent() override { agentHeld = false; }
    bool hasAgent() const override { return agentHeld; }
    std::optional<QString> agentCachedProjectUuid() const override { return std::nullopt; }
    QCoro::Task<std::optional<QString>> agentCurrentProjectUuid() override
    {
        if (uuidHangs)
            co_await qCoro(&gate, &Trigger::fired);
        co_return std::optional<QString>(agentUuid);
    }
    QCoro::Task<void> setAgentProject(std::optional<agent::ProjectData> data) override
    {
        setCalls << data;
        if (setFails)
            throw base::Error(QStringLiteral("Agent 离线"));
        co_return;
    }
    QCoro::Task<void> sleep(int) override { co_await qCoro(&clock, &Trigger::fired); }
    void toast(const QString &text) override { toasts << text; }
};

class ProjectSelector : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::setConsoleSinkForTesting([](const QString &) {});
        owned = std::make_unique<FakeProjectPeers>();
        peers = owned.get();
        agent::AiEmployeeEntity e;
        e.uuid = QStringLiteral("e1");
        e.projectUuid = QStringLiteral("p1");
        e.workPath = QStringLiteral("/w/from-employee");
        peers->employee = e;
    }
    void TearDown() override { base::setConsoleSinkForTesting({}); }
    void start(const QString &employee = QStringLiteral("e1"))
    {
        controller = std::make_unique<ProjectSelectorController>(std::move(owned), employee);
        controller->setOnChanged(
            [this](const std::optional<agent::ProjectEntity> &p) { told << (p ? p->uuid : QStringLiteral("<none>")); });
        controller->initialize();
    }

    std::unique_ptr<FakeProjectPeers> owned;
    FakeProjectPeers *peers = nullptr;
    std::unique_ptr<ProjectSelectorController> controller;
    QStringList told;
};

} // namespace

TEST_F(ProjectSelector, RestoreAndNotifyRules)
{
    const struct
    {
        const char *name;
        QString employee;
        std::optional<QString> agentUuid;
        bool agentFails;
        bool uuidHangs;
        std::optional<QString> selected;
        QStringList told;
        QString p1Path;
    } rows[] = {
        {"no employee: nothing bound", QString(), std::nullopt, false, false, std::nullopt, {}, QString()},
        {"the agent's project, told once",
         QStringLiteral("e1"),
         QStringLiteral("p2"),
         false,
         false,
         QStringLiteral("p2"),
         {QStringLiteral("p2")},
         QStringLiteral("/w/from-employee")},
        {"agent uuid times out: the employee's project",
         QStringLiteral("e1"),
         QStringLiteral("p2"),
         false,
         true,
         QStringLiteral("p1"),
         {QStringLiteral("p1")},
         QStringLiteral("/w/from-employee")},
        {"no agent: local load",
         QStringLiteral("e1"),
         QStringLiteral("p2"),
         true,
         false,
         QStringLiteral("p1"),
         {QStringLiteral("p1")},
         QStringLiteral("/w/from-employee")},
    };
    for (const auto &row : rows) {
        SetUp();
        told.clear();
        peers->agentUuid = row.agentUuid;
        peers->agentFails = row.agentFails;
        peers->uuidHangs = row.uuidHangs;
        FakeProjectPeers *p = peers;
        start(row.employee);
        if (row.uuidHangs) {
            EXPECT_TRUE(controller->isLoading()) << row.name;
            p->clock.fire(); // the 4 s wait ends
        }
        ASSERT_TRUE(waitUntil([&] { return !controller->isLoading(); }, 2000)) << row.name;
        QCoreApplication::processEvents();
        EXPECT_EQ(controller->projects().size(), 2) << row.name;
        EXPECT_EQ(controller->selectedProjectUuid(), row.selected) << row.name;
        EXPECT_EQ(told, row.told) << row.name;
        EXPECT_EQ(controller->workPaths().value(QStringLiteral("p1")), row.p1Path) << row.name;
        EXPECT_EQ(p->hasAgent(), !row.employee.isEmpty() && !row.agentFails) << row.name;
        // A late answer of the call that lost changes nothing.
        p->gate.fire();
        QCoreApplication::processEvents();
        EXPECT_EQ(controller->selectedProjectUuid(), row.selected) << row.name;
    }
}

TEST_F(ProjectSelector, FailingSetProjectRestoresThePreviousBinding)
{
    peers->agentUuid = QStringLiteral("p2");
    FakeProjectPeers *p = peers;
    start();
    ASSERT_TRUE(waitUntil([&] { return !controller->isLoading(); }, 2000));
    QCoreApplication::processEvents();
    told.clear();
    p->setFails = true;
    finishWithin(controller->onProjectSelected(controller->projects()[0]), 2000);
    EXPECT_EQ(controller->selectedProjectUuid(), QStringLiteral("p2"));
    EXPECT_EQ(p->toasts, QStringList{QStringLiteral("设置项目失败: Agent 离线")});
    EXPECT_TRUE(told.isEmpty());
    ASSERT_EQ(p->setCalls.size(), 1);
    // The known work path goes with the project.
    EXPECT_EQ(p->setCalls[0]->workPath, QStringLiteral("/w/from-employee"));

    p->setFails = false;
    finishWithin(controller->onProjectSelected(std::nullopt), 2000);
    EXPECT_FALSE(controller->selectedProjectUuid());
    EXPECT_FALSE(p->setCalls.last().has_value());
    EXPECT_EQ(told, QStringList{QStringLiteral("<none>")});
}

class ProjectSelectorPicture : public ::testing::TestWithParam<bool>
{
};

TEST_P(ProjectSelectorPicture, BoundAndUnbound)
{
    const bool dark = GetParam();
    ScopedKitTheme theme(dark);
    base::setConsoleSinkForTesting([](const QString &) {});
    auto peers = std::make_unique<FakeProjectPeers>();
    peers->agentUuid = QStringLiteral("p1");
    ProjectSelectorController bound(std::move(peers), QStringLiteral("e1"));
    bound.simplified = false;
    ProjectSelectorController none(std::make_unique<FakeProjectPeers>());
    none.simplified = false;
    struct Page : QWidget
    {
        void paintEvent(QPaintEvent *) override
        {
            QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
        }
    } page;
    auto *column = new QVBoxLayout(&page);
    column->setContentsMargins(16, 16, 16, 16);
    auto *boundView = new ProjectSelectorView(&bound);
    auto *noneView = new ProjectSelectorView(&none);
    column->addWidget(boundView, 0, Qt::AlignLeft);
    column->addWidget(noneView, 0, Qt::AlignLeft);
    page.resize(260, 110);
    ASSERT_TRUE(waitUntil([&] { return !bound.isLoading() && !none.isLoading(); }, 2000));
    EXPECT_EQ(boundView->shownText(), QStringLiteral("同步"));
    EXPECT_EQ(noneView->shownText(), QStringLiteral("选择项目"));
    ASSERT_TRUE(saveGalleryPng(page, QStringLiteral("project_selector_") + (dark ? "dark" : "light")));
    base::setConsoleSinkForTesting({});
}

INSTANTIATE_TEST_SUITE_P(Themes, ProjectSelectorPicture, ::testing::Bool());

#include "project_selector_test.moc"
