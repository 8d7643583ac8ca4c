/*
 * Drives the two receivers that gather synced rows, one fed with messages and one with block
 * lines, and checks when they merge, what they announce and how they fail. The free helpers build
 * the input, and nearly all receivers get a merger from the fixture that stores nothing: it notes
 * type and row count in a list, and flags make it fail, pause or wait. The flags are read while a
 * merge runs, so a test sets them before the hand-over they should affect. Rows below a receiver's
 * threshold stay buffered until its end call, which is also where their failure comes out.
 */
#include "app/service/sync/zoltbak_message_receiver.h"
#include "app/service/sync/zoltbak_row_receiver.h"
#include "app/service/sync/zoltbak_sync_message.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "backup/src/utils/content_limits.h"

#include "base/console.h"
#include "base/testing/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

using namespace tavrio;
using base::test::wait;

namespace {

// The uuid is the prefix plus the index, so (2, "a") gives a0 and a1. Calls that feed one test
// need different prefixes if their rows are to count as different ones.
std::vector<base::Json> receivedNoteRows(int count, const QString &prefix = QStringLiteral("n"))
{
    std::vector<base::Json> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(base::Json{{"uuid", base::toStd(prefix + QString::number(i))}, {"title", "t"}});
    return rows;
}

backup::ZoltbakMessage receivedMessageOf(const QString &type, std::vector<base::Json> rows)
{
    // Read before the rows are moved into the message below; taken inside that call, the ids could
    // come from an already emptied vector, as argument order is not fixed.
    const QStringList ids = DataChangeNotifier::uuidsOf(rows);
    backup::ZoltbakMessage message;
    message.content = base::jsonToString(ZoltbakSyncMessage::dataUpdate(std::move(rows), type, ids, "other").toJson());
    return message;
}

QList<backup::ZoltbakDataLine> linesOf(const QString &type, const std::vector<base::Json> &rows)
{
    QList<backup::ZoltbakDataLine> lines;
    for (const auto &row : rows) {
        // The row goes in as text, so it is JSON inside JSON: the line and its content are parsed
        // separately and can fail separately.
        const base::Json line{{"type", base::toStd(type)}, {"content", row.dump()}};
        lines.append({std::nullopt, base::jsonToString(line)});
    }
    return lines;
}

class ReceiversTest : public test::ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        base::setConsoleSinkForTesting([this](const QString &line) { console << line; });
    }
    void TearDown() override
    {
        // The sink captures this fixture, so it is removed before the teardown goes on; a later
        // console line would otherwise be appended to a destroyed list.
        base::setConsoleSinkForTesting({});
        ContentTest::TearDown();
    }

    // The captured pointer lives in the lambda object, not in the coroutine frame, so the returned
    // merger has to outlive the merges it started. The arguments are taken by value and stay valid
    // across the waits.
    ReceivedRowsMerger recorder()
    {
        return [this](QString, ZoltbakDataType type, std::vector<base::Json> rows) -> QCoro::Task<void> {
            // Counted before the first wait, while the list below is filled after the last one: 2
            // started with an empty list means two merges are under way.
            ++mergesStarted;
            QElapsedTimer held;
            held.start();
            // Looks at the flag every 5 ms through the event loop. The time cap lets a merge end
            // even when a test stops early and never clears the flag.
            while (holdMerges && held.elapsed() < 10000) {
                QTimer timer;
                timer.start(5);
                co_await timer;
            }
            // One real suspension, so the merge cannot be finished yet when the call that started
            // it returns.
            if (pauseMerges) {
                QTimer timer;
                timer.start(20);
                co_await timer;
            }
            // Noted before the throw, so a failed merge shows up in the list too; tests that
            // expect a failure rely on it.
            merges.append({zoltbakDataTypeName(type), int(rows.size())});
            if (failMerges)
                throw std::runtime_error("merge broke");
        };
    }

    QList<QPair<QString, int>> merges;
    QStringList console;
    bool failMerges = false;
    bool pauseMerges = false;
    // Merges wait while set (10 s at most).
    bool holdMerges = false;
    int mergesStarted = 0;
};

} // namespace

