/*
 * Follows a note through the phone's detail page: opened, typed in, cached as a working copy, then
 * stored or deleted when the page is left. A typical test creates a row through the note service,
 * opens it, edits it through the widgets and compares the working copy from cache(), the row from
 * stored() and the number of versions from recordCount(). Saving goes on after leave() returns, so
 * expected writes are polled with waitUntil(), while the absence of a write is checked after a
 * fixed wait. The exit cases run as a parameter table on the same fixture that records edit
 * events.
 */
#include "app/service/content/content_support.h"
#include "app/service/sync/data_change_hub.h"
#include "app/tests/view/mobile/note/detail/mobile_note_detail_fixture.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/mobile/note/detail/mobile_note_content.h"
#include "app/view/mobile/note/detail/mobile_note_detail_texts.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/app/toast.h"
#include "base/json_util.h"
#include "mindmap/data/mind_document.h"
#include "mindmap/data/mind_node.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>

namespace tavrio::test {
namespace {

using T = MobileNoteDetailTexts;

// Adds a log of edit events to the detail page fixture. The listener appends whatever event
// arrives, of any type; eventsFor() does the narrowing.
class MobileNoteEditorTest : public MobileNoteDetailTest
{
protected:
    // Every note-updated event of the space, by note id.
    QList<EditEvent> events;
    // Its address is the listener's identity: the same pointer registers in SetUp() and
    // unregisters in TearDown().
    QObject owner;

