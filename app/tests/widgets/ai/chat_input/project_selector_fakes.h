/*
 * Stands in for everything the project selector controller reaches outside itself: projects, the
 * agent, time, toasts and prompts. Tests set public fields to script answers, failures and hangs,
 * and read other fields to see which calls arrived. Project data comes from an in-memory list or,
 * for part of the calls, from a real service when one is set. Hanging calls and sleeps are
 * coroutines parked on a signal, so they resume when the test fires it and not after real time.
 */
#pragma once

#include "agent/src/service/project_manager.h"
#include "app/widgets/ai/selectors/project_selector_peers.h"
#include "app/widgets/ai/selectors/project_selector_prompts.h"
#include "app/widgets/file_picker/agent_file_proxy.h"
#include "app/widgets/file_picker/file_system_adapter.h"

#include "base/error.h"
#include "base/next_signal.h"

#include <QHash>
#include <QObject>
#include <QSet>

namespace tavrio::test {

// A signal the test raises by hand: the injected clock's tick, a gate a
// hanging call waits behind, or a change of the project list.
class Trigger final : public QObject
{
    Q_OBJECT

public:
    // A signal keeps no memory: firing before a coroutine has begun to wait does not release it
    // later.
    void fire() { Q_EMIT fired(); }

Q_SIGNALS:
    void fired();
};

class AgentEvents final : public QObject
{
    Q_OBJECT

public:
    // The event is a temporary, so a directly connected receiver may use the reference only during
    // the call.
    void send(agent::AgentEventType type, base::Json data)
    {
        Q_EMIT happened(agent::AgentEvent{type, std::move(data)});
    }

Q_SIGNALS:
    void happened(const agent::AgentEvent &event);
};

// An empty path or description is not assigned, so that field keeps the entity's default.
inline agent::ProjectEntity project(const QString &uuid, const QString &title, const QString &path = {},
                                    const QString &description = {})
{
    agent::ProjectEntity p;
    p.uuid = uuid;
    p.title = title;
    if (!path.isEmpty())
        p.workPath = path;
    if (!description.isEmpty())
        p.description = description;
    return p;
}

// Plays a device that is not local, where listings come back empty and every path exists.
class FakeAgentFiles final : public AgentFileProxy
{
public:
    QString employeeId() const override { return QStringLiteral("e1"); }
    bool isLocalMode() const override { return false; }
    QCoro::Task<AgentListResult> listDirectory(QString) override { co_return AgentListResult{}; }
    QCoro::Task<bool> checkPathExists(QString) override { co_return true; }
    QCoro::Task<bool> createDirectory(QString) override { co_return true; }
};

// Answers hand back copies: a coroutine's co_return moves from its operand.
// With `real` set, the project calls go to that project service.
class FakeProjectPeers final : public ProjectSelectorPeers
{
public:
    // Not owned. While null, the in-memory list below serves the project calls.
    agent::ProjectManagerImpl *real = nullptr;
    QList<agent::ProjectEntity> projects{
        project(QStringLiteral("p1"), QStringLiteral("同步"), QStringLiteral("/w/sync")),
        project(QStringLiteral("p2"), QStringLiteral("编辑器"))};
    std::optional<agent::AiEmployeeEntity> employee;
    bool agentFails = false;
    // Set by loadAgent(), cleared by dropAgent() and moved between fakes by adoptAgent(). Tests
    // may also set it directly.
    bool agentHeld = false;
    bool agentLocal = false;
    // Both hang flags wait on `gate`, so a single fire releases a pending uuid request and a
    // pending list request together.
    bool uuidHangs = false;
    bool listHangs = false;
    // The project the agent reports as its current one; nullopt means none.
    std::optional<QString> agentUuid;
    bool setFails = false;
    bool deleteFails = false;
    bool connected = false;
    QSet<QString> existingPaths;
    QHash<QString, QString> platforms;
    // An entry of nullopt records a call that removed the agent's project, which differs from no
    // call at all.
    QList<std::optional<agent::ProjectData>> setCalls;
    QList<agent::ProjectEntity> saved, updated;
    QStringList broadcasts;
    QStringList toasts;
    int loads = 0;
    Trigger clock;
    Trigger gate;
    Trigger projectChanges;
    AgentEvents events;

