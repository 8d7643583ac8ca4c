#include "app/service/note/note_service_impl.h"
#include "app/service/sync/received_rows_merger.h"
#include "app/service/sync/sync_conflict_notices.h"
#include "app/service/sync/zoltbak_merge_store.h"
#include "app/service/sync/zoltbak_message_receiver.h"
#include "app/service/sync/zoltbak_row_merge_helper.h"
#include "app/service/sync/zoltbak_row_receiver.h"
#include "app/service/sync/zoltbak_sync_message.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/utils/space_util.h"
#include "base/console.h"
#include "base/date_time.h"
#include "base/testing/wait.h"
#include "local_store/src/services/instance_map.h"

#include <QDir>
#include <QUuid>

#include <chrono>

using namespace tavrio;
using base::test::wait;

namespace {

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

base::Json noteRow(const QString &uuid, const QString &title, qint64 updateMs)
{
    return base::Json{{"uuid", base::toStd(uuid)},
                      {"title", base::toStd(title)},
                      {"noteType", "richtext"},
                      {"noteContent", "[]"},
                      {"createTime", 1700000000000},
                      {"updateTime", updateMs},
                      {"top", false},
                      {"favorite", false},
                      {"deleted", 0}};
}

backup::ZoltbakDataLine lineOf(const QString &type, const QString &content)
{
    const base::Json line{{"type", base::toStd(type)}, {"content", base::toStd(content)}};
    return {std::nullopt, base::jsonToString(line)};
}

class ReceivedRowsTest : public test::ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        base::setConsoleSinkForTesting([this](const QString &line) { console << line; });
    }
    void TearDown() override
    {
        base::setConsoleSinkForTesting({});
        ContentTest::TearDown();
    }
    qint64 count(const QString &sql, QList<base::SqlValue> args = {})
    {
        const auto rows = wait(local_store::queryRows(databasePath(), sql, std::move(args)));
        return std::get<qint64>(rows[0].entries().first().second);
    }
    QString title(const QString &uuid)
    {
        const auto rows = wait(
            local_store::queryRows(databasePath(), "SELECT title FROM zolt_note WHERE uuid = ?", {uuid}));
        return rows.isEmpty() ? QString() : std::get<QString>(rows[0].entries().first().second);
    }
    int historyLength(const QString &uuid)
    {
        const auto text = wait(ZoltbakRowMergeHelper::getInstance(spaceId).storedText("note." + uuid + ".history"));
        return text ? int(base::parseJson(*text).size()) : 0;
    }

    QStringList console;
};

} // namespace