// Pins the threshold from both sides: 99 rows wait for the end call, while 100 are merged by the
// time onMessage is done. Those hundred are announced as a single event carrying all of them.
TEST_F(ReceiversTest, MessagesMergeAtTheEndOrOnceAHundredRowsGathered)
{
    ZoltbakMessageReceiver receiver(spaceId, recorder());
    EXPECT_TRUE(wait(receiver.onMessage(receivedMessageOf("note", receivedNoteRows(99)))));
    EXPECT_TRUE(merges.isEmpty());
    wait(receiver.onMessageEnd());
    EXPECT_EQ(merges, (QList<QPair<QString, int>>{{"note", 99}}));

    merges.clear();
    EXPECT_TRUE(wait(receiver.onMessage(receivedMessageOf("task", receivedNoteRows(100)))));
    EXPECT_EQ(merges, (QList<QPair<QString, int>>{{"task", 100}}));
    settle();
    ASSERT_EQ(eventsOf(ZoltbakDataType::task).size(), 1);
    EXPECT_EQ(eventsOf(ZoltbakDataType::task)[0].changeType, DataChangeType::update);
    EXPECT_EQ(eventsOf(ZoltbakDataType::task)[0].data.size(), 100u);
}

// Separates three outcomes. A custom message is accepted and merges nothing, empty content or a
// JSON array is refused with false, and a message of an unmerged or unknown kind is accepted with
// a console line.
TEST_F(ReceiversTest, MessageKindsThatAreNotMerged)
{
    ZoltbakMessageReceiver receiver(spaceId, recorder());
    backup::ZoltbakMessage custom;
    custom.content = base::jsonToString(base::Json{{"type", "custom"}, {"timestamp", "2026-01-01T00:00:00.000"}});
    EXPECT_TRUE(wait(receiver.onMessage(custom)));
    EXPECT_FALSE(wait(receiver.onMessage(backup::ZoltbakMessage{})));
    backup::ZoltbakMessage broken;
    broken.content = QStringLiteral("[1]");
    EXPECT_FALSE(wait(receiver.onMessage(broken)));
    EXPECT_TRUE(console.last().startsWith("解析同步消息失败: "));

    EXPECT_TRUE(wait(receiver.onMessage(receivedMessageOf("project", receivedNoteRows(1)))));
    EXPECT_TRUE(wait(receiver.onMessage(receivedMessageOf("noSuchKind", receivedNoteRows(1)))));
    wait(receiver.onMessageEnd());
    EXPECT_TRUE(merges.isEmpty());
    EXPECT_TRUE(console.contains("暂不支持的备份类型: project"));
    EXPECT_TRUE(console.contains("未知的备份类型: noSuchKind"));
    settle();
    EXPECT_EQ(eventsOf(ZoltbakDataType::project).size(), 1); // announced although not merged
    // The total over all kinds: neither the custom message nor the unknown kind announced
    // anything, only the project did.
    EXPECT_EQ(events.size(), 1);
}

