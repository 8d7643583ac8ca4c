#include "app/tests/service/content/note/note_area_test.h"

#include "app/entity/space_config.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/note/note_sidebar_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/zoltbak_message_receiver.h"
#include "app/service/sync/zoltbak_sync_message.h"
#include "base/testing/wait.h"

using namespace tavrio;
using base::test::wait;
using cloud_client::UuidValue;
using cloud_client::ZoltNote;

namespace {

// Notes travel only with real uuids; "a" becomes a fixed one.
QString id(const QString &key)
{
    return QString(QStringLiteral("00000000-0000-4000-8000-") + QString::fromLatin1(key.toLatin1().toHex()).rightJustified(12, u'0'));
}

QStringList ids(std::initializer_list<const char *> keys)
{
    QStringList out;
    for (const char *key : keys)
        out << id(QString::fromLatin1(key));
    return out;
}

ZoltNote note(const QString &uuid, const QString &title, std::optional<qint64> updatedMs = std::nullopt,
              std::optional<qint64> createdMs = std::nullopt)
{
    ZoltNote n;
    n.uuid = UuidValue(uuid);
    n.title = title;
    n.noteType = QStringLiteral("richtext");
    n.noteContent = QStringLiteral("[]");
    if (updatedMs)
        n.updateTime = base::DateTime::fromMs(*updatedMs);
    if (createdMs)
        n.createTime = base::DateTime::fromMs(*createdMs);
    return n;
}

QStringList uuidsOf(const QList<ZoltNote> &notes)
{
    QStringList uuids;
    for (const auto &n : notes)
        uuids << n.uuid.toString();
    return uuids;
}

class NoteSidebarTest : public test::NoteAreaTest
{
protected:
    void SetUp() override
    {
        NoteAreaTest::SetUp();
        QObject::connect(&sidebar(), &NoteSidebarService::changed, &_context, [this] { ++notified; });
    }

    NoteSidebarServiceImpl &sidebar() { return NoteSidebarServiceImpl::getInstance(spaceId); }
    NoteServiceImpl &notes() { return NoteServiceImpl::getInstance(spaceId); }

    // Notes of this space written by the service, one millisecond apart.
    void createNotes(const QStringList &uuids, std::optional<QString> tags = std::nullopt)
    {
        for (const QString &uuid : uuids) {
            clock.advanceMs(1);
            auto n = note(uuid, QString(QStringLiteral("笔记 ") + uuid));
            n.tags = tags;
            ASSERT_TRUE(wait(notes().createNote(n)));
        }
        settle();
    }
    // As another device's sync leaves them: stored, announced by the receiver.
    void receiveNotes(std::vector<base::Json> rows)
    {
        const QStringList ids = DataChangeNotifier::uuidsOf(rows);
        backup::ZoltbakMessage message;
        message.content = base::jsonToString(
            ZoltbakSyncMessage::dataUpdate(std::move(rows), QStringLiteral("note"), ids, "other").toJson());
        ZoltbakMessageReceiver receiver(spaceId);
        ASSERT_TRUE(wait(receiver.onMessage(message)));
        wait(receiver.onMessageEnd());
        settle();
    }
    void loaded()
    {
        wait(sidebar().loadRecentNotes());
        notified = 0;
    }

