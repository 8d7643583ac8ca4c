/*
 * Gives timer page tests a mobile window whose time stands still, with helpers to seed tasks, fake
 * a stored timer and read back the outcome. The pinned clock goes in before the base fixture's
 * SetUp and comes out after its TearDown, so both run on the fixed time. The timer's state sits in
 * shared config keys, not in the page: one helper empties them, one fills them as if a start had
 * already happened, and two read them back. Tasks and items go through the real service of the
 * fixture's space, and each call is waited for before its helper returns.
 */
#pragma once

#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/task/task_service_impl.h"
#include "app/tests/view/mobile/note/mobile_note_tab_fixture.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_controller.h"
#include "base/clock.h"
#include "ui_kit/tests/gallery.h"

#include <QDateTime>

namespace tavrio::test {

// The mobile app at 390 × 844 on a temporary space with the real task
// service, its "now" pinned to a fixed clock the test moves.
class TaskTimerTest : public MobileNoteTabTest
{
protected:
    static constexpr qint64 kStartMs = 1'767'000'000'000; // a fixed day, mid-afternoon

    void SetUp() override
    {
        clock.setMs(kStartMs);
        base::Clock::setCurrentForTesting(&clock);
        MobileNoteTabTest::SetUp();
        // A test body starts with no timer, whatever the config held before; a leftover running
        // flag would make the page open on a running countdown.
        clearTimer();
    }
    void TearDown() override
    {
        // Drains detached work while the window, the service and the pinned clock are still in
        // place, because that work may still use them. The result of the wait is not checked here.
        waitUntil([] { return content::runningDetached() == 0; });
        MobileNoteTabTest::TearDown();
        // The installed pointer refers to a member of this fixture, which gtest destroys after
        // TearDown, so it has to be taken out here or it would dangle.
        base::Clock::setCurrentForTesting(nullptr);
    }

    TaskServiceImpl &service() { return TaskServiceImpl::getInstance(spaceId); }

    cloud_client::ZoltTask seedTask(const std::optional<QString> &name, const QString &tags = {},
                                    const QString &description = {})
    {
        cloud_client::ZoltTask task;
        task.name = name;
        // Empty arguments leave the optional fields unset instead of storing empty strings.
        if (!tags.isEmpty())
            task.tags = tags;
        if (!description.isEmpty())
            task.description = description;
        // 90 minutes is 5'400'000 ms, which the task card shows as 1小时30分钟.
        task.estimatedTime = 90 * 60'000;
        task.createTime = base::DateTime::fromMs(kStartMs - 3'600'000);
        base::test::wait(service().createTask(task));
        return task;
    }
    cloud_client::ZoltTaskNode seedItem(const cloud_client::ZoltTask &task, const QString &name,
                                        std::optional<QString> parent = std::nullopt, bool done = false)
    {
        cloud_client::ZoltTaskNode item;
        item.taskId = task.uuid.toString();
        item.name = name;
        // The parent is given as its uuid text; without one the item stays at the top level.
        item.puuid = parent;
        item.isCompleted = done;
        base::test::wait(service().createTaskNode(item));
        return item;
    }
    QStringList records(const QString &taskId)
    {
        QStringList types;
        // Keeps the order the service returns. A record without an event type becomes an empty
        // string, so it still counts in a comparison.
        for (const auto &record : base::test::wait(service().queryTaskNodeRecordList(taskId)))
            types << record.eventType.value_or(QString());
        return types;
    }
    QStringList itemNames(const QString &taskId)
    {
        QStringList names;
        for (const auto &item : base::test::wait(service().queryTaskNodeListByTaskId(taskId)))
            names << item.name.value_or(QString());
        // Sorted, so that comparisons do not depend on the order of the service's answer.
        names.sort();
        return names;
    }

    static void clearTimer()
    {
        // Writes an invalid QVariant under each key, which stands for no value.
        auto &config = ConfigServiceImpl::instance();
        for (const QString &key : {ZoltTaskTimerController::kMaxDurationKey, ZoltTaskTimerController::kTotalDurationKey,
                                   ZoltTaskTimerController::kRunningKey, ZoltTaskTimerController::kLastTimeKey,
                                   ZoltTaskTimerController::kTaskIdKey})
            config.writeConfig(key, QVariant());
    }
    // The stored state of a timer that runs for `taskId` since `sinceMs`.
    static void storeRunning(const QString &taskId, qint64 sinceMs, qint64 limitMs = 25 * 60'000)
    {
        auto &config = ConfigServiceImpl::instance();
        config.writeConfig(ZoltTaskTimerController::kMaxDurationKey, QVariant::fromValue(limitMs));
        // No time has been gathered before `sinceMs`, so the time left is the limit minus the time
        // since then: started 120'000 ms ago with 1'500'000 ms allowed leaves 1'380'000 ms, or
        // 23:00.
        config.writeConfig(ZoltTaskTimerController::kTotalDurationKey, QVariant::fromValue(qint64(0)));
        config.writeConfig(ZoltTaskTimerController::kRunningKey, true);
        config.writeConfig(ZoltTaskTimerController::kLastTimeKey, QVariant::fromValue(sinceMs));
        config.writeConfig(ZoltTaskTimerController::kTaskIdKey, taskId);
    }
    static bool storedRunning()
    {
        // Asks the config and not the controller, so it tells what was stored, whatever the page
        // shows.
        return ConfigServiceImpl::instance().readValue(ZoltTaskTimerController::kRunningKey).toBool();
    }
    static QString storedTaskId()
    {
        return ConfigServiceImpl::instance().readValue(ZoltTaskTimerController::kTaskIdKey).toString();
    }
    void png(QWidget *widget, const QString &name, bool dark)
    {
        settleUi();
        const QString full = name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
        EXPECT_TRUE(ui_kit::test::saveGallery(widget, full)) << full.toStdString();
    }
    // A visit through the page history, so the page's back goes to the one before.
    void push(const QString &location)
    {
        GlobalRouteHistoryService::instance().push(nullptr, NavigationHelper::createPageItem(location));
        window->show();
        settleUi();
    }
    QWidget *shownPage() const { return Routes::webRouter().currentPage(); }
    template <typename T>
    T *shown() const
    {
        // The page may be the wanted type itself or hold it as a descendant. Null means that
        // neither is so, which lets tests wait for a page to go as well as to come.
        QWidget *page = shownPage();
        if (!page)
            return nullptr;
        if (auto *self = qobject_cast<T *>(page))
            return self;
        return page->findChild<T *>();
    }
    // Key events carrying text, as an input method delivers Chinese.
    static void typeText(QWidget *field, const QString &text)
    {
        // One event goes out per QChar, so a character made of a surrogate pair would arrive as
        // two halves.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    base::FixedClock clock;
};

} // namespace tavrio::test
