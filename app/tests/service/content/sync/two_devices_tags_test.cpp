/*
 * Checks that two spaces sharing one WebDAV folder agree on tags and on the relations between tags
 * and content. One test lets both devices create a tag of the same name and expects a single
 * surviving tag; the other changes the tags text on a and expects the relations on b to follow.
 * Edits go through the services, while column reads the relations from each space's database, so
 * rows that a service might hide are seen too. Short pauses between edits keep their order in time
 * clear.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/space_receivers.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/service/tag/tag_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/sync_steps.h"
#include "app/tests/support/webdav_space.h"
#include "app/utils/space_util.h"
#include "backup/tests/remote_peers.h"
#include "base/testing/wait.h"
#include "local_store/src/services/instance_map.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

using namespace tavrio;
using base::test::wait;

namespace {

using test::settle;
using test::syncUntil;

// Two devices of one user over one WebDAV folder, each making a tag of the
// same name before it hears of the other's.
class TwoDevicesTagsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::resetAppSingletonsForTesting();
        auto *peer = backup::test::WebDavPeer::instance();
        if (!peer)
            GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        SpaceReceivers::install();
        // Both spaces get the url of this one folder, so whatever one uploads the other can
        // download.
        const QString url = peer->makeFolder("tags").url;
        for (const QString &id : {a, b})
            wait(SpaceConfigService::instance().addConfig(test::webDavSpace(id, home.file(id), url)));
    }
    void TearDown() override
    {
        settle(100);
        test::resetAppSingletonsForTesting();
    }
    // Collects the first column of every row. A value without text becomes an empty string instead
    // of being dropped, so the list is as long as the result; no rows give an empty list.
    QStringList column(const QString &space, const QString &sql)
    {
        const QString path = wait(SpaceUtil::getDatabasePath(space));
        QStringList out;
        for (const auto &row : wait(local_store::queryRows(path, sql, {})))
            out << row.optText(row.entries().first().first).value_or(QString());
        return out;
    }
    // The tag each live relation of the note reaches, "-" where it reaches none.
    QStringList tagsOf(const QString &space, const QString &note)
    {
        // The test for a live tag is part of the join and not of the WHERE clause. A relation
        // whose tag is deleted or absent therefore still yields a row, with "-", instead of
        // vanishing from the result.
        return column(space, "SELECT COALESCE(t.uuid, '-') FROM zolt_tag_relation r LEFT JOIN zolt_tag t ON t.uuid = r.tagUuid "
                             "AND t.deleted = 0 WHERE r.deleted = 0 AND r.targetId = '" + note + "'");
    }
    // The tag made in 标签管理 (its row travels), then a note tagged with it.
    QString makeTaggedNote(const QString &space, const QString &title)
    {
        wait(TagServiceImpl::getInstance(space).saveTag(local_store::ZoltTag::withName(QStringLiteral("同名"))));
        cloud_client::ZoltNote note;
        note.title = title;
        note.tags = QStringLiteral("同名");
        note.noteContent = QStringLiteral("[]");
        return wait(NoteServiceImpl::getInstance(space).createNote(note))->uuid.toString();
    }

    base::test::TempHome home;
    const QString a = QStringLiteral("aaaaaaaa-0000-4000-8000-0000000000a1");
    const QString b = QStringLiteral("bbbbbbbb-0000-4000-8000-0000000000b1");
};

} // namespace

TEST_F(TwoDevicesTagsTest, ATagMadeOnBothDevicesIsOneTagThatEveryLinkReaches)
{
    const QString onA = makeTaggedNote(a, QStringLiteral("A 的笔记"));
    QThread::msleep(5); // B's tag is the later one
    const QString onB = makeTaggedNote(b, QStringLiteral("B 的笔记"));
    // Filters by name and live state, so a second live tag of the same name would show as a second
    // uuid.
    const QString tagSql = QStringLiteral("SELECT uuid FROM zolt_tag WHERE name = '同名' AND deleted = 0");
    const QStringList madeOnA = column(a, tagSql);
    // One tag, although the name was used twice on A: by saveTag and by the note's tags text. The
    // note took the existing tag.
    ASSERT_EQ(madeOnA.size(), 1);
    // The devices must start with different uuids, or there would be nothing to merge.
    ASSERT_NE(column(b, tagSql), madeOnA);

    // Compares whole lists with A's one uuid. A second live tag, a doubled relation or a "-" from
    // a dangling one makes a list differ and the condition fail.
    auto whole = [&](const QString &space) {
        return column(space, tagSql) == madeOnA && tagsOf(space, onA) == madeOnA && tagsOf(space, onB) == madeOnA;
    };
    // B has to give up its own tag for A's, and the relation of the note made on B must move to
    // A's uuid as well.
    ASSERT_TRUE(syncUntil(a, b, [&] { return whole(b); }))
        << tagsOf(b, onA).join(',').toStdString() << " / " << tagsOf(b, onB).join(',').toStdString();
    ASSERT_TRUE(syncUntil(b, a, [&] { return whole(a); }))
        << tagsOf(a, onA).join(',').toStdString() << " / " << tagsOf(a, onB).join(',').toStdString();
    // Asked again because the round back to A must not undo what B had settled on.
    EXPECT_TRUE(whole(b));
    // This count has no filter on deleted: the tag that lost is gone as a row, not merely flagged.
    for (const QString &space : {a, b})
        EXPECT_EQ(column(space, "SELECT CAST(COUNT(*) AS TEXT) FROM zolt_tag").join(','), QStringLiteral("1"));
}

// Links are made by each device from the tags text; the other device's text
// must take them away again, for notes (stored on receipt) and for tasks
// (rebuilt by the scan after the rows are merged).
TEST_F(TwoDevicesTagsTest, ATagTakenOffOnOneDeviceNoLongerFiltersOnTheOther)
{
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("带标签的笔记");
    note.tags = QStringLiteral("工作, 学习");
    note.noteContent = QStringLiteral("[]");
    // Continues with the stored version, so the later updates start from the fields the service
    // returned.
    note = *wait(NoteServiceImpl::getInstance(a).createNote(note));
    const QString noteId = note.uuid.toString();
    cloud_client::ZoltTask task;
    task.name = QStringLiteral("带标签的任务");
    task.tags = QStringLiteral("工作");
    wait(TaskServiceImpl::getInstance(a).createTask(task));
    const QString taskId = task.uuid.toString();

    // Sorting makes the result independent of row order: the note's text "工作, 学习" is expected as
    // "学习,工作". An item without relations gives an empty string.
    auto tagNames = [&](const QString &space, const QString &target) {
        QStringList names = column(space, "SELECT t.name FROM zolt_tag_relation r JOIN zolt_tag t ON t.uuid = r.tagUuid "
                                          "WHERE r.deleted = 0 AND r.targetId = '" + target + "'");
        names.sort();
        return names.join(',');
    };
    // Asks b's note service for the notes under a tag, the way a filter in the app would, so the
    // relations are checked by their effect too.
    auto filtered = [&](const QString &tag) {
        QStringList ids;
        for (const auto &found : wait(NoteServiceImpl::getInstance(b).queryNoteList({}, {tag}, {}, std::nullopt)))
            ids << found.uuid.toString();
        return ids;
    };
    ASSERT_TRUE(syncUntil(a, b, [&] { return tagNames(b, noteId) == "学习,工作" && tagNames(b, taskId) == "工作"; }))
        << tagNames(b, noteId).toStdString() << " / " << tagNames(b, taskId).toStdString();
    // The filter must find the note now, or its empty result in the steps below would prove
    // nothing.
    ASSERT_EQ(filtered(QStringLiteral("工作")), QStringList{noteId});

    // The new tags text and the names that should remain linked, the same for the note and the
    // task.
    struct Step
    {
        QString tags;
        QString linked;
    };
    // The first step takes 工作 off the note, which keeps 学习, and swaps the task's 工作 for 学习. The
    // second leaves both with no tags at all.
    for (const Step &step : {Step{QStringLiteral("学习"), QStringLiteral("学习")}, Step{QString(), QString()}}) {
        QThread::msleep(5); // each edit is later than the one before
        note.tags = step.tags;
        wait(NoteServiceImpl::getInstance(a).updateNote(note));
        task.tags = step.tags;
        wait(TaskServiceImpl::getInstance(a).updateTask(task));
        // a is checked before the sync, so a failure here is told apart from one in the exchange
        // with b.
        ASSERT_EQ(tagNames(a, noteId), step.linked);
        EXPECT_TRUE(syncUntil(a, b, [&] { return tagNames(b, noteId) == step.linked && tagNames(b, taskId) == step.linked; }))
            << "tags \"" << step.tags.toStdString() << "\": note " << tagNames(b, noteId).toStdString() << ", task "
            << tagNames(b, taskId).toStdString();
        // Empty after both steps, since the first one already removes 工作 from the note.
        EXPECT_EQ(filtered(QStringLiteral("工作")), QStringList{});
    }
}
