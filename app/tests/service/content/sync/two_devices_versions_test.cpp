/*
 * Runs two spaces in one process as two devices that share a single WebDAV folder, and checks that
 * edits made on both sides leave one history row per version on each. The fixture sets up the
 * spaces and reads their databases with plain SQL, while the test creates and edits items through
 * the services and moves data with syncUntil. A table of kinds sends notes, mind maps and
 * documents through the same loop body. The singletons belong to the whole process, so they are
 * reset both before and after the test.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/space_receivers.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/sync_steps.h"
#include "app/tests/support/webdav_space.h"
#include "app/utils/space_util.h"
#include "backup/tests/remote_peers.h"
#include "base/testing/wait.h"
#include "local_store/src/services/instance_map.h"

#include <QMap>
#include <QThread>

#include <functional>

using namespace tavrio;
using base::test::wait;

namespace {

using test::settle;
using test::syncUntil;

// Two devices of one user over one WebDAV folder, each editing the same item
// before hearing of the other.
class TwoDevicesVersionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes first so that the config service starts from this test's own temporary
        // home and not from state left by an earlier test.
        test::resetAppSingletonsForTesting();
        auto *peer = backup::test::WebDavPeer::instance();
        // A skip here leaves SetUp at once and the test body does not run, but TearDown still
        // does, so it must cope with spaces that were not added.
        if (!peer)
            GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        SpaceReceivers::install();
        const QString url = peer->makeFolder("versions").url;
        // Both spaces get the same url but a different id and local path, so what one writes can
        // reach the other only through the shared folder.
        for (const QString &id : {a, b})
            wait(SpaceConfigService::instance().addConfig(test::webDavSpace(id, home.file(id), url)));
    }
    void TearDown() override
    {
        settle(100);
        test::resetAppSingletonsForTesting();
    }
    QList<base::RowMap> rows(const QString &space, const QString &sql, QList<base::SqlValue> args)
    {
        const QString path = wait(SpaceUtil::getDatabasePath(space));
        return wait(local_store::queryRows(path, sql, std::move(args)));
    }
    // How often each text of the first column is among the rows.
    QMap<QString, int> tally(const QString &space, const QString &sql, const QString &id)
    {
        // Rows with the texts x, y, x give {x: 2, y: 1}. A NULL is counted under the empty string.
        QMap<QString, int> seen;
        for (const auto &row : rows(space, sql, {id}))
            ++seen[row.optText(row.entries().first().first).value_or(QString())];
        return seen;
    }

    base::test::TempHome home;
    const QString a = QStringLiteral("aaaaaaaa-0000-4000-8000-0000000000a5");
    const QString b = QStringLiteral("bbbbbbbb-0000-4000-8000-0000000000b5");
};

cloud_client::ZoltNote noteOf(const QString &type, const QString &content)
{
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("两边都改");
    note.noteType = type;
    note.noteContent = content;
    return note;
}

} // namespace

// Each version of an item is one row of its history on each device: the one
// that lost to the other device's version too, however often the devices sync.
TEST_F(TwoDevicesVersionsTest, AVersionReplacedByTheOtherDevicesIsFiledOnce)
{
    const QString noteVersions = QStringLiteral("SELECT noteContent FROM zolt_note_record WHERE noteId = ?");
    const QString noteNow = QStringLiteral("SELECT noteContent FROM zolt_note WHERE uuid = ?");
    const QString docVersions = QStringLiteral(
        "SELECT docNodeContent FROM zolt_doc_node_content_record WHERE docNodeId = ?");
    const QString docNow = QStringLiteral("SELECT docNodeContent FROM zolt_doc_node_content WHERE docNodeId = ?");
    auto editNote = [](const QString &space, const QString &id, const QString &content) {
        // The result is dereferenced unchecked, so the note must already exist in this space. On b
        // that holds only after the first sync.
        auto note = *wait(NoteServiceImpl::getInstance(space).queryNoteByUuid(id));
        note.noteContent = content;
        // Drops the time read from the store, so that the edit is not handed over with the stamp
        // of the version it replaces.
        note.updateTime.reset();
        wait(NoteServiceImpl::getInstance(space).updateNote(note));
    };
    auto noteKind = [&](const QString &type) {
        // The type is captured by value because the returned lambda outlives the parameter of
        // noteKind.
        return [&, type](const QString &content) {
            return wait(NoteServiceImpl::getInstance(a).createNote(noteOf(type, content)))->uuid.toString();
        };
    };
    auto editDoc = [](const QString &space, const QString &id, const QString &content) {
        auto &docs = DocServiceImpl::getInstance(space);
        auto stored = wait(docs.queryNodeContent(id));
        cloud_client::DuvuZirNodeContent c;
        // A new document has no content row yet, so the first call, from makeDoc, builds one from
        // its node. Later edits change the stored row and keep its other fields.
        if (stored) {
            c = *stored;
        } else {
            const auto node = *wait(docs.queryNode(id));
            c.docNodeId = id;
            c.docRepoId = node.docRepoId;
            c.docGroupId = node.docGroupId;
            c.title = node.title;
        }
        c.docNodeContent = content;
        c.textContent = content;
        wait(docs.updateDocNodeContent(c));
    };
    auto makeDoc = [&](const QString &content) {
        auto &docs = DocServiceImpl::getInstance(a);
        cloud_client::DuvuZirRepository repo;
        repo.title = QStringLiteral("知识库");
        wait(docs.createDocRepository(repo));
        cloud_client::DuvuZirGroup group;
        group.title = QStringLiteral("分组");
        // Each id is read only after the create call for its object, and the node carries the ids
        // of both levels above it.
        group.docRepoId = repo.uuid.toString();
        wait(docs.createDocGroup(group));
        cloud_client::DuvuZirNode node;
        node.title = QStringLiteral("两边都改");
        node.docRepoId = repo.uuid.toString();
        node.docGroupId = group.uuid.toString();
        wait(docs.createDocNode(node));
        editDoc(a, node.uuid.toString(), content);
        return node.uuid.toString();
    };
    struct Kind
    {
        const char *name;
        std::function<QString(QString)> create; // on a
        std::function<void(QString, QString, QString)> edit;
        QString versions;
        QString current;
        // The three texts must differ within a kind, because tally tells versions apart by their
        // text alone.
        QString first, onA, onB;
    };
    const QString richText = QStringLiteral("richtext");
    const QString mindMap = QStringLiteral("mindmap");
    const Kind kinds[] = {
        {"note", noteKind(richText), editNote, noteVersions, noteNow, QStringLiteral(R"([{"text":"原稿"}])"),
         QStringLiteral(R"([{"text":"A 改"}])"), QStringLiteral(R"([{"text":"B 改"}])")},
        {"map", noteKind(mindMap), editNote, noteVersions, noteNow, QStringLiteral(R"({"root":{"text":"原稿"}})"),
         QStringLiteral(R"({"root":{"text":"A 改"}})"), QStringLiteral(R"({"root":{"text":"B 改"}})")},
        {"document", makeDoc, editDoc, docVersions, docNow, QStringLiteral(R"([{"text":"原稿"}])"),
         QStringLiteral(R"([{"text":"A 改"}])"), QStringLiteral(R"([{"text":"B 改"}])")},
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QString id = kind.create(kind.first);
        // Gives an empty string while the item has not arrived, which equals none of the kind's
        // texts, so a wait on it goes on.
        auto now = [&](const QString &space) {
            const auto found = rows(space, kind.current, {id});
            return found.isEmpty() ? QString() : found[0].optText(found[0].entries().first().first).value_or(QString());
        };
        // B must hold the item before it can edit it. A failed ASSERT ends the whole test, so the
        // remaining kinds are not run.
        ASSERT_TRUE(syncUntil(a, b, [&] { return now(b) == kind.first; }));
        // Both edit before hearing of the other; B's edit is the later one.
        kind.edit(a, id, kind.onA);
        // Keeps the two edit times apart. Within the same millisecond, B's edit might not count as
        // the later one.
        QThread::msleep(20);
        kind.edit(b, id, kind.onB);
        ASSERT_TRUE(syncUntil(b, a, [&] { return now(a) == kind.onB; }));
        // Waits on B's history and not on its current text, which has been B's own since the edit
        // and would end the wait too early.
        ASSERT_TRUE(syncUntil(a, b, [&] { return tally(b, kind.versions, id).value(kind.onB) > 0; }));
        // Again, as the next rounds read what is there.
        ASSERT_TRUE(syncUntil(b, a, [] { return true; }));
        ASSERT_TRUE(syncUntil(a, b, [] { return true; }));
        EXPECT_EQ(now(a), kind.onB);
        EXPECT_EQ(now(b), kind.onB);
        const QMap<QString, int> onA = tally(a, kind.versions, id);
        const QMap<QString, int> onB = tally(b, kind.versions, id);
        // A missing text yields 0, so this fails for a lost version as well as for one filed
        // twice.
        EXPECT_EQ(onA.value(kind.onA), 1) << "A's own version, replaced by B's";
        EXPECT_EQ(onB.value(kind.onB), 1);
        // Covers every text found, including the first draft and the other device's version. These
        // need not be present, but a count of 2 fails.
        for (const auto &[device, seen] : {std::pair{"A", onA}, std::pair{"B", onB}})
            for (auto it = seen.begin(); it != seen.end(); ++it)
                EXPECT_EQ(it.value(), 1) << device << " files " << it.key().toStdString() << " " << it.value()
                                         << " times";
    }
}
