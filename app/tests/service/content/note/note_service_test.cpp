/*
 * Runs the note service against a test space and checks each operation by what it leaves behind:
 * rows in zolt_note, pushes, change events, tag relations, edit events and console lines. A test
 * waits for the call's own result, then lets the work that may still follow settle, and only then
 * compares. The recorded pushes and events pile up over a test, and the expected counts are exact,
 * so tests with several steps clear them in between. The share calls are checked twice, with
 * nobody signed in and against a test server that records what it is asked.
 */
#include "app/tests/service/content/note/note_area_test.h"
#include "app/tests/service/content/note/share_test_server.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "base/testing/wait.h"
#include "cloud_client/src/user_service.h"
#include "cloud_client/tests/fakes/memory_config_store.h"

using namespace tavrio;
using base::test::wait;
using cloud_client::ZoltNote;

namespace {

class NoteServiceTest : public test::NoteAreaTest
{
protected:
    NoteServiceImpl &notes() { return NoteServiceImpl::getInstance(spaceId); }

    // Builds the smallest note the tests need: a title, an empty JSON list as content and optional
    // tags. Without tags the field stays nullopt, which is a different input from an engaged but
    // null QString; the tag cases below test both.
    ZoltNote note(const QString &title, std::optional<QString> tags = std::nullopt)
    {
        ZoltNote n;
        n.title = title;
        n.tags = std::move(tags);
        n.noteContent = QStringLiteral("[]");
        return n;
    }
};

TEST_F(NoteServiceTest, CreateStoresPushesAndAnnouncesCreateThenUpdate)
{
    const auto created = wait(notes().createNote(note(QStringLiteral("第一篇"))));
    ASSERT_TRUE(created);
    const QString uuid = created->uuid.toString();
    // The result of createNote may be ready before the push has gone out, so the push is waited
    // for separately. The events get no wait of their own: both must have been announced by the
    // time the push is seen.
    settleUntil([&] { return !pushes.isEmpty(); });

    const auto row = storedRow(QStringLiteral("zolt_note"), uuid);
    ASSERT_TRUE(row);
    EXPECT_EQ(test::text(*row, "title"), QStringLiteral("第一篇"));
    // Equality holds because the test clock stands still until a test advances it.
    EXPECT_EQ((*row)["createTime"], kNowMs);

    const auto pushed = pushedRows(ZoltbakDataType::note);
    ASSERT_EQ(pushed.size(), 1u);
    // The pushed row must equal the note handed back to the caller, field for field, so nothing
    // may be stamped or changed between the two.
    EXPECT_EQ(pushed[0], created->toJson());
    EXPECT_EQ(pushes[0].spaceId, spaceId);

    const auto announced = eventsOf(ZoltbakDataType::note);
    ASSERT_EQ(announced.size(), 2);
    EXPECT_EQ(announced[0].changeType, DataChangeType::create);
    EXPECT_EQ(announced[1].changeType, DataChangeType::update);
    for (const auto &event : announced) {
        EXPECT_EQ(event.dataUuids, QStringList{uuid});
        ASSERT_EQ(event.data.size(), 1u);
        EXPECT_EQ(event.data[0], created->toJson());
    }
}

// One form of the tags text and the names it must produce in zolt_tag.
struct TagTextCase
{
    const char *label;
    std::optional<QString> tags;
    // Names exactly as zolt_tag must hold them, spaces included; empty means that the table must
    // stay empty.
    QStringList ensured;
};

class NoteTagStepTest : public NoteServiceTest, public ::testing::WithParamInterface<TagTextCase>
{
};

// Follows a tags text to both of its results, the rows of zolt_tag and the note's relations. For
// the jsonList case the table must hold " a" with its leading space, while the relation is
// expected under "a".
TEST_P(NoteTagStepTest, EnsuresTheNamesOfTheTagsTextAndRelatesThem)
{
    const auto &c = GetParam();
    const auto created = wait(notes().createNote(note(QStringLiteral("t"), c.tags)));
    settleUntil([&] { return !pushesOf(ZoltbakDataType::note).isEmpty(); });
    // The scan relates the note by trimmed names.
    QStringList expected;
    for (const QString &name : c.ensured)
        expected << name.trimmed();
    // Sorted because relatedTagNames is compared as an ordered list and the order in the tags text
    // is not what is tested.
    expected.sort();
    EXPECT_EQ(relatedTagNames(created->uuid.toString()), expected);
    // Exactly one live row per name: zero would mean the name was not ensured, two that it was
    // inserted twice.
    for (const QString &name : c.ensured)
        EXPECT_EQ(column(QString(QStringLiteral("SELECT uuid FROM zolt_tag WHERE deleted = 0 AND name = '") + name
                                 + QStringLiteral("'"))).size(),
                  1)
            << name.toStdString();
    if (c.ensured.isEmpty())
        EXPECT_TRUE(column(QStringLiteral("SELECT name FROM zolt_tag")).isEmpty());
}

// Both text forms are covered. The JSON list keeps its names as written, while " a , b,, c " is
// split at commas, trimmed, and loses the empty piece between the two commas, which leaves a, b
// and c. The label becomes the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    TagTexts, NoteTagStepTest,
    ::testing::Values(TagTextCase{"jsonList", QStringLiteral(R"([" a","b"])"), {" a", "b"}},
                      TagTextCase{"commas", QStringLiteral(" a , b,, c "), {"a", "b", "c"}},
                      TagTextCase{"empty", QString(), {}},
                      TagTextCase{"missing", std::nullopt, {}}),
    [](const auto &info) { return std::string(info.param.label); });

