/*
 * Drives the data-change and per-space edit notifiers with coroutine listeners and checks what
 * reaches them. Both notifiers are shared instances that outlive a test, so the tests that touch
 * one reset it at start and end. Listeners are registered against a QObject owner, and `wait` runs
 * the returned task to its end, so the assertions after it can read what the listeners recorded.
 */
#include "app/service/edit/edit_service_impl.h"
#include "app/service/sync/data_change_notifier.h"
#include "base/testing/wait.h"

#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

using namespace tavrio;
using base::test::wait;

namespace {

// Suspends the calling coroutine instead of blocking the thread, so other listeners can run
// meanwhile. The timer lives in the coroutine frame and therefore survives until the await
// resumes.
QCoro::Task<void> sleepMs(int ms)
{
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    co_await t;
}

} // namespace

TEST(DataChangeNotifier, IdsOfRows)
{
    const std::vector<base::Json> rows{{{"uuid", "a"}}, {{"uuid", nullptr}}, {{"uuid", ""}}, {{"uuid", 7}}, {{"x", 1}}};
    // Null, empty and absent ids are skipped, while the number 7 is turned into the string "7".
    EXPECT_EQ(DataChangeNotifier::uuidsOf(rows), (QStringList{"a", "7"}));
}

TEST(DataChangeNotifier, ListenersRunSideBySideAndFailuresStayInside)
{
    DataChangeNotifier::resetForTesting();
    auto &bus = DataChangeNotifier::instance();
    wait(bus.notifyUpdate(ZoltbakDataType::note, {})); // no listener: completes at once

    QObject slow, failing, twice;
    QStringList log;
    bus.addListener(&slow, [&](const DataChangeEvent &e) -> QCoro::Task<void> {
        log << "slow:start";
        co_await sleepMs(30);
        log << "slow:end:" + dataChangeTypeName(e.changeType);
    });
    bus.addListener(&failing, [&](const DataChangeEvent &) -> QCoro::Task<void> {
        log << "failing";
        throw std::runtime_error("listener broke");
        // Unreachable, but it makes the lambda a coroutine: the exception then travels through the
        // returned task instead of being thrown by the call itself.
        co_return;
    });
    bus.addListener(&twice, [&](const DataChangeEvent &e) -> QCoro::Task<void> {
        log << "twice:" + e.dataUuids.join(',');
        co_return;
    });
    // Same owner as the listener above. "duplicate" is absent from the expected log, so the first
    // registration stays in force.
    bus.addListener(&twice, [&](const DataChangeEvent &) -> QCoro::Task<void> {
        log << "duplicate";
        co_return;
    });

    wait(bus.notifyUpdate(ZoltbakDataType::task, {{{"uuid", "t1"}}}));
    // "slow:end" comes last because the other listeners run during its 30 ms pause; one after
    // another, it would be second. The exception neither stops "twice" nor leaves the wait.
    EXPECT_EQ(log, (QStringList{"slow:start", "failing", "twice:t1", "slow:end:update"}));

    const DataChangeEvent event(DataChangeType::update, {}, ZoltbakDataType::note, {});
    EXPECT_EQ(event.toJson()["dataType"], "note");
    EXPECT_EQ(event.toJson()["changeType"], "update");
    EXPECT_EQ(event.toString(), "DataChangeEvent(dataType: ZoltbakDataType.note, changeType: DataChangeType.update, dataCount: 0)");
    DataChangeNotifier::resetForTesting();
}

TEST(DataChangeNotifier, CreateAndDeleteShortcutsAlwaysSayNote)
{
    DataChangeNotifier::resetForTesting();
    QObject owner;
    QList<DataChangeEvent> seen;
    DataChangeNotifier::instance().addListener(&owner, [&](const DataChangeEvent &e) -> QCoro::Task<void> {
        seen << e;
        co_return;
    });
    // The row's "chat" kind has no influence on the event's data type.
    wait(DataChangeNotifier::instance().notifyCreate({{{"uuid", "session-1"}, {"kind", "chat"}}}));
    wait(DataChangeNotifier::instance().notifyDelete({{{"title", "no id"}}}));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].dataType, ZoltbakDataType::note);
    EXPECT_EQ(seen[0].dataUuids, QStringList{"session-1"});
    EXPECT_EQ(seen[1].changeType, DataChangeType::delete_);
    // A row without an id still produces an event, only with an empty id list.
    EXPECT_TRUE(seen[1].dataUuids.isEmpty());
    DataChangeNotifier::resetForTesting();
}

TEST(EditService, SpacesAreIndependentAndSelfRemovalTakesEffectNextTime)
{
    EditServiceImpl::resetForTesting();
    auto &a = EditServiceImpl::getInstance("a");
    auto &b = EditServiceImpl::getInstance("b");
    QObject listener, other;
    int hits = 0, otherHits = 0;
    a.addListener(&listener, [&](const EditEvent &e) -> QCoro::Task<void> {
        ++hits;
        EXPECT_EQ(e.spaceId, "a");
        // Removes the listener while its own notification is being delivered; `other` must still
        // be reached in that round and the next.
        a.removeListener(&listener);
        co_return;
    });
    a.addListener(&other, [&](const EditEvent &) -> QCoro::Task<void> {
        ++otherHits;
        throw std::runtime_error("x");
        co_return;
    });
    wait(b.notifyNoteDeleted("n"));
    EXPECT_EQ(hits, 0);
    wait(a.notifyNoteUpdated("n"));
    wait(a.notifyNoteUpdated("n"));
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(otherHits, 2);
    EXPECT_EQ(&EditServiceImpl::getInstance("a"), &a);
    EditServiceImpl::resetForTesting();
}
