/*
 * Checks that a delete made in space a also clears what depends on the deleted row in the other
 * spaces. Three spaces with their own folders under one temporary home share a single WebDAV
 * folder. The tests write through a's services, drive rounds with syncUntil and read the outcome
 * from each space's database through scalarText or from its services. Services are reached through
 * per-space singletons, so these are reset before and after each test.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/link/zolt_link_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/space_receivers.h"
#include "app/service/sync/zoltbak_service_impl.h"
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

// Devices of one user over one WebDAV folder: a delete made on one of them
// reaches what hangs on the deleted row on the others, as it does where it
// was made. c joins only after the delete.
class TwoDevicesDeletesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::resetAppSingletonsForTesting();
        // Without a server there is nothing to sync through. GTEST_SKIP returns from SetUp, so the
        // test body does not run, but TearDown still does.
        auto *peer = backup::test::WebDavPeer::instance();
        if (!peer)
            GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        SpaceReceivers::install();
        // The folder is made once, outside the loop: the shared url is what makes the three spaces
        // devices of one user. A folder for each id would leave them with nothing to exchange.
        const QString url = peer->makeFolder("deletes").url;
        for (const QString &id : {a, b, c})
            wait(SpaceConfigService::instance().addConfig(test::webDavSpace(id, home.file(id), url)));
    }
    void TearDown() override
    {
        settle(100);
        test::resetAppSingletonsForTesting();
    }
    // Gives the first column of the first row as text. "-" stands for no row and for a value that
    // optText has no text for, such as NULL, so the queries cast their counts to TEXT.
    QString scalarText(const QString &space, const QString &sql)
    {
        const QString path = wait(SpaceUtil::getDatabasePath(space));
        const auto rows = wait(local_store::queryRows(path, sql, {}));
        if (rows.isEmpty())
            return QStringLiteral("-");
        const auto &row = rows.first();
        return row.optText(row.entries().first().first).value_or(QStringLiteral("-"));
    }

    base::test::TempHome home;
    const QString a = QStringLiteral("aaaaaaaa-0000-4000-8000-0000000000a2");
    const QString b = QStringLiteral("bbbbbbbb-0000-4000-8000-0000000000b2");
    const QString c = QStringLiteral("cccccccc-0000-4000-8000-0000000000c2");
};

} // namespace

// The set's delete travels alone; the other devices delete its links with
// it, so they leave the set's pages and counts there as they do here.
TEST_F(TwoDevicesDeletesTest, ALinkSetDeletedOnOneDeviceTakesItsLinksOnTheOthers)
{
    auto &links = ZoltLinkServiceImpl::getInstance(a);
    cloud_client::ZoltLinkSet set;
    set.title = QStringLiteral("要删的澜序链");
    const QString setId = (*wait(links.createLinkSet(set))).uuid.toString();
    for (const char *title : {"第一条", "第二条"}) {
        cloud_client::ZoltLink link;
        link.linkSetId = setId;
        link.type = QStringLiteral("url");
        link.title = QString::fromUtf8(title);
        wait(links.createLink(link));
    }
    // "<set live> <live links>/<links>" as a device holds them.
    auto state = [&](const QString &space) {
        // In SQLite deleted = 0 yields 1 or 0, so SUM counts the live links. A set with two live
        // links reads "1 2/2". Before any link has arrived SUM is NULL, which makes the whole
        // concatenation NULL, and scalarText turns that into "-".
        return scalarText(space, "SELECT CAST((SELECT COUNT(*) FROM zolt_link_set WHERE deleted = 0 AND uuid = '" + setId
                                     + "') AS TEXT) || ' ' || CAST(SUM(deleted = 0) AS TEXT) || '/' || "
                                       "CAST(COUNT(*) AS TEXT) FROM zolt_link WHERE linkSetId = '"
                                     + setId + "'");
    };
    // b must hold the set and both links first; otherwise the check after the delete would not
    // show that b clears rows it already had.
    ASSERT_TRUE(syncUntil(a, b, [&] { return state(b) == "1 2/2"; })) << state(b).toStdString();

    wait(links.deleteLinkSet(setId));
    // Read before any further round, so a's own service has flagged the links. The total stays 2
    // because deleted links remain as rows.
    ASSERT_EQ(state(a), QStringLiteral("0 0/2"));
    EXPECT_TRUE(syncUntil(a, b, [&] { return state(b) == "0 0/2"; })) << state(b).toStdString();
    // No earlier step waits for c. Reaching "0 0/2" instead of "-" means that it does get both
    // link rows, and holds them as deleted.
    EXPECT_TRUE(syncUntil(a, c, [&] { return state(c) == "0 0/2"; })) << state(c).toStdString();
    // The same outcome seen through the service, which is what a page would list, and not just in
    // the raw flags.
    for (const QString &space : {b, c})
        EXPECT_TRUE(wait(ZoltLinkServiceImpl::getInstance(space).queryLinkList(setId, QString())).isEmpty());
}

// A note or task deleted on one device leaves the tag lists of both: the
// delete drops its tag links where it is made and where it is received.
TEST_F(TwoDevicesDeletesTest, ADeletedNoteOrTaskLeavesTheTagListsOfBothDevices)
{
    // One kind of content to run through the same steps. create and remove act on a; tagList takes
    // the space, so it can be asked on both devices.
    struct Kind
    {
        const char *name;
        std::function<QString()> create;
        std::function<void(QString)> remove;
        std::function<QStringList(QString)> tagList;
    };
    // Each kind has a tag text of its own, so its tag list is expected to hold exactly one entry.
    const Kind kinds[] = {
        {"note",
         [&] {
             cloud_client::ZoltNote note;
             note.title = QStringLiteral("带标签的笔记");
             note.tags = QStringLiteral("只在笔记");
             note.noteContent = QStringLiteral("[]");
             return wait(NoteServiceImpl::getInstance(a).createNote(note))->uuid.toString();
         },
         [&](QString id) { wait(NoteServiceImpl::getInstance(a).deleteNote({id})); },
         [](QString space) { return wait(NoteServiceImpl::getInstance(space).queryNoteTagList()); }},
        {"task",
         [&] {
             cloud_client::ZoltTask task;
             task.name = QStringLiteral("带标签的任务");
             task.tags = QStringLiteral("只在任务");
             wait(TaskServiceImpl::getInstance(a).createTask(task));
             // The id is read from the local task after the call, whereas the note's id comes from
             // the object that createNote returns.
             return task.uuid.toString();
         },
         [&](QString id) { wait(TaskServiceImpl::getInstance(a).deleteTask({id})); },
         [](QString space) { return wait(TaskServiceImpl::getInstance(space).queryTaskTagList()); }},
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QString id = kind.create();
        // Counts the live relations that point at the item, whichever tag they lead to, as text:
        // "1" while tagged and "0" once the delete has been applied.
        auto linked = [&](const QString &space) {
            return scalarText(space, "SELECT CAST(COUNT(*) AS TEXT) FROM zolt_tag_relation WHERE deleted = 0 AND "
                                     "targetId = '" + id + "'");
        };
        // Shows that the list was filled before the delete, so that finding it empty later means
        // something.
        ASSERT_EQ(kind.tagList(a).size(), 1);
        ASSERT_TRUE(syncUntil(a, b, [&] { return linked(b) == "1"; })) << linked(b).toStdString();
        EXPECT_EQ(kind.tagList(b), kind.tagList(a));

        kind.remove(id);
        // Asked before the next round: a has to drop the relation itself when it deletes the item.
        EXPECT_EQ(linked(a), QStringLiteral("0"));
        EXPECT_TRUE(kind.tagList(a).isEmpty());
        EXPECT_TRUE(syncUntil(a, b, [&] { return linked(b) == "0"; })) << linked(b).toStdString();
        EXPECT_TRUE(kind.tagList(b).isEmpty());
    }
}