// Deletes one stored note x together with an id y that has no row. Only x may be pushed and
// announced, but the edit bus and the console lines must name both ids.
TEST_F(NoteServiceTest, DeleteStampsPushesOnlyLiveNotesAndTellsTheEditBusOfEach)
{
    QStringList edited;
    QObject owner;
    // Registered once, outside the loop, so both passes write to the same list, which is cleared
    // at the start of each pass.
    EditServiceImpl::getInstance(spaceId).addListener(&owner, [&edited](const EditEvent &event) -> QCoro::Task<void> {
        if (event.type == EditEventType::noteDeleted)
            edited << event.id;
        co_return;
    });

    // The first pass runs with nobody signed in, the second as user 42. The same optional is later
    // compared with deleteBy and updateBy, so the first pass demands that both stay unset.
    for (const std::optional<QString> &user : {std::optional<QString>(), std::optional<QString>(QStringLiteral("42"))}) {
        SCOPED_TRACE(user.value_or(QStringLiteral("nobody")).toStdString());
        pushes.clear();
        events.clear();
        edited.clear();
        consoleLines.clear();
        content::setSignedInUserIdForTesting(user);
        const QString x = wait(notes().createNote(note(QStringLiteral("x"))))->uuid.toString();
        settleUntil([&] { return !pushes.isEmpty(); });
        // Drops the push and the events of the creation, so that the counts below belong to the
        // deletion alone.
        pushes.clear();
        events.clear();
        // Puts a second between creation and deletion; without it a delete time copied from the
        // creation would pass as well.
        clock.advanceMs(1000);

        wait(notes().deleteNote({x, QStringLiteral("y")}));
        settleUntil([&] { return !pushes.isEmpty(); });

        const auto row = storedRow(QStringLiteral("zolt_note"), x);
        EXPECT_EQ((*row)["deleted"], 1);
        const auto pushed = pushedRows(ZoltbakDataType::note);
        ASSERT_EQ(pushed.size(), 1u);
        const ZoltNote deleted = ZoltNote::fromJson(pushed[0]);
        EXPECT_EQ(deleted.uuid.toString(), x);
        EXPECT_TRUE(deleted.deleted);
        // Both times are optional, so they are checked before being dereferenced.
        ASSERT_TRUE(deleted.deleteTime && deleted.updateTime);
        EXPECT_EQ(deleted.deleteTime->ms(), clock.nowMs());
        EXPECT_EQ(deleted.updateTime->ms(), clock.nowMs());
        EXPECT_EQ(deleted.deleteBy, user);
        EXPECT_EQ(deleted.updateBy, user);

        const auto announced = eventsOf(ZoltbakDataType::note);
        // Two events as on creation, but both are of type update: a deletion is announced as a
        // change of the row, with deleted set.
        ASSERT_EQ(announced.size(), 2);
        for (const auto &event : announced) {
            EXPECT_EQ(event.changeType, DataChangeType::update);
            EXPECT_EQ(event.dataUuids, QStringList{x});
        }
        // The ids arrive in the order in which they were given to deleteNote.
        EXPECT_EQ(edited, (QStringList{x, QStringLiteral("y")}));
        EXPECT_EQ(consoleLines,
                  (QStringList{QString(QStringLiteral("NoteService: 开始删除笔记 - [") + x + QStringLiteral(", y], isOfflineMode: true")),
                               QString(QStringLiteral("NoteService: 发布编辑服务删除事件 - [") + x + QStringLiteral(", y]"))}));
    }
}

