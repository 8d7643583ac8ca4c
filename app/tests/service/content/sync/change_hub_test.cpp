#include "app/service/sync/data_change_hub.h"
#include "app/service/sync/zoltbak_message_receiver.h"
#include "app/service/sync/zoltbak_row_receiver.h"
#include "app/service/sync/zoltbak_sync_message.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "backup/src/utils/content_limits.h"

#include "base/testing/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace tavrio;
using base::test::wait;

namespace {

std::vector<base::Json> noteRows(int from, int count)
{
    std::vector<base::Json> rows;
    for (int i = from; i < from + count; ++i)
        rows.push_back(base::Json{{"uuid", "n" + std::to_string(i)}, {"title", "t"}});
    return rows;
}

QStringList idsOf(int from, int count)
{
    QStringList ids;
    for (int i = from; i < from + count; ++i)
        ids << QStringLiteral("n") + QString::number(i);
    return ids;
}

backup::ZoltbakMessage messageOf(std::vector<base::Json> rows)
{
    const QStringList ids = DataChangeNotifier::uuidsOf(rows);
    backup::ZoltbakMessage message;
    message.content =
        base::jsonToString(ZoltbakSyncMessage::dataUpdate(std::move(rows), QStringLiteral("note"), ids, "other").toJson());
    return message;
}

class ChangeHubTest : public test::ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        QObject::connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, &_context,
                         [this](const DataKindChange &change) { changes << change; });
    }

    // Runs the event loop until `count` hub events came (or 10 s passed),
    // then a little longer so that a surplus one would show.
    void waitForChanges(int count)
    {
        QElapsedTimer timer;
        timer.start();
        while (changes.size() < count && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        settle();
    }

    QList<DataKindChange> changes;

private:
    QObject _context;
};

} // namespace

TEST_F(ChangeHubTest, ThousandRowsReceivedInOneTurnReachSubscribersAsOneEvent)
{
    // A merge that completes at once keeps the whole read in one turn; the
    // receiver still flushes every hundred rows, so the bus sees ten events.
    int merged = 0;
    ZoltbakMessageReceiver receiver(spaceId, [&merged](QString, ZoltbakDataType, std::vector<base::Json> rows) {
        merged += int(rows.size());
        return []() -> QCoro::Task<void> { co_return; }();
    });
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(wait(receiver.onMessage(messageOf(noteRows(i, 1)))));
    EXPECT_EQ(merged, 1000);
    EXPECT_EQ(eventsOf(ZoltbakDataType::note).size(), 10);
    EXPECT_TRUE(changes.isEmpty()); // delivered on the next turn

    waitForChanges(1);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].kind, ZoltbakDataType::note);
    EXPECT_EQ(changes[0].ids, idsOf(0, 1000));
    EXPECT_EQ(changes[0].flags, DataChangeFlags(DataChangeFlag::updated | DataChangeFlag::receivedFromSync));
}

TEST_F(ChangeHubTest, BlockLinesOfOneTurnAreOneEventToo)
{
    ZoltbakRowReceiver receiver(spaceId, [](QString, ZoltbakDataType, std::vector<base::Json>) {
        return []() -> QCoro::Task<void> { co_return; }();
    });
    QList<backup::ZoltbakDataLine> lines;
    for (const base::Json &row : noteRows(0, 1000))
        lines.append({std::nullopt, makeBlockLine(ZoltbakDataType::note, row)});
    wait(receiver.onReceive(lines)); // flushes once past 500 rows
    EXPECT_EQ(eventsOf(ZoltbakDataType::note).size(), 1);
    wait(receiver.onReceiveEnd());
    waitForChanges(1);
    EXPECT_EQ(eventsOf(ZoltbakDataType::note).size(), 2);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].ids, idsOf(0, 1000));
    EXPECT_EQ(changes[0].flags, DataChangeFlags(DataChangeFlag::updated | DataChangeFlag::receivedFromSync));
}

TEST_F(ChangeHubTest, ThousandRowsThroughTheRealMergeAreOneEvent)
{
    ZoltbakMessageReceiver receiver(spaceId);
    // Their ids are no note's: the message is not taken (its hundred rows
    // merge as it comes), yet what came is told once.
    EXPECT_THROW(wait(receiver.onMessage(messageOf(noteRows(0, 1000)))), backup::UnreadableContentError);
    wait(receiver.onMessageEnd());
    waitForChanges(1);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].ids, idsOf(0, 1000));
    EXPECT_EQ(changes[0].flags, DataChangeFlags(DataChangeFlag::updated | DataChangeFlag::receivedFromSync));
}

TEST_F(ChangeHubTest, EachTurnGivesOneEventPerKindWithTheUnionOfFlags)
{
    auto &bus = DataChangeNotifier::instance();
    wait(bus.notifyCreate(noteRows(0, 2)));
    wait(bus.notifyUpdate(ZoltbakDataType::task, {{{"uuid", "t1"}}}));
    wait(bus.notifyUpdate(ZoltbakDataType::note, noteRows(1, 2)));
    wait(bus.notifyDelete(noteRows(3, 1)));
    waitForChanges(2);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0].kind, ZoltbakDataType::note);
    EXPECT_EQ(changes[0].ids, idsOf(0, 4)); // n1 once
    EXPECT_EQ(changes[0].flags,
              DataChangeFlags(DataChangeFlag::created | DataChangeFlag::updated | DataChangeFlag::deleted));
    EXPECT_EQ(changes[1].kind, ZoltbakDataType::task);
    EXPECT_EQ(changes[1].ids, QStringList{"t1"});
    EXPECT_EQ(changes[1].flags, DataChangeFlags(DataChangeFlag::updated));

    wait(bus.notifyUpdate(ZoltbakDataType::note, noteRows(9, 1)));
    waitForChanges(3);
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[2].ids, idsOf(9, 1));
    EXPECT_EQ(changes[2].flags, DataChangeFlags(DataChangeFlag::updated));
}