// A message whose rows are not taken fails, so its reader reads it again:
// at the next pass after a failed merge, once its file changes when rows of
// it could not be read. Whatever of it merged is announced.
TEST_F(ReceiversTest, AMessageWhoseRowsDoNotMergeFails)
{
    failMerges = true;
    ZoltbakMessageReceiver receiver(spaceId, recorder());
    EXPECT_TRUE(wait(receiver.onMessage(receivedMessageOf("note", receivedNoteRows(2)))));
    // Handlers are tried in order, so the unreadable kind is tested first and cannot pass as the
    // ordinary failure expected here. The two must stay apart because they decide when the message
    // is read again.
    try {
        wait(receiver.onMessageEnd());
        ADD_FAILURE() << "a failed merge read as taken";
    } catch (const backup::UnreadableContentError &) {
        ADD_FAILURE() << "a failed merge read as unreadable for good";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("未能写入本机（note）：merge broke"))) << e.what();
    }
    EXPECT_TRUE(console.contains("合并 dataList 数据失败: merge broke"));
    settle();
    EXPECT_EQ(eventsOf(ZoltbakDataType::note).size(), 1);

    // A hundred rows merge on arrival: that message fails as it is handed over.
    EXPECT_ANY_THROW(wait(receiver.onMessage(receivedMessageOf("task", receivedNoteRows(100)))));

    // Rows of it that cannot be read, the others merged.
    failMerges = false;
    ZoltbakMessageReceiver unreadable(spaceId,
                                      [](QString, ZoltbakDataType, std::vector<base::Json>) -> QCoro::Task<void> {
                                          // The co_return after the throw is never reached, but it
                                          // makes the lambda a coroutine: the exception is kept in
                                          // the task and comes out when that is awaited, not at
                                          // the call.
                                          throw UnreadableRowsError(1, QStringLiteral("note n0: 不是对象"));
                                          co_return;
                                      });
    EXPECT_TRUE(wait(unreadable.onMessage(receivedMessageOf("note", receivedNoteRows(2)))));
    EXPECT_THROW(wait(unreadable.onMessageEnd()), backup::UnreadableContentError);
}

TEST_F(ReceiversTest, RowsArrivingDuringAFlushAreNotLost)
{
    pauseMerges = true;
    ZoltbakMessageReceiver receiver(spaceId, recorder());
    auto first = receiver.onMessage(receivedMessageOf("note", receivedNoteRows(100, "a")));
    // Handed over while the first call is still suspended in its merge of a0 to a99. Clearing the
    // whole buffer after that merge would drop these 30 rows.
    auto second = receiver.onMessage(receivedMessageOf("note", receivedNoteRows(30, "b")));
    EXPECT_TRUE(wait(std::move(first)));
    EXPECT_TRUE(wait(std::move(second)));
    wait(receiver.onMessageEnd());
    int merged = 0;
    for (const auto &m : merges)
        merged += m.second;
    // Just the sum is checked, 100 + 30, since how the rows are split into batches does not matter
    // here.
    EXPECT_EQ(merged, 130);
}

// Here 500 rows still wait and the 501st sets off the merge, unlike the message receiver, which
// merges at 100 exactly.
TEST_F(ReceiversTest, BlockLinesMergeAboveFiveHundredRows)
{
    ZoltbakRowReceiver receiver(spaceId, recorder());
    wait(receiver.onReceive(linesOf("note", receivedNoteRows(500))));
    EXPECT_TRUE(merges.isEmpty());
    wait(receiver.onReceive(linesOf("note", receivedNoteRows(1, "x"))));
    EXPECT_EQ(merges, (QList<QPair<QString, int>>{{"note", 501}}));

    merges.clear();
    // Of these five lines two rows remain, t1 and t2. The project line, the empty line, the number
    // 3, the null content and the unparsable content each add nothing, and none of them fails the
    // block.
    QList<backup::ZoltbakDataLine> lines = linesOf("project", receivedNoteRows(1));
    lines.append({std::nullopt, QString()});
    lines.append({std::nullopt,
                  base::jsonToString(base::Json{{"type", "tag"}, {"content", R"([{"uuid":"t1"},{"uuid":"t2"},3])"}})});
    lines.append({std::nullopt, base::jsonToString(base::Json{{"type", "tag"}, {"content", "null"}})});
    lines.append({std::nullopt, base::jsonToString(base::Json{{"type", "tag"}, {"content", "{oops"}})});
    wait(receiver.onReceive(lines));
    wait(receiver.onReceiveEnd());
    EXPECT_EQ(merges, (QList<QPair<QString, int>>{{"tag", 2}}));
    EXPECT_TRUE(console.contains("未知的备份类型: project"));
    EXPECT_TRUE(std::any_of(console.begin(), console.end(),
                            [](const QString &l) { return l.startsWith("Error parsing content field: "); }));
    settle();
    // Unlike the message receiver, the block receiver does not announce a project it did not
    // merge.
    EXPECT_TRUE(eventsOf(ZoltbakDataType::project).isEmpty());
    EXPECT_EQ(eventsOf(ZoltbakDataType::tag).size(), 1);
}

