#pragma once

#include "app/tests/view/mobile/mobile_shell_fixture.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/persistence/entities/todo_entities.h"
#include "agent/tests/agent_test_support.h"

#include "base/clock.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QList>

#include <memory>

namespace agent {
class AgentImpl;
class AgentProxy;
class LlmChatAdapter;
} // namespace agent

namespace tavrio {
class DesktopDialogHost;
}

namespace tavrio::test {

inline const QString kEmployee = QStringLiteral("emp-1");

// Writes topics, items and specs of employee emp-1 straight into an agent
// database, as the agent's own tools would have.
class WorkRecords
{
public:
    explicit WorkRecords(QString deviceId) : _deviceId(std::move(deviceId)) {}

    void topic(const QString &id, const QString &title, const QString &status, const QString &description = {},
               qint64 createTime = 0);
    void item(const QString &id, const QString &topicId, const QString &title, const QString &status,
              const QString &content = {}, int sortOrder = 0);
    void spec(const QString &id, const QString &title, const QString &status, const QString &content = {},
              const QString &priority = QStringLiteral("medium"), int sortOrder = 0);

    std::optional<agent::TodoTopicEntity> storedTopic(const QString &id) const;
    QList<agent::TodoTaskItemEntity> storedItems(const QString &topicId) const;
    std::optional<agent::SpecItemEntity> storedSpec(const QString &id) const;

private:
    QString _deviceId;
};

// Employee emp-1's agent running in this process on device "dev-1", reached
// through its cached proxy, as the chat hands it to the todo and spec pages.
class LocalWorkAgent
{
public:
    explicit LocalWorkAgent(const QString &folder);
    ~LocalWorkAgent();

    agent::CachedAgentProxy *proxy() const { return _cached.get(); }
    WorkRecords records{QStringLiteral("dev-1")};

private:
    std::shared_ptr<agent::LlmChatAdapter> _adapter;
    std::unique_ptr<agent::AgentImpl> _agent;
    std::shared_ptr<agent::AgentProxy> _proxy;
    std::unique_ptr<agent::CachedAgentProxy> _cached;
};

// The mobile shell in a 390 × 844 window with the local agent, "now" pinned.
class WorkPagesTest : public ::testing::Test
{
protected:
    static constexpr qint64 kNow = 1'765'000'000'000; // 2025-12-06, local time

    void SetUp() override { start(false); }
    void TearDown() override { stop(); }

    void start(bool dark);
    void stop();

    // Pushes the route as a tapped card would, so the page can go back.
    void open(const QString &route, const QVariantMap &extra);
    QVariantMap extra(const QString &idKey, const QString &id, bool withProxy = true) const;
    QWidget *page() const { return shell->page(); }
    template <typename T>
    T *pageAs() const
    {
        QWidget *p = page();
        if (auto *own = qobject_cast<T *>(p))
            return own;
        return p ? p->findChild<T *>() : nullptr;
    }

    // A visible button under `root` (every window when none) named `name`.
    static QAbstractButton *button(const QString &name, QWidget *root = nullptr);
    static void tap(QWidget *widget);
    // Types as a keyboard would, one key event per character (Chinese included).
    static void type(QWidget *widget, const QString &text);
    static DesktopDialogHost *openDialog();
    // The visible entry of an open drop-down menu named `name`.
    static QWidget *menuEntry(const QString &name);
    static QStringList menuTexts();
    static void closePopups();
    QString png(const QString &name);
    // A dialog as it stands over the window.
    QString dialogPng(DesktopDialogHost *host, const QString &name);

    base::FixedClock clock{kNow * 1000};
    std::unique_ptr<MobileShellFixture> shell;
    std::unique_ptr<LocalWorkAgent> local;
};

} // namespace tavrio::test