    QString spaceId() const override { return QStringLiteral("space-1"); }
    QCoro::Task<QList<agent::ProjectEntity>> getAllProjects() override
    {
        // Counted before the possible hang, so a list request still waiting at the gate is already
        // included.
        ++loads;
        if (listHangs)
            co_await base::nextSignal(&gate, &Trigger::fired);
        if (real)
            co_return co_await real->getAllProjects();
        co_return QList<agent::ProjectEntity>(projects);
    }
    QCoro::Task<std::optional<agent::ProjectEntity>> getProject(QString uuid) override
    {
        if (real)
            co_return co_await real->getProject(uuid);
        for (const auto &p : projects)
            if (p.uuid == uuid)
                co_return std::optional<agent::ProjectEntity>(p);
        co_return std::nullopt;
    }
    // Works on the in-memory list even when `real` is set, as updateProject() does.
    QCoro::Task<void> saveProject(agent::ProjectEntity p) override
    {
        saved << p;
        projects << p;
        co_return;
    }
    QCoro::Task<void> updateProject(agent::ProjectEntity p) override
    {
        updated << p;
        // An unknown uuid adds nothing to the list; the call shows up only in `updated`.
        for (auto &known : projects)
            if (known.uuid == p.uuid)
                known = p;
        co_return;
    }
    QCoro::Task<void> createProject(agent::ProjectEntity p) override
    {
        if (real)
            co_await real->createProject(p);
        else
            projects << p;
    }
    QCoro::Task<void> deleteProjectWithSync(QString uuid) override
    {
        // Checked before either deletion, so a refused call leaves the service and the list
        // unchanged.
        if (deleteFails)
            throw base::Error(QStringLiteral("设备离线"));
        if (real)
            co_await real->deleteProject(uuid);
        else
            projects.removeIf([&](const auto &p) { return p.uuid == uuid; });
    }
    bool deviceConnected() const override { return connected; }
    QCoro::Task<void> broadcastProject(QString uuid) override
    {
        broadcasts << uuid;
        co_return;
    }
    // The connection is bound to `receiver`, so Qt drops it when that object is destroyed.
    QMetaObject::Connection watchProjects(QObject *receiver, std::function<void()> onChange) override
    {
        return QObject::connect(&projectChanges, &Trigger::fired, receiver, std::move(onChange));
    }
    std::optional<QString> devicePlatform(const QString &deviceId) const override
    {
        // Tells an unknown device from a known one with an empty platform; value() alone would
        // return an empty string for both.
        if (!platforms.contains(deviceId))
            return std::nullopt;
        return platforms.value(deviceId);
    }
    QCoro::Task<std::optional<agent::AiEmployeeEntity>> getEmployee(QString) override
    {
        co_return std::optional<agent::AiEmployeeEntity>(employee);
    }
    QCoro::Task<bool> loadAgent(QString, std::optional<agent::AiEmployeeEntity>) override
    {
        // Throws before touching `agentHeld`, so a failed load keeps the earlier state.
        if (agentFails)
            throw base::Error(QStringLiteral("设备离线"));
        agentHeld = true;
        co_return true;
    }
    void dropAgent() override { agentHeld = false; }
    bool hasAgent() const override { return agentHeld; }
    // The cast requires `other` to be this same fake type. The exchange leaves `other` without an
    // agent, so after true and false the pair reads false and true, and only one side holds it.
    // The local flag is copied, but `agentUuid` stays behind.
    void adoptAgent(ProjectSelectorPeers &other) override
    {
        auto &fake = static_cast<FakeProjectPeers &>(other);
        agentHeld = std::exchange(fake.agentHeld, false);
        agentLocal = fake.agentLocal;
    }
    bool agentIsLocal() const override { return agentLocal; }
    // With nothing cached, the project is known only through the coroutine below, which can be
    // made to hang.
    std::optional<QString> agentCachedProjectUuid() const override { return std::nullopt; }
    QCoro::Task<std::optional<QString>> agentCurrentProjectUuid() override
    {
        if (uuidHangs)
            co_await base::nextSignal(&gate, &Trigger::fired);
        // Read after the wait, so a value the test sets while the call hangs is the one returned.
        co_return std::optional<QString>(agentUuid);
    }
    QCoro::Task<void> setAgentProject(std::optional<agent::ProjectData> data) override
    {
        // Recorded before the failure check, so refused attempts count too. `agentUuid` is left
        // alone: later queries still give the scripted value, not the one sent here.
        setCalls << data;
        if (setFails)
            throw base::Error(QStringLiteral("Agent 离线"));
        co_return;
    }
    QCoro::Task<bool> agentPathExists(QString path) override { co_return existingPaths.contains(path); }
    std::shared_ptr<AgentFileProxy> agentFiles() override { return std::make_shared<FakeAgentFiles>(); }
    QMetaObject::Connection watchAgentEvents(QObject *receiver,
                                             std::function<void(const agent::AgentEvent &)> onEvent) override
    {
        return QObject::connect(&events, &AgentEvents::happened, receiver, std::move(onEvent));
    }
    // Ignores the duration. One fire of `clock` wakes every sleep waiting at that moment.
    QCoro::Task<void> sleep(int) override { co_await base::nextSignal(&clock, &Trigger::fired); }
    void toast(const QString &text) override { toasts << text; }
};

// Records what the selector shows and answers as scripted.
class FakePrompts final : public ProjectSelectorPrompts
{
public:
    // Separate counters let a test check that each show was matched by a hide, which a single flag
    // could not tell.
    int loadingShown = 0;
    int loadingHidden = 0;
    QList<WorkPathRequest> asked;
    std::optional<QString> answer;
    QStringList folderTitles;
    // One entry per folder request. The shared pointers keep the offered adapters alive for
    // inspection after the call has returned.
    std::vector<std::vector<std::shared_ptr<FileSystemAdapter>>> folderSources;
    std::optional<QString> folder;

    void showLoading() override { ++loadingShown; }
    void hideLoading() override { ++loadingHidden; }
    QCoro::Task<std::optional<QString>> askWorkPath(WorkPathRequest request) override
    {
        asked << request;
        co_return std::optional<QString>(answer);
    }
    QCoro::Task<std::optional<QString>> pickFolder(QString title,
                                                   std::vector<std::shared_ptr<FileSystemAdapter>> sources) override
    {
        folderTitles << title;
        folderSources.push_back(sources);
        co_return std::optional<QString>(folder);
    }
};

} // namespace tavrio::test