    int notified = 0;

private:
    QObject _context;
};

TEST_F(NoteSidebarTest, StartsUnfilteredByLastChange)
{
    EXPECT_EQ(sidebar().sortMode(), NoteSidebarSortMode::updatedDesc);
    EXPECT_FALSE(sidebar().hasActiveFilters());
    EXPECT_TRUE(sidebar().notes().isEmpty());
    EXPECT_FALSE(sidebar().searchKeyword());
    EXPECT_FALSE(sidebar().selectedDate());
    EXPECT_EQ(&NoteSidebarServiceImpl::getInstance(spaceId), &sidebar());
    EXPECT_NE(&NoteSidebarServiceImpl::getInstance(QStringLiteral("other")), &sidebar());
    sidebar().currentNoteId = QStringLiteral("a");
    EXPECT_TRUE(sidebar().isCurrentNote(QStringLiteral("a")));
    EXPECT_FALSE(sidebar().isCurrentNote(QStringLiteral("b")));
}

TEST_F(NoteSidebarTest, FiltersReloadOnlyWhenTheyChange)
{
    createNotes(ids({"a"}), QStringLiteral(R"(["alpha","beta"])"));
    loaded();
    EXPECT_EQ(sidebar().allNoteTags().size(), 2);

    wait(sidebar().setSelectedTags({QStringLiteral(" beta"), QStringLiteral("alpha"), QString(), QStringLiteral("beta")}));
    EXPECT_EQ(sidebar().selectedTags(), (QStringList{"alpha", "beta"}));
    EXPECT_EQ(notified, 1);
    wait(sidebar().setSelectedTags({QStringLiteral("alpha"), QStringLiteral("beta")}));
    EXPECT_EQ(notified, 1);

    const QDate day(2024, 3, 9);
    wait(sidebar().setSelectedDate(QDateTime(day, QTime(9, 0))));
    wait(sidebar().setSelectedDate(QDateTime(day, QTime(18, 0))));
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(sidebar().selectedDate(), QDateTime(day, QTime(0, 0)));

    wait(sidebar().searchNotes(QStringLiteral("笔记")));
    EXPECT_EQ(notified, 2);
    wait(sidebar().clearFilters());
    EXPECT_EQ(notified, 3);
    EXPECT_TRUE(sidebar().selectedTags().isEmpty());
    EXPECT_FALSE(sidebar().selectedDate());
    EXPECT_EQ(sidebar().searchKeyword(), QStringLiteral("笔记"));
    EXPECT_TRUE(sidebar().hasActiveFilters());

    // A tag no live note carries any more leaves the selection.
    wait(sidebar().setSelectedTags({QStringLiteral("alpha"), QStringLiteral("gone")}));
    EXPECT_EQ(sidebar().selectedTags(), QStringList{"alpha"});
}

TEST_F(NoteSidebarTest, SearchingTheSameKeywordAgainDoesNothing)
{
    createNotes(ids({"a"}));
    wait(sidebar().searchNotes(QStringLiteral("笔记")));
    EXPECT_EQ(uuidsOf(sidebar().notes()), ids({"a"}));
    notified = 0;
    // Stored without an announcement, so only a new query would show it.
    wait(notes().mergeRows({note(id("b"), QStringLiteral("笔记 b"), clock.nowMs()).toJson()}));
    wait(sidebar().searchNotes(QStringLiteral("笔记")));
    EXPECT_EQ(uuidsOf(sidebar().notes()), ids({"a"}));
    wait(sidebar().searchNotes(QStringLiteral("笔")));
    EXPECT_EQ(sidebar().notes().size(), 2);
    EXPECT_EQ(notified, 0);
}

TEST_F(NoteSidebarTest, SortModesOrderTheListAndBlankTitlesAreUntitled)
{
    struct Row
    {
        NoteSidebarSortMode mode;
        QStringList order;
    };
    // "z": no time at all, so it sorts as the epoch.
    wait(notes().mergeRows({note(id("z"), "zeta").toJson(), note(id("b"), "   ", 10, 30).toJson(),
                            note(id("a"), "apple", 20, 5).toJson(),
                            note(id("c"), "cherry", std::nullopt, 25).toJson()}));
    settle();
    loaded();
    EXPECT_EQ(uuidsOf(sidebar().notes()), ids({"c", "a", "b", "z"}));
    for (const Row &row : {Row{NoteSidebarSortMode::createdDesc, {"b", "c", "a", "z"}},
                           Row{NoteSidebarSortMode::titleAsc, {"a", "c", "z", "b"}},
                           Row{NoteSidebarSortMode::updatedDesc, {"c", "a", "b", "z"}}}) {
        const int before = notified;
        wait(sidebar().setSortMode(row.mode));
        QStringList expected;
        for (const QString &key : row.order)
            expected << id(key);
        EXPECT_EQ(uuidsOf(sidebar().notes()), expected);
        EXPECT_EQ(notified, before + 1);
        wait(sidebar().setSortMode(row.mode));
        EXPECT_EQ(notified, before + 1);
    }
}

// The list holds 20 notes: each sort mode takes its own first 20 from the
// store, so an old note edited last is in 最近更新 but not in 最近创建.
TEST_F(NoteSidebarTest, EachSortModeListsTheTwentyItPutsFirst)
{
    std::vector<base::Json> rows;
    for (int i = 1; i <= 25; ++i) {
        const qint64 updated = i == 1 ? 1000 : i;
        rows.push_back(
            note(id(QString::number(i)), QStringLiteral("笔记 %1").arg(i, 2, 10, QLatin1Char('0')), updated, i)
                .toJson());
    }
    wait(notes().mergeRows(std::move(rows)));
    settle();
    const auto expectRange = [this](std::initializer_list<int> first, int from, int to) {
        QStringList expected;
        for (int i : first)
            expected << id(QString::number(i));
        for (int i = from; from <= to ? i <= to : i >= to; from <= to ? ++i : --i)
            expected << id(QString::number(i));
        EXPECT_EQ(uuidsOf(sidebar().notes()), expected);
    };
    loaded();
    expectRange({1}, 25, 7);
    wait(sidebar().setSortMode(NoteSidebarSortMode::createdDesc));
    expectRange({}, 25, 6);
    wait(sidebar().setSortMode(NoteSidebarSortMode::titleAsc));
    expectRange({}, 1, 20);
    wait(sidebar().setSortMode(NoteSidebarSortMode::updatedDesc));
    expectRange({1}, 25, 7);
}

TEST_F(NoteSidebarTest, DiffKeepsReplacesRemovesAndAddsByUuid)
{
    sidebar().diffAndUpdateNoteList({note(id("a"), "A", 30), note(id("b"), "B", 10)});
    sidebar().diffAndUpdateNoteList({note(id("c"), "C", 20), note(id("a"), "A2", 30), note(id("d"), "D")});
    EXPECT_EQ(uuidsOf(sidebar().notes()), ids({"a", "c", "d"}));
    EXPECT_EQ(sidebar().notes().first().title, QStringLiteral("A2"));
    EXPECT_TRUE(consoleLines.contains(QStringLiteral("NoteSidebarServiceImpl: diff 更新 - 删除 1 条，新增 2 条")));
    EXPECT_EQ(notified, 0);
}

// Rows of the change hub: each case is what the list holds, what happens,
// and what the list and the listeners see afterwards.
TEST_F(NoteSidebarTest, NoteChangesPatchTheListThroughTheOwnNoteService)
{
    createNotes(ids({"a", "b"}));
    loaded();
    EXPECT_EQ(uuidsOf(sidebar().notes()), ids({"b", "a"}));

    // Deleted through the service: announced as an update of a deleted row.
    wait(notes().deleteNote({id("a")}));
    settle();
    EXPECT_EQ(uuidsOf(sidebar().notes()), ids({"b"}));
    EXPECT_GE(notified, 1);

    // A note from another device that the list does not show yet.
    notified = 0;
    clock.advanceMs(1000);
    receiveNotes({note(id("c"), QStringLiteral("来自同步"), clock.nowMs(), clock.nowMs()).toJson()});
    EXPECT_EQ(uuidsOf(sidebar().notes()), ids({"c", "b"}));
    EXPECT_EQ(notified, 1);

    // Chat sessions travel as note deletions; nothing of this space is named.
    notified = 0;
    wait(DataChangeNotifier::instance().notifyCreate({base::Json{{"uuid", "chat-session-1"}}}));
    wait(DataChangeNotifier::instance().notifyDelete({base::Json{{"uuid", "chat-session-1"}}}));
    settle();
    EXPECT_EQ(uuidsOf(sidebar().notes()), ids({"c", "b"}));
    EXPECT_EQ(notified, 0);

    // A chat session is a kind of its own: even an id the list shows is no note to it.
    wait(DataChangeNotifier::instance().notifyChatSession(DataChangeType::delete_, id("b"), base::Json::object()));
    settle();
    EXPECT_EQ(uuidsOf(sidebar().notes()), ids({"c", "b"}));
    EXPECT_EQ(notified, 0);

    // An edit event that carries the note is merged without a query.
    auto edited = *wait(notes().queryNoteByUuid(id("b")));
    edited.title = QStringLiteral("改过的标题");
    wait(EditServiceImpl::getInstance(spaceId).notifyNoteUpdated(id("b"),
                                                                 base::Json{{"note", edited.toJson()}}));
    settle();
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(sidebar().notes().last().title, QStringLiteral("改过的标题"));
}

// An editor announces its working copy with the times of the version it was opened from.
// The list takes what the copy shows but keeps ordering by what is stored; a copy of a
// note the list does not show (deleted while its editor stayed open) is looked up, not listed.
TEST_F(NoteSidebarTest, AnEditorsCopyNeitherMovesItsNoteNorBringsADeletedOneBack)
{
    createNotes(ids({"a", "b", "c"}));
    const ZoltNote opened = *wait(notes().queryNoteByUuid(id("a")));
    clock.advanceMs(1000);
    ZoltNote saved = opened;
    saved.title = QStringLiteral("存过");
    wait(notes().updateNote(saved));
    settle();
    loaded();
    ASSERT_EQ(uuidsOf(sidebar().notes()), ids({"a", "c", "b"}));

    auto &edits = EditServiceImpl::getInstance(spaceId);
    ZoltNote copy = opened;
    copy.tags = QStringLiteral("plan");
    wait(edits.notifyNoteUpdated(id("a"), base::Json{{"note", copy.toJson()}}));
    settle();
    EXPECT_EQ(uuidsOf(sidebar().notes()), ids({"a", "c", "b"}));
    EXPECT_EQ(sidebar().notes().first().tags, QStringLiteral("plan"));
    EXPECT_EQ(sidebar().notes().first().updateTime, wait(notes().queryNoteByUuid(id("a")))->updateTime);

    const ZoltNote goneCopy = *wait(notes().queryNoteByUuid(id("b")));
    wait(notes().deleteNote({id("b")}));
    settle();
    ASSERT_EQ(uuidsOf(sidebar().notes()), ids({"a", "c"}));
    wait(edits.notifyNoteUpdated(id("b"), base::Json{{"note", goneCopy.toJson()}}));
    settle();
    EXPECT_EQ(uuidsOf(sidebar().notes()), ids({"a", "c"}));
}

TEST_F(NoteSidebarTest, WithAFilterAChangedNoteIsQueriedAgain)
{
    createNotes(ids({"a"}));
    wait(sidebar().searchNotes(QStringLiteral("笔记")));
    notified = 0;
    // Matches no keyword: a filtered list never takes it in on its own.
    receiveNotes({note(id("x"), QStringLiteral("别的"), clock.nowMs() + 5, clock.nowMs() + 5).toJson()});
    EXPECT_EQ(uuidsOf(sidebar().notes()), ids({"a"}));
    EXPECT_EQ(notified, 1);

    // A new note while a keyword is set: the list is queried with it.
    createNotes(ids({"b"}));
    EXPECT_EQ(uuidsOf(sidebar().notes()), ids({"b", "a"}));
    EXPECT_GE(notified, 2);
}

TEST_F(NoteSidebarTest, ThreeHundredSyncedUpdatesInOneTurnNotifyOnce)
{
    createNotes(ids({"a"}));
    loaded();
    std::vector<base::Json> rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back(note(id(QString(QStringLiteral("s") + QString::number(i))), QStringLiteral("同步"),
                            clock.nowMs() + i + 1, clock.nowMs())
                           .toJson());
    receiveNotes(std::move(rows));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(sidebar().notes().size(), 301);
    EXPECT_EQ(sidebar().notes().first().uuid.toString(), id("s299"));
}

TEST_F(NoteSidebarTest, ANoteOfAnotherSpaceNeverEntersTheList)
{
    SpaceConfig other;
    other.uuid = QStringLiteral("sp2");
    other.storagePath = home.file(QStringLiteral("space2"));
    wait(SpaceConfigService::instance().addConfig(other));
    createNotes(ids({"a"}));
    loaded();

    ASSERT_TRUE(wait(NoteServiceImpl::getInstance(QStringLiteral("sp2")).createNote(note(id("foreign"), "别处的笔记"))));
    ASSERT_TRUE(wait(NoteServiceImpl::getInstance(QStringLiteral("sp2")).createNote(note("foreign-2", "x"))));
    settle();
    EXPECT_EQ(uuidsOf(sidebar().notes()), ids({"a"}));
    EXPECT_EQ(notified, 0);
    // The other space's own sidebar does take it.
    auto &theirs = NoteSidebarServiceImpl::getInstance(QStringLiteral("sp2"));
    wait(theirs.loadRecentNotes());
    EXPECT_EQ(theirs.notes().size(), 2);
}

// A space's services are dropped (sign-out, space switch) while a refresh still
// queries: the refresh ends without touching the dropped list.
TEST_F(NoteSidebarTest, ARefreshOutlivingItsListEndsQuietly)
{
    createNotes(ids({"a", "b"}));
    loaded();
    QCoro::Task<void> refresh = sidebar().refreshInBackground();
    NoteSidebarServiceImpl::resetForTesting();
    wait(std::move(refresh));
    EXPECT_EQ(sidebar().notes().size(), 0);
}

} // namespace
