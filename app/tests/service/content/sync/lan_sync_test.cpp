/*
 * Follows a note from the database of one space to that of another over a loopback LAN host, and
 * checks which incoming messages are allowed to change a database. Writes go through a space's
 * note service, LanSyncService sends them over that space's link, and the receiving side stores
 * them. The tests read the result from the other space's table, polling because delivery is not
 * awaited by the write. The second test puts its own sender in place to capture a genuine message,
 * then hands altered copies directly to the receiving method.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/lan_sync_service.h"
#include "app/service/sync/space_receivers.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/utils/space_util.h"
#include "local_store/src/services/instance_map.h"

#include "agent/tests/lan/lan_test_support.h"

#include "base/testing/wait.h"

using namespace tavrio;
using base::test::wait;

namespace {

// Two devices of a LAN group: two local-only spaces (no cloud storage), each
// with its own database, linked through a real loopback LAN host.
class LanSyncTest : public agent::test::LanLoopbackTest
{
protected:
    void SetUp() override
    {
        test::resetAppSingletonsForTesting();
        agent::test::LanLoopbackTest::SetUp();
        wait(ConfigServiceImpl::instance().init(_home->file(QStringLiteral("config"))));
        // The receivers are in place before either link is subscribed, so the first message to
        // arrive already finds them.
        SpaceReceivers::install();
        for (const QString &id : {a, b}) {
            SpaceConfig space;
            space.uuid = id;
            space.storagePath = _home->file(id);
            wait(SpaceConfigService::instance().addConfig(space));
        }
        startHost(hostSettings());
        // Clients can connect only once the host is running. Each space is then subscribed to its
        // own link, so what a sends can reach b only through the host.
        linkA = &connectedClient(a);
        linkB = &connectedClient(b);
        LanSyncService::instance().subscribe(a, *linkA);
        LanSyncService::instance().subscribe(b, *linkB);
    }
    void TearDown() override
    {
        // Gives deliveries still under way time to end before the links, and after them the
        // services they use, are taken down.
        agent::test::settle(50);
        agent::test::LanLoopbackTest::TearDown();
        test::resetAppSingletonsForTesting();
    }

    QString noteTitle(const QString &space, const QString &uuid)
    {
        const QString path = wait(SpaceUtil::getDatabasePath(space));
        const auto found = wait(local_store::queryRows(path, QStringLiteral("SELECT title, deleted FROM zolt_note WHERE uuid = ?"), {uuid}));
        if (found.isEmpty())
            return QStringLiteral("<none>");
        const auto deleted = found[0].value("deleted");
        if (std::holds_alternative<qint64>(deleted) && std::get<qint64>(deleted) == 1)
            return QStringLiteral("<deleted>");
        const auto title = found[0].value("title");
        return std::holds_alternative<QString>(title) ? std::get<QString>(title) : QString();
    }

    const QString a = QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a");
    const QString b = QStringLiteral("bbbbbbbb-0000-4000-8000-00000000000b");
    // Set in SetUp and not deleted here; the fixture only borrows the clients.
    agent::LanClientServiceImpl *linkA = nullptr;
    agent::LanClientServiceImpl *linkB = nullptr;
};

} // namespace

TEST_F(LanSyncTest, NotesWrittenOnOneDeviceArriveOnTheOtherOverTheLan)
{
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("局域网笔记");
    note.noteContent = QStringLiteral("[]");
    auto created = wait(NoteServiceImpl::getInstance(a).createNote(note));
    ASSERT_TRUE(created);
    // The note keeps its uuid on the other device, so this one id finds it in both databases.
    const QString id = created->uuid.toString();
    ASSERT_TRUE(agent::test::waitUntil([&] { return noteTitle(b, id) == QStringLiteral("局域网笔记"); }, 10000))
        << noteTitle(b, id).toStdString();

    created->title = QStringLiteral("改过的标题");
    wait(NoteServiceImpl::getInstance(a).updateNote(*created));
    ASSERT_TRUE(agent::test::waitUntil([&] { return noteTitle(b, id) == QStringLiteral("改过的标题"); }, 10000));

    // And back the other way.
    auto onB = *wait(NoteServiceImpl::getInstance(b).queryNoteByUuid(id));
    onB.title = QStringLiteral("B 的修改");
    wait(NoteServiceImpl::getInstance(b).updateNote(onB));
    ASSERT_TRUE(agent::test::waitUntil([&] { return noteTitle(a, id) == QStringLiteral("B 的修改"); }, 10000));

    // With its link down a device sends nothing; nothing is queued for later either.
    wait(linkA->disconnect());
    cloud_client::ZoltNote offline;
    offline.title = QStringLiteral("离线");
    offline.noteContent = QStringLiteral("[]");
    auto quiet = wait(NoteServiceImpl::getInstance(a).createNote(offline));
    ASSERT_TRUE(quiet);
    // An absence cannot be polled for, so the test waits a fixed 300 ms, in which a note that had
    // been sent would have had time to arrive.
    agent::test::settle(300);
    EXPECT_EQ(noteTitle(b, quiet->uuid.toString()), QStringLiteral("<none>"));
}

TEST_F(LanSyncTest, OnlyDataUpdatesFromOtherDevicesAreApplied)
{
    // A real data update of a note written on device a, kept instead of sent.
    std::optional<ZoltbakSyncMessage> update;
    // Stands in for the real sending, so the note never reaches b by itself and b's database stays
    // without it until a message is handed over below.
    LanSyncService::instance().setSender([&](const QString &, const ZoltbakSyncMessage &m) -> QCoro::Task<void> {
        // Keeps the first note message; later ones and other data types are dropped.
        if (!update && m.dataType == QStringLiteral("note"))
            update = m;
        co_return;
    });
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("外来");
    note.noteContent = QStringLiteral("[]");
    const QString id = wait(NoteServiceImpl::getInstance(a).createNote(note))->uuid.toString();
    ASSERT_TRUE(agent::test::waitUntil([&] { return update.has_value(); }));
    // The sender refers to the local variable update, so it must be removed before the test
    // returns.
    LanSyncService::instance().setSender({});

    // Wraps a sync message as the LAN carries it: the sync part is JSON text in the content, and
    // fromId names the sending device.
    auto lanMessage = [](const QString &from, const ZoltbakSyncMessage &sync) {
        agent::LanMessage message = agent::LanMessage::make(agent::LanMessageType::zoltbakSync);
        message.id = QStringLiteral("1");
        message.fromId = from;
        message.content = base::jsonToString(sync.toJson());
        return message;
    };
    // Each copy differs from the genuine update in one respect, so a refusal can be put down to
    // that one difference.
    ZoltbakSyncMessage custom = *update;
    custom.type = ZoltbakMessageType::custom;
    ZoltbakSyncMessage empty = *update;
    empty.dataList = std::vector<base::Json>{};
    agent::LanMessage text = lanMessage(a, *update);
    text.type = agent::LanMessageType::text;
    agent::LanMessage broken = lanMessage(a, *update);
    broken.content = QStringLiteral("{not json");
    // Its own message echoed back, another sync type, another LAN type, no rows, no JSON.
    for (const agent::LanMessage &message : {lanMessage(b, *update), lanMessage(a, custom), text, lanMessage(a, empty), broken})
        wait(LanSyncService::instance().handleLanMessage(b, message));
    agent::test::settle(100);
    EXPECT_EQ(noteTitle(b, id), QStringLiteral("<none>"));

    // The unaltered update is applied, which shows that the messages above were refused for what
    // was changed in them and not because b could not store this note. It also has the same
    // message id, "1", as the refused ones, so a refusal does not block a later message with that
    // id.
    wait(LanSyncService::instance().handleLanMessage(b, lanMessage(a, *update)));
    EXPECT_TRUE(agent::test::waitUntil([&] { return noteTitle(b, id) == QStringLiteral("外来"); }, 5000))
        << noteTitle(b, id).toStdString();
}