// Takes a note from v1 to v2 and back to v1 through its history, expecting one push and two events
// for each of the two changes.
TEST_F(NoteServiceTest, UpdateAndRestorePushTheNoteWithItsNewTime)
{
    auto created = *wait(notes().createNote(note(QStringLiteral("v1"), QStringLiteral("old"))));
    settleUntil([&] { return !pushes.isEmpty(); });
    pushes.clear();
    events.clear();
    clock.advanceMs(5000);

    created.title = QStringLiteral("v2");
    // Keeps the tag "old" and adds "new", so the relations must end up as the sorted pair new,
    // old.
    created.tags = QStringLiteral("old,new");
    const auto response = wait(notes().updateNote(created));
    EXPECT_EQ(response.code, 200);
    settleUntil([&] { return !pushes.isEmpty(); });
    auto pushed = pushedRows(ZoltbakDataType::note);
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(test::text(pushed[0], "title"), QStringLiteral("v2"));
    EXPECT_EQ(ZoltNote::fromJson(pushed[0]).updateTime->ms(), clock.nowMs());
    // The stored row and the pushed copy must both carry the time after the five second step, not
    // that of the creation.
    EXPECT_EQ((*storedRow(QStringLiteral("zolt_note"), created.uuid.toString()))["updateTime"], clock.nowMs());
    EXPECT_EQ(relatedTagNames(created.uuid.toString()), (QStringList{"new", "old"}));
    ASSERT_EQ(eventsOf(ZoltbakDataType::note).size(), 2);
    EXPECT_EQ(eventsOf(ZoltbakDataType::note)[0].changeType, DataChangeType::update);

    const auto records = wait(notes().queryNoteRecords(created.uuid.toString()));
    ASSERT_EQ(records.size(), 2);
    // Two records exist after one creation and one update. The list runs from newest to oldest, so
    // the last one holds v1.
    const QString firstVersion = records.last().uuid.toString();
    pushes.clear();
    events.clear();
    const auto restored = wait(notes().restoreFromRecord(firstVersion, created.uuid.toString()));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->title, QStringLiteral("v1"));
    settleUntil([&] { return !pushes.isEmpty(); });
    pushed = pushedRows(ZoltbakDataType::note);
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(test::text(pushed[0], "title"), QStringLiteral("v1"));
    EXPECT_EQ(eventsOf(ZoltbakDataType::note).size(), 2);

    // An unknown record id yields an empty result even though the note itself exists.
    EXPECT_FALSE(wait(notes().restoreFromRecord(QStringLiteral("no-record"), created.uuid.toString())));
}

// The clock moves between the steps of an edit, as the wall clock does: the
// copy that travels must carry the time that was stored, or the device keeps
// owing the push and the other devices hold another update time.
TEST_F(NoteServiceTest, AnEditPushesTheUpdateTimeItStores)
{
    auto created = *wait(notes().createNote(note(QStringLiteral("v1"))));
    settleUntil([&] { return !pushes.isEmpty(); });
    pushes.clear();
    // Installed only after the creation has settled, so that just the edit runs under the moving
    // clock.
    base::Clock::setCurrentForTesting(&tickingClock);

    created.title = QStringLiteral("v2");
    wait(notes().updateNote(created));
    settleUntil([&] { return !pushes.isEmpty(); });
    const auto pushed = pushedRows(ZoltbakDataType::note);
    ASSERT_EQ(pushed.size(), 1u);
    const auto stored = storedRow(QStringLiteral("zolt_note"), created.uuid.toString());
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["updateTime"], ZoltNote::fromJson(pushed[0]).updateTime->ms());
    // Guards the comparison above: an edit that stamped no new time would leave the same old value
    // on both sides and still compare equal.
    EXPECT_GT(ZoltNote::fromJson(pushed[0]).updateTime->ms(), kNowMs);
}