TEST_F(ReceiversTest, FailedBlockMergeFailsTheBlockSoItIsOfferedAgain)
{
    failMerges = true;
    ZoltbakRowReceiver receiver(spaceId, recorder());
    // Three rows are below the threshold, so this call succeeds and the failure appears at the end
    // call.
    wait(receiver.onReceive(linesOf("note", receivedNoteRows(3))));
    EXPECT_THROW(wait(receiver.onReceiveEnd()), std::runtime_error);
    EXPECT_TRUE(console.contains("处理备份数据失败(note): merge broke"));
    settle();
    EXPECT_EQ(eventsOf(ZoltbakDataType::note).size(), 1);

    // The buffer was emptied: the next block starts clean.
    failMerges = false;
    merges.clear();
    wait(receiver.onReceive(linesOf("note", receivedNoteRows(1))));
    wait(receiver.onReceiveEnd());
    // The same receiver is used again: had the three failed rows stayed buffered, the count would
    // be 4.
    EXPECT_EQ(merges, (QList<QPair<QString, int>>{{"note", 1}}));

    // A line that is not JSON at all throws out of onReceive, while a bad content field inside a
    // good line is just logged.
    QList<backup::ZoltbakDataLine> bad{{std::nullopt, QStringLiteral("not json")}};
    EXPECT_ANY_THROW(wait(receiver.onReceive(bad)));
}

// A batch merges while the next lines are read; its failure still fails the
// block, and a block that fails leaves no merge running behind it.
TEST_F(ReceiversTest, ABatchMergingBehindTheReadLinesStillDecidesTheBlock)
{
    pauseMerges = true;
    failMerges = true;
    ZoltbakRowReceiver receiver(spaceId, recorder());
    wait(receiver.onReceive(linesOf("note", receivedNoteRows(501))));
    EXPECT_TRUE(merges.isEmpty()) << "the hand-over returns while the batch merges";
    EXPECT_THROW(wait(receiver.onReceiveEnd()), std::runtime_error);
    EXPECT_EQ(merges, (QList<QPair<QString, int>>{{"note", 501}}));

    failMerges = false;
    merges.clear();
    QList<backup::ZoltbakDataLine> lines = linesOf("note", receivedNoteRows(501, "y"));
    lines.append({std::nullopt, QStringLiteral("not json")});
    EXPECT_ANY_THROW(wait(receiver.onReceive(lines)));
    // No end call was made. The merge is noted after its 20 ms pause, so finding it here shows
    // that onReceive waited for it before letting the exception out.
    EXPECT_EQ(merges, (QList<QPair<QString, int>>{{"note", 501}}));
}