    void SetUp() override
    {
        MobileNoteDetailTest::SetUp();
        // The co_return makes this lambda a coroutine, as the Task return type needs. The event is
        // taken by value so that it lives in the coroutine's own frame.
        EditServiceImpl::getInstance(spaceId).addListener(&owner, [this](EditEvent event) -> QCoro::Task<void> {
            events << event;
            co_return;
        });
    }
    void TearDown() override
    {
        // The listener captures `this`, so it goes before the base fixture is taken down and
        // before `events` is destroyed.
        EditServiceImpl::getInstance(spaceId).removeListener(&owner);
        MobileNoteDetailTest::TearDown();
    }
    int eventsFor(const QString &id) const
    {
        // Both type and id must match, so events of other notes and other kinds do not disturb a
        // before and after comparison.
        return int(std::count_if(events.begin(), events.end(), [&](const EditEvent &e) {
            return e.type == EditEventType::noteUpdated && e.id == id;
        }));
    }
};

TEST_F(MobileNoteEditorTest, AnUnknownNoteIdOpensReadOnlyAsDeletedAndSavesNothing)
{
    const QString unknown = QUuid::createUuid().toString(QUuid::WithoutBraces);
    open(unknown);
    auto *c = controller();
    EXPECT_TRUE(c->isDeleted());
    EXPECT_TRUE(c->isRichText());
    EXPECT_EQ(c->note->noteContent, QStringLiteral("[]"));
    // The page shows a placeholder with an id of its own, which is why the cache is checked below
    // under both ids.
    EXPECT_NE(c->note->uuid.toString(), unknown);
    EXPECT_TRUE(view()->deletedBanner()->isVisible());
    EXPECT_EQ(view()->deletedBanner()->text(), T::kDeleted);
    EXPECT_TRUE(view()->richBody()->titleField()->isReadOnly());

    // Typing reaches neither the editor's document nor any cache.
    commitText(view()->richBody()->titleField(), QStringLiteral("标题"));
    QTest::mouseClick(surface(), Qt::LeftButton, {}, QPoint(200, 160));
    QTest::keyClicks(surface(), QStringLiteral("lost"));
    settleUi();
    EXPECT_FALSE(c->noteEditor()->toJson().contains(QStringLiteral("lost")));
    // A write that must not happen cannot be polled for, so the test allows 100 ms for a late one
    // to show up.
    QTest::qWait(100);
    EXPECT_FALSE(c->hasUnsavedChanges);
    // Passes for an invalid value and for a valid one holding an empty string: both count as no
    // working copy.
    EXPECT_FALSE(cache(unknown).isValid() && !cache(unknown).toString().isEmpty());
    EXPECT_FALSE(cache(c->note->uuid.toString()).isValid() && !cache(c->note->uuid.toString()).toString().isEmpty());
    leave();
    QTest::qWait(200);
    EXPECT_EQ(noteCount(), 0);
    // Stricter than eventsFor(): no event of any type or note may have been recorded.
    EXPECT_EQ(events.size(), 0);
}

TEST_F(MobileNoteEditorTest, AnEditWritesTheCacheAndTheEditEventAndLeavingSavesOnceWithOneRecord)
{
    const auto note = makeNote(QStringLiteral("周报"), doc({para(QStringLiteral("第一行"))}));
    const QString id = note.uuid.toString();
    // Creating the note may already have left versions, so the test compares with this count
    // instead of a fixed number.
    const int recordsBefore = recordCount(id);
    open(id);
    auto *c = controller();
    EXPECT_FALSE(c->hasUnsavedChanges);
    const int eventsBefore = eventsFor(id);

    typeIntoEditor(QStringLiteral("xyz"));
    ASSERT_TRUE(waitUntil([&] { return c->hasUnsavedChanges; }));
    // The flag and the cached copy are waited for separately, because the snapshot that writes the
    // copy can come later than the flag.
    ASSERT_TRUE(waitUntil([&] { return cache(id).toString().contains(QStringLiteral("xyz")); }));
    const auto cached = cloud_client::ZoltNote::fromJson(base::parseJson(cache(id).toString()));
    EXPECT_TRUE(cached.noteContent->contains(QStringLiteral("xyz")));
    EXPECT_TRUE(cached.previewContent->contains(QStringLiteral("xyz")));
    EXPECT_TRUE(cached.textContent->contains(QStringLiteral("xyz")));
    EXPECT_EQ(cached.title, QStringLiteral("周报"));
    EXPECT_GT(eventsFor(id), eventsBefore);
    // A reference into the list, so it is read before events are processed again and another entry
    // can be appended.
    const EditEvent &last = events.back();
    ASSERT_TRUE(last.extra);
    EXPECT_TRUE(base::fromStd(last.extra->at("noteContent").get<std::string>()).contains(QStringLiteral("xyz")));
    // Nothing reached the database yet.
    EXPECT_FALSE(stored(id)->noteContent->contains(QStringLiteral("xyz")));

    leave();
    ASSERT_TRUE(waitUntil([&] { return stored(id)->noteContent->contains(QStringLiteral("xyz")); }));
    // The first save is already visible here. The extra 300 ms give a second one time to appear,
    // which would make the count recordsBefore + 2.
    QTest::qWait(300);
    EXPECT_EQ(recordCount(id), recordsBefore + 1);
    EXPECT_TRUE(cache(id).toString().isEmpty());
    EXPECT_TRUE(stored(id)->textContent->contains(QStringLiteral("xyz")));
}

// A row from another device can be announced twice (its message, then the
// downloaded file): the page loads the new version once, so the editor the
// person types in next is not replaced under them.
TEST_F(MobileNoteEditorTest, AVersionReceivedTwiceInARowIsLoadedOnceAndWhatIsTypedNextStays)
{
    auto note = makeNote(QStringLiteral("周会"), doc({para(QStringLiteral("第一行"))}));
    const QString id = note.uuid.toString();
    open(id);
    int editors = 0;
    // Counted while the test runs: the controller tells it once more as it goes.
    QObject counting;
    // Connected after open(), so the editor built on opening is not counted. `counting` is
    // declared after `editors` and destroyed first, which ends the connection while the counter
    // still exists.
    QObject::connect(controller(), &MobileNoteDetailController::editorAboutToChange, &counting, [&] { ++editors; });

    note = *stored(id);
    note.noteContent = doc({para(QStringLiteral("第一行")), para(QStringLiteral("B 加的一行"))});
    // One second newer than the stored row, so that the merge takes the incoming version.
    note.updateTime = base::DateTime::fromMs(note.updateTime->ms() + 1000);
    base::test::wait(NoteServiceImpl::getInstance(spaceId).mergeRows({note.toJson()}));
    const DataKindChange received{
        ZoltbakDataType::note, {id}, DataChangeFlag::updated | DataChangeFlag::receivedFromSync};
    // Both announcements go out without a return to the event loop, so the second can arrive while
    // the load begun by the first is still under way.
    Q_EMIT DataChangeHub::instance().dataChanged(received);
    Q_EMIT DataChangeHub::instance().dataChanged(received);
    ASSERT_TRUE(waitUntil([&] {
        // Waiting for the detached work as well as the text matters: with the text alone, a second
        // load could still be running when `editors` is compared with 1.
        return content::runningDetached() == 0 && loaded()
               && controller()->noteEditor()->toJson().contains(QStringLiteral("B 加的一行"));
    }));
    EXPECT_EQ(editors, 1);

    typeIntoEditor(QStringLiteral("A1"));
    // Again waits until background work is over, since a late reload would replace the editor,
    // drop "A1" and raise the count to 2.
    ASSERT_TRUE(waitUntil([&] { return controller()->hasUnsavedChanges && content::runningDetached() == 0; }));
    EXPECT_TRUE(controller()->noteEditor()->toJson().contains(QStringLiteral("A1")));
    EXPECT_EQ(editors, 1);
}

// Symbols typed on the phone are stored as typed in the search text, so the
// keyword search finds them.
TEST_F(MobileNoteEditorTest, TypedSymbolsAreStoredAsTypedAndFoundBySearch)
{
    const auto note = makeNote(QStringLiteral("符号"), doc({para(QString())}));
    const QString id = note.uuid.toString();
    open(id);
    // Includes `<`, `>` and `&`, which HTML-style escaping would change; the check on textContent
    // below fails if any character is altered.
    const QString typed = QStringLiteral("!@#$%^&*()_+-=[]{};:,./<>?");
    typeIntoEditor(typed);
    ASSERT_TRUE(waitUntil([&] { return controller()->hasUnsavedChanges; }));
    leave();
    ASSERT_TRUE(waitUntil([&] { return stored(id)->noteContent->contains(QStringLiteral("()_+")); }));
    EXPECT_TRUE(stored(id)->textContent->contains(typed)) << stored(id)->textContent->toStdString();
    const auto hits = base::test::wait(
        NoteServiceImpl::getInstance(spaceId).queryNoteList(QStringLiteral("()_+"), {}, {}, std::nullopt));
    // Must be an ASSERT, because front() on an empty result is undefined.
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits.front().uuid.toString(), id);
}

TEST_F(MobileNoteEditorTest, ALargeNoteSnapshotsWhenTypingPausesAndLeavingFlushesTheLastEdit)
{
    QStringList blocks;
    // arg() fills in the number before repeated(3) triples the sentence, so the 1200 paragraphs
    // differ from one another and the note is large enough for snapshots to be deferred.
    for (int i = 0; i < 1200; ++i)
        blocks << para(QStringLiteral("这是一段很长的正文，用来让每次快照都足够慢，%1。").arg(i).repeated(3));
    const auto note = makeNote(QStringLiteral("长笔记"), doc(blocks));
    const QString id = note.uuid.toString();
    open(id);
    auto *c = controller();
    typeIntoEditor(QStringLiteral("q"));
    // Once "q" is in the cache a snapshot has been taken, and only then is deferral asserted.
    ASSERT_TRUE(waitUntil([&] { return cache(id).toString().contains(QStringLiteral("q")); }));
    ASSERT_TRUE(c->snapshotsDeferred());
    // Keys go straight to the surface so that they continue at the caret. The text grows from "q"
    // to "qwz", then "qwzk", and the first X below makes it "qwzkx".
    QTest::keyClicks(surface(), QStringLiteral("wz"));
    // Typing on: the snapshot waits for the pause, then writes the cache.
    EXPECT_TRUE(c->snapshotPending());
    ASSERT_TRUE(waitUntil([&] { return cache(id).toString().contains(QStringLiteral("qwz")); }, 5000));
    EXPECT_FALSE(c->snapshotPending());
    QTest::keyClicks(surface(), QStringLiteral("k"));
    ASSERT_TRUE(c->snapshotPending());
    // A steady run that never pauses as long as the idle wait still reaches
    // the cache before it ends.
    QElapsedTimer run;
    run.start();
    bool cachedWhileTyping = false;
    while (!cachedWhileTyping && run.elapsed() < 5000) {
        QTest::keyClick(surface(), Qt::Key_X);
        // A third of the idle wait passes between keys, so the typing never leaves a pause of the
        // planned length. The loop ends at the first cached "qwzkx", or after 5 s, when the check
        // below fails.
        QTest::qWait(MobileNoteDetailController::kIdleMs / 3);
        cachedWhileTyping = cache(id).toString().contains(QStringLiteral("qwzkx"));
    }
    EXPECT_TRUE(cachedWhileTyping);
    leave();
    ASSERT_TRUE(waitUntil([&] { return stored(id)->noteContent->contains(QStringLiteral("qwzkx")); }));
}

TEST_F(MobileNoteEditorTest, LeavingWithoutAChangeWritesNothing)
{
    const auto note = makeNote(QStringLiteral("原样"), doc({para(QStringLiteral("内容"))}));
    const QString id = note.uuid.toString();
    const int recordsBefore = recordCount(id);
    open(id);
    const int eventsBefore = eventsFor(id);
    leave();
    QTest::qWait(300);
    EXPECT_EQ(recordCount(id), recordsBefore);
    EXPECT_EQ(eventsFor(id), eventsBefore);
    // Catches a save that rewrites identical text: the content would look the same, but the update
    // time would move.
    EXPECT_EQ(stored(id)->updateTime, note.updateTime);
}

// One note to open and leave at once. `kept` says whether its row must still exist afterwards, and
// `name` also becomes the test's suffix, so it may hold only characters GoogleTest accepts in
// names.
struct ExitCase
{
    const char *name;
    QString title;
    QString content;
    bool kept;
};

class MobileNoteExitTest : public MobileNoteEditorTest, public ::testing::WithParamInterface<ExitCase>
{
};

// Opens a note made from the case and leaves it without typing, so what happens to the row depends
// on its title and content alone.
TEST_P(MobileNoteExitTest, LeavingDeletesOnlyAnEmptyNote)
{
    const ExitCase &p = GetParam();
    cloud_client::ZoltNote note;
    // A null title leaves the field unset, which is a different state from an empty title; the
    // cases written with `{}` take this path.
    if (!p.title.isNull())
        note.title = p.title;
    note.noteType = NoteTypes::kRichText;
    note.noteContent = p.content;
    // The note is replaced by the one the service returns, since the id used from here on is read
    // from it.
    note = *base::test::wait(NoteServiceImpl::getInstance(spaceId).createNote(note));
    const QString id = note.uuid.toString();
    open(id);
    leave();
    // A kept note is checked after a pause, because checking at once would pass before a late
    // deletion. A deleted one is polled for, because the deletion ends some time after leave().
    if (p.kept) {
        QTest::qWait(300);
        EXPECT_TRUE(stored(id)) << p.name;
    } else {
        EXPECT_TRUE(waitUntil([&] { return !stored(id); })) << p.name;
    }
}

// Blocks with only blank text count as nothing: "  " in a text block plus an empty title block is
// deleted. An image, a code block or a table keeps the note, even a table whose single cell is
// empty. A title alone also keeps it, with "[]" as content.
INSTANTIATE_TEST_SUITE_P(
    Notes, MobileNoteExitTest,
    ::testing::Values(
        ExitCase{"untitledEmpty", {}, QStringLiteral("[]"), false},
        ExitCase{"untitledBlankTexts",
                 {},
                 QStringLiteral(R"([{"type":"text","level":0,"text":"  "},{"type":"title","level":1,"text":""}])"),
                 false},
        ExitCase{"untitledOnlyImage",
                 {},
                 QStringLiteral(R"([{"type":"image","level":0,"id":"img-1","file":"a.png","width":20,"height":20}])"),
                 true},
        ExitCase{"untitledOnlyCode",
                 {},
                 QStringLiteral(R"([{"type":"code","level":0,"code":"x = 1","language":"python"}])"),
                 true},
        ExitCase{"untitledOnlyTable",
                 {},
                 QStringLiteral(R"([{"type":"table","level":0,"rows":[[{"type":"text","level":0,"text":""}]]}])"),
                 true},
        ExitCase{"titledEmpty", QStringLiteral("只有标题"), QStringLiteral("[]"), true},
        ExitCase{"untitledText", {}, QStringLiteral(R"([{"type":"text","level":0,"text":"正文"}])"), true}),
    [](const auto &info) { return std::string(info.param.name); });

// A map of a root with the given text and, when given, one child.
QString mindMapOf(const QString &rootText, const QString &childText = {})
{
    // Two empty arguments give a map with one root and no text, the state that counts as holding
    // nothing. An empty child text adds no node at all, so a blank child cannot be built here.
    mindmap::MindDocument document;
    auto root = std::make_shared<mindmap::MindNodeInfo>();
    root->uuid = QStringLiteral("root-1");
    root->content = rootText;
    document.primaryRootId = root->uuid;
    document.nodes.push_back(root);
    if (!childText.isEmpty()) {
        auto child = std::make_shared<mindmap::MindNodeInfo>();
        child->uuid = QStringLiteral("child-1");
        // The child hangs on the root by uuid. The ids can be the same in each map because every
        // map is stored in a note of its own.
        child->parentId = root->uuid;
        child->content = childText;
        document.nodes.push_back(child);
    }
    return base::jsonToString(document.toJson());
}

TEST_F(MobileNoteEditorTest, LeavingAnUntitledMapDeletesItOnlyWhenItHoldsNothing)
{
    // The middle case has a blank root and a child with text and must be kept, so looking at the
    // root's text alone would not be enough.
    for (const auto &[root, child, kept] :
         std::vector<std::tuple<QString, QString, bool>>{{QString(), QString(), false},
                                                         {QString(), QStringLiteral("子节点"), true},
                                                         {QStringLiteral("中心"), QString(), true}}) {
        cloud_client::ZoltNote note;
        note.noteType = NoteTypes::kMindMap;
        note.noteContent = mindMapOf(root, child);
        note = *base::test::wait(NoteServiceImpl::getInstance(spaceId).createNote(note));
        const QString id = note.uuid.toString();
        open(id);
        // Proves that the map editor opened; otherwise the loop could pass through the rich text
        // rule instead.
        ASSERT_TRUE(controller()->mindMapController());
        leave();
        if (kept) {
            QTest::qWait(300);
            EXPECT_TRUE(stored(id)) << root.toStdString() << "/" << child.toStdString();
        } else {
            EXPECT_TRUE(waitUntil([&] { return !stored(id); }));
        }
    }
}

TEST_F(MobileNoteEditorTest, ACachedCopyOnOpenShowsUnsavedAndLeavingStoresIt)
{
    const auto note = makeNote(QStringLiteral("旧标题"), doc({para(QStringLiteral("已存内容"))}));
    const QString id = note.uuid.toString();
    auto cachedCopy = note;
    cachedCopy.title = QStringLiteral("缓存标题");
    cachedCopy.noteContent = doc({para(QStringLiteral("缓存内容"))});
    // Must be written before open(), which looks for a working copy under this key. The value is
    // the whole note as JSON, title and content together, not just the changed part.
    ConfigServiceImpl::instance().writeConfig(QStringLiteral("note.cache.") + id,
                                              base::jsonToString(cachedCopy.toJson()));
    open(id);
    auto *c = controller();
    // Already set with nothing typed: a working copy found on opening counts as unsaved work, and
    // that is what makes leave() store it.
    EXPECT_TRUE(c->hasUnsavedChanges);
    // The editor and the title field show the cached copy: typing on must not write the
    // stored text over it.
    EXPECT_TRUE(c->noteEditor()->toJson().contains(QStringLiteral("缓存内容")));
    EXPECT_EQ(view()->richBody()->titleField()->text(), QStringLiteral("缓存标题"));
    // Adds to the title on show, so "缓存标题" becomes "缓存标题！". Had the field held the stored title,
    // the result would begin with "旧标题" and the wait below would time out.
    commitText(view()->richBody()->titleField(), QStringLiteral("！"));
    ASSERT_TRUE(waitUntil([&] { return cache(id).toString().contains(QStringLiteral("缓存标题！")); }));
    EXPECT_TRUE(cache(id).toString().contains(QStringLiteral("缓存内容")));
    leave();
    ASSERT_TRUE(waitUntil([&] { return stored(id)->title == QStringLiteral("缓存标题！"); }));
    EXPECT_TRUE(stored(id)->noteContent->contains(QStringLiteral("缓存内容")));
}

TEST_F(MobileNoteEditorTest, AnExplicitSaveStoresTheNoteAndClearsUnsaved)
{
    const auto note = makeNote(QStringLiteral("手动保存"), doc({para(QStringLiteral("a"))}));
    const QString id = note.uuid.toString();
    open(id);
    auto *c = controller();
    commitText(view()->richBody()->titleField(), QStringLiteral("！"));
    ASSERT_TRUE(waitUntil([&] { return c->hasUnsavedChanges; }));
    EXPECT_EQ(c->note->title, QStringLiteral("手动保存！"));
    EXPECT_EQ(view()->appBar()->titleText()->text(), QStringLiteral("手动保存！"));
    // The save is awaited to its end, so the flag, the row and the toast can be checked without
    // polling.
    base::test::wait(c->saveNote());
    EXPECT_FALSE(c->hasUnsavedChanges);
    EXPECT_EQ(stored(id)->title, QStringLiteral("手动保存！"));
    EXPECT_EQ(Toast::lastMessage(), T::kSaved);
    // Counted after the explicit save, so the comparison at the end shows that leaving adds no
    // second version for the same edit.
    const int records = recordCount(id);
    leave();
    QTest::qWait(300);
    EXPECT_EQ(recordCount(id), records);
}

TEST_F(MobileNoteEditorTest, NoteTypesOpenTheirEditorByTheLowerCasedMindRule)
{
    // The rule ignores case and looks for "mind" inside the type: "Mind" and "MINDMAP" match,
    // while "rich" and a missing type fall to rich text.
    for (const auto &[type, mind] :
         std::vector<std::pair<std::optional<QString>, bool>>{{QStringLiteral("richtext"), false},
                                                              {QStringLiteral("rich"), false},
                                                              {std::nullopt, false},
                                                              {QStringLiteral("mindmap"), true},
                                                              {QStringLiteral("Mind"), true},
                                                              {QStringLiteral("MINDMAP"), true}}) {
        EXPECT_EQ(NoteTypes::containsMind(type), mind) << type.value_or(QStringLiteral("<none>")).toStdString();
    }
    cloud_client::ZoltNote note;
    note.noteType = QStringLiteral("Mind");
    // Content that is no map must still open in the map editor, since the type alone chooses it.
    // The page then shows a root carrying the T::kUntitled text.
    note.noteContent = QStringLiteral("not a map");
    note = *base::test::wait(NoteServiceImpl::getInstance(spaceId).createNote(note));
    open(note.uuid.toString());
    auto *c = controller();
    ASSERT_TRUE(c->mindMapController());
    // The two editors exclude each other: a map page has neither an edit controller nor a rich
    // text body, so code shared by both kinds must check for null.
    EXPECT_FALSE(c->editController());
    EXPECT_EQ(c->mindMapController()->root()->info->content, T::kUntitled);
    EXPECT_FALSE(view()->richBody());
    // The note has no title, so the bar falls back to the general word T::kNote, not to the root's
    // T::kUntitled.
    EXPECT_EQ(view()->appBar()->titleText()->text(), T::kNote);
}

// Runs without the page fixture, as the check takes only the content string. A null string counts
// as empty just like "[]", and so does a quote holding a single space, whereas a line block counts
// as content though it has no text.
TEST(MobileNoteContentTest, EmptinessCountsEveryNonTextBlock)
{
    EXPECT_TRUE(MobileNoteContent::isRichTextEmpty(QStringLiteral("[]")));
    EXPECT_TRUE(MobileNoteContent::isRichTextEmpty(QString()));
    EXPECT_TRUE(MobileNoteContent::isRichTextEmpty(QStringLiteral(R"([{"type":"quote","level":0,"text":" "}])")));
    EXPECT_FALSE(MobileNoteContent::isRichTextEmpty(QStringLiteral(R"([{"type":"line","level":0}])")));
    // One block that is not text is enough: the empty text block before the image does not make
    // the note empty.
    EXPECT_FALSE(MobileNoteContent::isRichTextEmpty(
        QStringLiteral(R"([{"type":"text","level":0,"text":""},{"type":"image","level":0,"id":"1"}])")));
}

} // namespace
} // namespace tavrio::test