TEST_F(NoteServiceTest, QueriesReachTheRepositoryAndAnEmptyIdListAnswersAtOnce)
{
    const auto a = *wait(notes().createNote(note(QStringLiteral("alpha"), QStringLiteral("k"))));
    // Gives the notes different times, so that the order of the list below, newest first, is
    // settled.
    clock.advanceMs(10);
    const auto b = *wait(notes().createNote(note(QStringLiteral("beta"))));
    // An empty id list must be answered without suspending, hence the look at isReady before
    // anything waits. The task is then moved into wait.
    auto empty = notes().queryNoteByUuids({});
    EXPECT_TRUE(empty.isReady());
    EXPECT_TRUE(wait(std::move(empty)).isEmpty());
    // An id without a row is left out of the answer instead of failing the query: two ids, one
    // note.
    EXPECT_EQ(wait(notes().queryNoteByUuids({a.uuid.toString(), QStringLiteral("none")})).size(), 1);
    EXPECT_EQ(wait(notes().queryNoteByUuid(b.uuid.toString()))->title, QStringLiteral("beta"));
    const auto listed = wait(notes().queryNoteList(QString(), {}, QString(), std::nullopt));
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].uuid, b.uuid);
    // Part of a title is enough to match: "alp" finds alpha and not beta.
    EXPECT_EQ(wait(notes().queryNoteList(QStringLiteral("alp"), {}, QString(), std::nullopt)).size(), 1);
    EXPECT_EQ(wait(notes().queryNoteTagList()), QStringList{QStringLiteral("k")});
    EXPECT_EQ(wait(notes().queryCount()).code, 200);
    EXPECT_EQ(wait(notes().queryHeartMap()).code, 200);
    // The lookup through the interface must give the very same object, since the merge lock lives
    // in the instance.
    EXPECT_EQ(&NoteService::forSpace(spaceId), &notes());
}

TEST_F(NoteServiceTest, MergeStoresWinnersQuietlyOneMergeAtATime)
{
    ZoltNote remote = note(QStringLiteral("from elsewhere"));
    remote.createTime = base::DateTime::fromMs(kNowMs - 1000);
    remote.updateTime = base::DateTime::fromMs(kNowMs - 1000);
    ZoltNote second = note(QStringLiteral("second"));
    second.updateTime = base::DateTime::fromMs(kNowMs - 500);

    // Held here as by a merge still running: a merge's own steps may all end
    // before it is looked at, on a busy machine.
    auto &lock = notes().mergeLockForTesting();
    // With the lock taken here, both merges with rows must queue behind it. The empty merge
    // finishes without the lock; if it queued too, the waiter count would be 3 instead of 2.
    ASSERT_TRUE(lock.tryLock());
    auto first = notes().mergeRows({remote.toJson()});
    auto empty = notes().mergeRows({});
    EXPECT_TRUE(empty.isReady());
    auto next = notes().mergeRows({second.toJson()});
    EXPECT_EQ(lock.waiterCount(), 2);
    EXPECT_FALSE(first.isReady());
    // Must come before the waits below, as neither merge can go on while the test holds the lock.
    lock.unlock();
    wait(std::move(first));
    wait(std::move(next));
    EXPECT_FALSE(notes().mergeLockForTesting().isLocked());

    EXPECT_EQ(wait(notes().queryNoteByUuid(remote.uuid.toString()))->title, QStringLiteral("from elsewhere"));
    EXPECT_TRUE(wait(notes().queryNoteByUuid(second.uuid.toString())));
    // A full settle, since there is no push to wait for: one sent late would otherwise be missed
    // and the emptiness checks would prove nothing.
    settle();
    EXPECT_TRUE(pushes.isEmpty());
    EXPECT_TRUE(events.isEmpty());

    // An older version of a row loses to what this device merged before.
    ZoltNote stale = remote;
    // The copy keeps the uuid of remote, so both compete for one row. Its update time lies 5000 ms
    // before kNowMs against 1000 ms for the stored one, so the stored title must stay.
    stale.title = QStringLiteral("stale");
    stale.createTime = base::DateTime::fromMs(kNowMs - 6000);
    stale.updateTime = base::DateTime::fromMs(kNowMs - 5000);
    wait(notes().mergeRows({stale.toJson()}));
    EXPECT_EQ(wait(notes().queryNoteByUuid(remote.uuid.toString()))->title, QStringLiteral("from elsewhere"));

    // A row no note can be read from is left out; the good row beside it is stored.
    ZoltNote beside = note(QStringLiteral("beside a bad row"));
    EXPECT_NO_THROW(wait(notes().mergeRows({base::Json{{"uuid", "not-a-note"}, {"title", 7}}, beside.toJson()})));
    EXPECT_TRUE(wait(notes().queryNoteByUuid(beside.uuid.toString())));
    // The lock must also be free after a merge that met an unreadable row, or each later merge
    // with rows would wait forever.
    EXPECT_FALSE(notes().mergeLockForTesting().isLocked());
}