TEST_F(ReceivedRowsTest, AnUnreadableRowIsSkippedAndTheRestOfItsBlockApplies)
{
    // Each a JSON object whose row cannot become a note.
    const QStringList badContents = {
        QStringLiteral(R"([{"uuid":5}])"),
        QStringLiteral(R"({"uuid":"not-a-uuid","title":"x"})"),
        QStringLiteral(R"({"uuid":"%1","title":7})").arg(newUuid()),
    };
    for (const QString &bad : badContents) {
        SCOPED_TRACE(bad.toStdString());
        console.clear();
        const QString before = newUuid();
        const QString after = newUuid();
        ZoltbakRowReceiver receiver(spaceId);
        QList<backup::ZoltbakDataLine> lines;
        lines << lineOf("note", base::fromStd(noteRow(before, "前", 1700000001000).dump()));
        lines << lineOf("note", bad);
        lines << lineOf("note", base::fromStd(noteRow(after, "后", 1700000001000).dump()));
        testing::internal::CaptureStdout();
        wait(receiver.onReceive(lines));
        // The block fails once its other rows are in, saying why: the sync
        // reads failed, and the block comes again at the next download.
        QString failure;
        try {
            wait(receiver.onReceiveEnd());
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        const QString logged = QString::fromStdString(testing::internal::GetCapturedStdout());
        EXPECT_TRUE(failure.startsWith(QStringLiteral("1 条数据无法读取，已跳过，首条: note ")))
            << failure.toStdString();
        EXPECT_EQ(title(before), "前") << console.join(u'\n').toStdString();
        EXPECT_EQ(title(after), "后");
        // One error line in the log for the skipped row, naming its kind, its uuid and why.
        EXPECT_EQ(logged.count(QStringLiteral("跳过无法读取的数据行(note): uuid=")), 1) << logged.toStdString();
        EXPECT_TRUE(logged.contains(QStringLiteral("[ERROR]"))) << logged.toStdString();
        EXPECT_TRUE(logged.contains(QStringLiteral(", 原因: "))) << logged.toStdString();
        const base::Json badRow = base::parseJson(bad);
        if (badRow.is_object() && badRow["uuid"].is_string())
            EXPECT_TRUE(logged.contains(QString::fromStdString(badRow["uuid"].get<std::string>())))
                << logged.toStdString();
    }
}

TEST_F(ReceivedRowsTest, ARowIdenticalToTheStoredOneIsWrittenNowhere)
{
    auto &notes = NoteServiceImpl::getInstance(spaceId);
    std::vector<base::Json> rows;
    QStringList ids;
    for (int i = 0; i < 20; ++i) {
        ids << newUuid();
        rows.push_back(noteRow(ids.last(), QStringLiteral("笔记 %1").arg(i), 1700000001000 + i));
    }
    wait(notes.mergeRows(rows));
    EXPECT_EQ(count("SELECT count(*) FROM zolt_note"), 20);
    EXPECT_EQ(count("SELECT count(*) FROM zolt_note_record"), 20);
    // The same rows again, as when a block is read twice or comes back from
    // this device's own upload.
    wait(notes.mergeRows(rows));
    EXPECT_EQ(count("SELECT count(*) FROM zolt_note_record"), 20);
    EXPECT_EQ(historyLength(ids[0]), 1);
    // An older version loses: it joins the merge history, the note stays as it is.
    wait(notes.mergeRows({noteRow(ids[0], "旧的", 1700000000500)}));
    EXPECT_EQ(count("SELECT count(*) FROM zolt_note_record"), 20);
    EXPECT_EQ(historyLength(ids[0]), 2);
    EXPECT_EQ(title(ids[0]), "笔记 0");
    // A changed row still lands, with its history record.
    wait(notes.mergeRows({noteRow(ids[1], "改过", 1700000009000)}));
    EXPECT_EQ(title(ids[1]), "改过");
    EXPECT_EQ(count("SELECT count(*) FROM zolt_note_record WHERE noteId = ?", {ids[1]}), 2);
    EXPECT_EQ(historyLength(ids[1]), 2);
}

TEST_F(ReceivedRowsTest, AReceivedRowReplacingALocalEditKeepsTheLocalVersionOnce)
{
    QStringList toasts;
    QObject owner;
    QObject::connect(&SyncConflictNotices::instance(), &SyncConflictNotices::localVersionsKept, &owner,
                     [&](const QString &, const QStringList &, const QString &message) { toasts << message; });
    auto &helper = ZoltbakRowMergeHelper::getInstance(spaceId);
    auto &notes = NoteServiceImpl::getInstance(spaceId);
    const QString id = newUuid();
    wait(notes.mergeRows({noteRow(id, "原来", 1700000001000)}));

    struct Case
    {
        const char *name;
        const char *localTitle; // a version written here first, or none
        qint64 localMs;
        const char *received;
        qint64 receivedMs;
        int keptTotal; // conflict records of the note after the merge
        int toasts;
    };
    const Case cases[] = {
        {"replaces a local edit", "本机 1", 1700000003000, "另一台", 1700000005000, 1, 1},
        {"replaces a received version", nullptr, 0, "另一台再改", 1700000006000, 1, 0},
        {"older than the local edit", "本机 3", 1700000007000, "更旧", 1700000006500, 1, 0},
        {"same text as the local edit", nullptr, 0, "本机 3", 1700000008000, 1, 0},
        {"replaces the next local edit", "本机 5", 1700000009000, "又一台", 1700000010000, 2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        if (c.localTitle)
            wait(helper.recordLocalRows(ZoltbakDataType::note, {noteRow(id, c.localTitle, c.localMs)}));
        wait(notes.mergeRows({noteRow(id, c.received, c.receivedMs)}));
        EXPECT_EQ(count("SELECT count(*) FROM zolt_note_record WHERE noteId = ? AND createBy = 'sync-conflict'", {id}),
                  c.keptTotal);
        EXPECT_EQ(int(toasts.size()), c.toasts);
        if (c.receivedMs > c.localMs)
            EXPECT_EQ(title(id), c.received);
    }
    EXPECT_EQ(toasts.value(0), "笔记「本机 5」在其他设备上也被修改，本机的版本已保存到它的历史记录");
    const auto versions = wait(local_store::queryRows(
        databasePath(),
        "SELECT title FROM zolt_note_record WHERE noteId = ? AND createBy = 'sync-conflict' ORDER BY updateTime",
        {id}));
    ASSERT_EQ(versions.size(), 2);
    EXPECT_EQ(std::get<QString>(versions[0].entries().first().second), "本机 1");
    EXPECT_EQ(std::get<QString>(versions[1].entries().first().second), "本机 5");
}

// A received row that names the version it replaced: one that names this device's
// edit (or a later version) was made after it and is no conflict; one that names an
// older version was made beside it and is. A row naming nothing is a conflict, as
// rows from older builds always were.
TEST_F(ReceivedRowsTest, AReceivedRowNamingTheLocalEditItReplacedIsNoConflict)
{
    QStringList toasts;
    QObject owner;
    QObject::connect(&SyncConflictNotices::instance(), &SyncConflictNotices::localVersionsKept, &owner,
                     [&](const QString &, const QStringList &, const QString &message) { toasts << message; });
    auto &helper = ZoltbakRowMergeHelper::getInstance(spaceId);
    auto &notes = NoteServiceImpl::getInstance(spaceId);
    struct Case
    {
        const char *name;
        qint64 names; // the replaced version's row time the row carries, or 0 for none
        int toasts;
    };
    const Case cases[] = {
        {"names the local edit", 1700000003000, 0},
        {"names a later version", 1700000004000, 0},
        {"names an older version", 1700000001000, 1},
        {"names none", 0, 1},
        {"names a time as text", -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        const QString id = newUuid();
        wait(notes.mergeRows({noteRow(id, "原来", 1700000001000)}));
        wait(helper.recordLocalRows(ZoltbakDataType::note, {noteRow(id, "本机", 1700000003000)}));
        base::Json received = noteRow(id, "另一台", 1700000005000);
        if (c.names > 0)
            ZoltbakRowMergeHelper::nameReplacedVersion(received, c.names);
        else if (c.names < 0)
            received[ZoltbakRowMergeHelper::kReplacedTimeKey] = base::toStd(
                base::DateTime::fromMs(1700000003000).toIso8601());
        wait(notes.mergeRows({received}));
        EXPECT_EQ(title(id), "另一台");
        EXPECT_EQ(int(toasts.size()), c.toasts);
        EXPECT_EQ(count("SELECT count(*) FROM zolt_note_record WHERE noteId = ? AND createBy = 'sync-conflict'", {id}),
                  c.toasts);
    }
}

// An edit already in the table whose push has not reached the merge store yet
// is newer than a received row that is newer than the merge store's state:
// the edit stays. A received row newer than the edit still lands.
TEST_F(ReceivedRowsTest, AnEditNotYetHandedOverIsNotOverwrittenByAnOlderReceivedRow)
{
    auto &notes = NoteServiceImpl::getInstance(spaceId);
    const QString id = newUuid();
    wait(notes.mergeRows({noteRow(id, "原稿", 1700000001000)}));
    auto editHere = [&](const char *text, qint64 ms) {
        const auto stored = wait(notes.queryNoteByUuid(id));
        ASSERT_TRUE(stored);
        const auto rows = wait(
            local_store::queryRows(databasePath(), "SELECT updateTime FROM zolt_note WHERE uuid = ?", {id}));
        ASSERT_EQ(rows.size(), 1);
        // The same form of time as the table holds.
        const base::SqlValue time = std::holds_alternative<qint64>(rows[0].entries().first().second)
                                        ? base::SqlValue(ms)
                                        : base::SqlValue(base::DateTime::fromMs(ms).toIso8601());
        wait(local_store::executeSql(databasePath(), "UPDATE zolt_note SET title = ?, updateTime = ? WHERE uuid = ?",
                                     {QString::fromUtf8(text), time, id}));
    };
    editHere("本机的版本", 1700000009000);
    wait(notes.mergeRows({noteRow(id, "另一台的旧版本", 1700000005000)}));
    EXPECT_EQ(title(id), "本机的版本");
    wait(notes.mergeRows({noteRow(id, "另一台的新版本", 1700000012000)}));
    EXPECT_EQ(title(id), "另一台的新版本");
}

// A block as large as a whole space: its tag relations are rebuilt as its rows
// merge, and every tagged row ends with its relation. One batch may still be
// merging when a hand-over returns, so the check waits a hand-over longer.
// A sanitised build on a busy disk takes many seconds a batch, so each
// hand-over gets more than the usual deadline.
TEST_F(ReceivedRowsTest, TagRelationsOfALargeBlockAreRebuiltAsItMerges)
{
    constexpr std::chrono::seconds handOverDeadline{120};
    ZoltbakRowReceiver receiver(spaceId);
    const int total = int(ZoltbakRowReceiver::kRebuildTagsFrom) + 1100;
    QList<backup::ZoltbakDataLine> lines;
    for (int i = 0; i < total; ++i) {
        base::Json row = noteRow(newUuid(), QStringLiteral("笔记 %1").arg(i), 1700000001000 + i);
        row["tags"] = "甲";
        lines.append(lineOf("note", QString::fromStdString(row.dump())));
        if (lines.size() == 500 || i == total - 1)
            wait(receiver.onReceive(std::exchange(lines, {})), handOverDeadline);
        // Past 2,000 merged rows, with hundreds still unmerged in the block.
        if (i == 2999)
            EXPECT_GE(count("SELECT count(*) FROM zolt_tag_relation"), ZoltbakRowReceiver::kRebuildTagsFrom)
                << "rebuilt before the block ends";
    }
    wait(receiver.onReceiveEnd(), handOverDeadline);
    EXPECT_EQ(count("SELECT count(*) FROM zolt_note"), total);
    EXPECT_EQ(count("SELECT count(DISTINCT targetId) FROM zolt_tag_relation"), total);
    EXPECT_EQ(count("SELECT count(*) FROM zolt_tag WHERE name = ?", {QStringLiteral("甲")}), 1);
}

TEST_F(ReceivedRowsTest, ABrokenHistoryFailsTheBatchAndKeepsWhatMergedBeforeIt)
{
    auto &helper = ZoltbakRowMergeHelper::getInstance(spaceId);
    const QString first = newUuid();
    const QString broken = newUuid();
    const QString last = newUuid();
    // A history that is no list, as a damaged store would hold it.
    wait(helper.mergeRows(ZoltbakDataType::note, {noteRow(broken, "旧", 1700000001000)}));
    const QString folder = wait(SpaceUtil::getDataDownloadCacheDir(spaceId));
    auto store = wait(
        ZoltbakMergeStore::open(QDir::cleanPath(folder), QString::fromLatin1(ZoltbakRowMergeHelper::kBoxName)));
    store->write("note." + broken + ".history", QStringLiteral(R"({"not":"a list"})"));

    std::vector<base::Json> rows{noteRow(first, "一", 1700000002000), noteRow(broken, "二", 1700000002000),
                                 noteRow(last, "三", 1700000002000)};
    EXPECT_THROW(wait(helper.mergeBatch(ZoltbakDataType::note, std::move(rows))), std::runtime_error);
    wait(helper.flush());
    const auto firstState = wait(helper.storedText("note." + first));
    ASSERT_TRUE(firstState.has_value());
    EXPECT_EQ(base::parseJson(*firstState).value("title", std::string()), "一");
    EXPECT_EQ(historyLength(first), 1);
    EXPECT_FALSE(wait(helper.storedText("note." + last)).has_value()) << "nothing after the failure is written";
}

namespace {

// Rows a device's message brings are merged outside any download; a reset of
// the services (a test's end, the app's exit) meanwhile waits for the merge
// instead of freeing the services under it.
TEST_F(ReceivedRowsTest, AMergeUnderWayHoldsTheResetOfTheServicesUntilItEnds)
{
    const QString uuid = newUuid();
    QCoro::Task<void> merging = mergeReceivedRows(spaceId, ZoltbakDataType::note,
                                                  {noteRow(uuid, QStringLiteral("途中"), 1700000000000)});
    ASSERT_FALSE(merging.isReady());
    test::resetAppSingletonsForTesting();
    EXPECT_TRUE(merging.isReady());
    wait(std::move(merging));
}

} // namespace

// Rows one receiver handed in that the store refused (a peer's message while
// the disk was full) are taken when they come again, by any receiver: the
// merge store kept their state, and says they are still to be written.
TEST_F(ReceivedRowsTest, RowsTheStoreRefusedAreTakenWhenTheyComeAgain)
{
    const QString uuid = newUuid();
    const base::Json row = noteRow(uuid, "满盘时收到", 1700000005000);
    const QString path = databasePath();
    wait(local_store::executeSql(path,
                                 "CREATE TRIGGER refuse_notes BEFORE INSERT ON zolt_note "
                                 "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END",
                                 {}));
    ZoltbakMessageReceiver peer(spaceId);
    backup::ZoltbakMessage message;
    message.content = base::jsonToString(
        ZoltbakSyncMessage::dataUpdate({row}, QStringLiteral("note"), {uuid}, QStringLiteral("other")).toJson());
    EXPECT_TRUE(wait(peer.onMessage(message)));
    EXPECT_ANY_THROW(wait(peer.onMessageEnd()));
    EXPECT_TRUE(title(uuid).isEmpty());

    wait(local_store::executeSql(path, "DROP TRIGGER refuse_notes", {}));
    ZoltbakRowReceiver block(spaceId);
    wait(block.onReceive({lineOf("note", base::fromStd(row.dump()))}));
    wait(block.onReceiveEnd());
    EXPECT_EQ(title(uuid), QStringLiteral("满盘时收到"));
    // Handed on once: the next time it comes it is the stored row again.
    ZoltbakRowReceiver again(spaceId);
    wait(again.onReceive({lineOf("note", base::fromStd(row.dump()))}));
    wait(again.onReceiveEnd());
    const auto mark = wait(ZoltbakRowMergeHelper::getInstance(spaceId).storedText("note." + uuid + ".unapplied"));
    EXPECT_TRUE(mark.value_or(QString()).isEmpty()) << "still to be written after it was";
}