TEST_F(ReceiversTest, AHandOverLetsGoOfItsLinesBeforeItWaitsForTheMergeAhead)
{
    holdMerges = true;
    ZoltbakRowReceiver receiver(spaceId, recorder());
    wait(receiver.onReceive(linesOf("note", receivedNoteRows(501))));
    QList<backup::ZoltbakDataLine> second = linesOf("note", receivedNoteRows(501, "y"));
    // Copies of the texts alone: each is shared with the receiver's lines while it holds them.
    QStringList texts;
    for (const auto &line : std::as_const(second))
        texts << line.line;
    // Moved, so the test keeps no line of its own; a copy left here would keep all 501 texts
    // shared and spoil the count below.
    QCoro::Task<void> handOver = receiver.onReceive(std::move(second));
    QElapsedTimer clock;
    clock.start();
    // Events are pumped by hand because the hand-over cannot finish while the first merge is held;
    // waiting for it here would last until the hold runs out.
    while (mergesStarted < 2 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(mergesStarted, 2) << "the second batch's rows are decoded and merging";
    ASSERT_TRUE(merges.isEmpty()) << "the first merge is still held";
    qsizetype stillHeld = 0;
    // QString shares its data between copies, so a text is detached once the copy in this list is
    // the last one.
    for (const QString &text : std::as_const(texts))
        stillHeld += text.isDetached() ? 0 : 1;
    EXPECT_EQ(stillHeld, 0) << "lines held while the hand-over waits for the merge ahead";
    // Released before the wait, or both merges would sit until their time cap.
    holdMerges = false;
    wait(std::move(handOver));
    wait(receiver.onReceiveEnd());
    EXPECT_EQ(merges, (QList<QPair<QString, int>>{{"note", 501}, {"note", 501}}));
}

TEST_F(ReceiversTest, SyncTextNestedPastTheLimitIsRefused)
{
    // deep(3) gives [[[]]], so the argument is the number of nested arrays; the objects around
    // them add their own levels.
    const auto deep = [](int depth) -> QString { return QString(depth, u'[') + QString(depth, u']'); };
    const QString row = QStringLiteral(R"({"uuid":"n1","title":"t","extra":%1})");
    // Where the nesting sits: the whole block line, the row content the line
    // carries as text, or a received message's content.
    struct Case
    {
        const char *name;
        // Each case fills one of the three texts, and that choice picks the route: raw block line,
        // content wrapped into a line, or message.
        QString line;
        QString content;
        QString message;
    };
    const Case cases[] = {
        {"block line", QStringLiteral(R"({"type":"note","content":"{}","extra":%1})").arg(deep(100000)), {}, {}},
        {"row content in a line", {}, row.arg(deep(256)), {}},
        {"message content",
         {},
         {},
         QStringLiteral(R"({"type":"dataUpdate","dataType":"note","dataList":[{"extra":%1}]})").arg(deep(300))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        merges.clear();
        if (!c.message.isEmpty()) {
            ZoltbakMessageReceiver receiver(spaceId, recorder());
            backup::ZoltbakMessage message;
            message.content = c.message;
            EXPECT_FALSE(wait(receiver.onMessage(message)));
            EXPECT_TRUE(console.last().startsWith("解析同步消息失败: "));
            wait(receiver.onMessageEnd());
        } else {
            ZoltbakRowReceiver receiver(spaceId, recorder());
            const QString line = !c.line.isEmpty() ? c.line
                                                   : base::jsonToString(base::Json{
                                                       {"type", "note"}, {"content", base::toStd(c.content)}});
            // The same excess shows differently by route: a whole line throws, a row's content is
            // logged and its row dropped, and a message returns false. In all three the end call
            // still succeeds with nothing to merge.
            if (!c.line.isEmpty()) {
                EXPECT_THROW(wait(receiver.onReceive({{std::nullopt, line}})), std::invalid_argument);
            } else {
                wait(receiver.onReceive({{std::nullopt, line}}));
                EXPECT_TRUE(console.last().startsWith("Error parsing content field: "));
            }
            wait(receiver.onReceiveEnd());
        }
        EXPECT_TRUE(merges.isEmpty());
    }
    // At the limit a row still goes through.
    ZoltbakRowReceiver receiver(spaceId, recorder());
    // 254 arrays plus the row object make 255 levels, against 257 in the refused row above. The
    // line around it adds none, as it carries the row as text.
    const QString line = base::jsonToString(base::Json{{"type", "note"}, {"content", base::toStd(row.arg(deep(254)))}});
    wait(receiver.onReceive({{std::nullopt, line}}));
    wait(receiver.onReceiveEnd());
    EXPECT_EQ(merges, (QList<QPair<QString, int>>{{"note", 1}}));
}