// Sends ready-made rows without going through an edit. One row gives one push and one event, not
// the two events of a creation or update.
TEST_F(NoteServiceTest, CascadePushGoesToTheBridgeWithAnEvent)
{
    wait(notes().sendToZoltbak({base::Json{{"uuid", "n1"}, {"tags", "b"}}}, DataChangeType::update));
    // An empty list must add neither a push nor an event, so both counts below stay at 1.
    wait(notes().sendToZoltbak({}, DataChangeType::update));
    settleUntil([&] { return !pushes.isEmpty(); });
    ASSERT_EQ(pushedRows(ZoltbakDataType::note).size(), 1u);
    ASSERT_EQ(eventsOf(ZoltbakDataType::note).size(), 1);
    EXPECT_EQ(eventsOf(ZoltbakDataType::note)[0].dataUuids, QStringList{"n1"});
}

// With an empty space id the note is still created, but the push and the create event both drop
// out.
TEST_F(NoteServiceTest, WithoutASpaceOnlyTheUpdateEventGoesOut)
{
    const auto created = wait(NoteServiceImpl::getInstance(QString()).createNote(note(QStringLiteral("nowhere"))));
    ASSERT_TRUE(created);
    settle();
    EXPECT_TRUE(pushes.isEmpty());
    const auto announced = eventsOf(ZoltbakDataType::note);
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced[0].changeType, DataChangeType::update);
}

// Signed out, queries and createShare give empty or false results, while updateShare and
// deleteShare return a response that carries the not-signed-in message.
TEST_F(NoteServiceTest, SharesWithNobodyLoggedInAnswerQuietly)
{
    EXPECT_FALSE(wait(notes().checkPassword(QStringLiteral("s"), QStringLiteral("pwd"))));
    EXPECT_FALSE(wait(notes().isPublic(QStringLiteral("s"))));
    EXPECT_FALSE(wait(notes().queryShare(QStringLiteral("n"))));
    EXPECT_FALSE(wait(notes().queryShareNote(QStringLiteral("s"), QStringLiteral("pwd"))));
    EXPECT_FALSE(wait(notes().createShare(cloud_client::ZoltNoteShare{})));
    // Nothing was stored, so the answers are failures.
    for (const auto &answer : {wait(notes().updateShare(cloud_client::ZoltNoteShare{})),
                               wait(notes().deleteShare({QStringLiteral("s")}))}) {
        EXPECT_NE(answer.code, 200);
        EXPECT_EQ(answer.message, NoteServiceImpl::kNotSignedInMessage);
    }
    EXPECT_EQ(wait(notes().getSharePublicUrl()), NoteServiceImpl::kDefaultShareBaseUrl);
    // Shows where the address comes from while signed out: the default as long as the key is
    // unset, then the configured value as written.
    ConfigServiceImpl::instance().writeConfig(NoteServiceImpl::kShareBaseUrlKey, QStringLiteral("https://notes.example/s/"));
    EXPECT_EQ(wait(notes().getSharePublicUrl()), QStringLiteral("https://notes.example/s/"));
}

// The same note area with a signed-in user whose cloud calls go to a local test server.
class NoteShareTest : public NoteServiceTest
{
protected:
    void SetUp() override
    {
        NoteServiceTest::SetUp();
        // The stored login and the server address are put in place before the client is created
        // for the same email.
        store.values.insert(cloud_client::UserServiceImpl::kLoginInfoKey, QStringLiteral(R"({"email":"a@example.com"})"));
        auto &users = cloud_client::UserServiceImpl::instance();
        users.setConfigStore(&store);
        users.setOfficialServerUrl(server.baseUrl());
        wait(users.createCloudClient(QStringLiteral("a@example.com")));
    }

    test::ShareTestServer server;
    cloud_client::test::MemoryConfigStore store;
};

// Each handler gives one kind of answer, and the test checks how the service turns it into a
// result. The recorded calls are compared at the end, so adding or moving a call here also shifts
// the method list and the indexes into server.calls.
TEST_F(NoteShareTest, SignedInCallsReachTheShareGroupAndOnlyTrueCountsAsTrue)
{
    cloud_client::ZoltNoteShare share;
    share.noteId = cloud_client::UuidValue::generate();
    share.password = QStringLiteral("p1");
    server.on("checkPassword", [](const base::Json &body) { return base::Json(body["pwd"] == "right"); });
    // Answers JSON null, which must count as not public.
    server.on("isPublic", [](const base::Json &) { return base::Json(); });
    server.on("createShare", [](const base::Json &body) { return body["share"]; });
    server.on("queryShare", [&share](const base::Json &) { return share.toJson(); });
    server.on("updateShare", [](const base::Json &) { return base::Json{{"code", 500}}; });
    server.on("deleteShare", [](const base::Json &) { return base::Json{{"code", 200}}; });

    EXPECT_TRUE(wait(notes().checkPassword(QStringLiteral("s"), QStringLiteral("right"))));
    EXPECT_FALSE(wait(notes().checkPassword(QStringLiteral("s"), QStringLiteral("wrong"))));
    EXPECT_FALSE(wait(notes().isPublic(QStringLiteral("s"))));
    EXPECT_EQ(wait(notes().createShare(share))->uuid, share.uuid);
    EXPECT_EQ(wait(notes().queryShare(share.noteId.toString()))->password, QStringLiteral("p1"));
    // No handler is set for this method, so the result is empty, yet the call must reach the
    // server and appears in the list below.
    EXPECT_FALSE(wait(notes().queryShareNote(QStringLiteral("s"), QStringLiteral("p"))));
    // The server's answers are passed on.
    EXPECT_EQ(wait(notes().updateShare(share)).code, 500);
    EXPECT_EQ(wait(notes().deleteShare({share.uuid.toString()})).code, 200);
    // No address from the server: the configured default.
    EXPECT_EQ(wait(notes().getSharePublicUrl()), NoteServiceImpl::kDefaultShareBaseUrl);
    // Set only now, so that the same call is seen first without and then with an answer; this is
    // why getSharePublicUrl stands twice in the list.
    server.on("getSharePublicUrl", [](const base::Json &) { return base::Json("https://share.example/"); });
    EXPECT_EQ(wait(notes().getSharePublicUrl()), QStringLiteral("https://share.example/"));

    QStringList methods;
    for (const auto &call : server.calls) {
        EXPECT_EQ(call.group, QStringLiteral("zoltNoteShare"));
        methods << call.method;
    }
    EXPECT_EQ(methods, (QStringList{"checkPassword", "checkPassword", "isPublic", "createShare", "queryShare",
                                    "queryShareNote", "updateShare", "deleteShare", "getSharePublicUrl",
                                    "getSharePublicUrl"}));
    // Arguments travel by name in one object, with the method name beside them.
    EXPECT_EQ(server.calls[0].body, (base::Json{{"uuid", "s"}, {"pwd", "right"}, {"method", "checkPassword"}}));
    EXPECT_EQ(server.calls[3].body["share"], share.toJson());
    // Index 7 is deleteShare, after two checkPassword calls, isPublic, createShare, queryShare,
    // queryShareNote and updateShare. Even a single id is sent as an array.
    EXPECT_EQ(server.calls[7].body["uuidList"], base::Json::array({base::toStd(share.uuid.toString())}));
}

} // namespace
