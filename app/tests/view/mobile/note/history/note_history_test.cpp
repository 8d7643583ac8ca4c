/*
 * Follows a note's history on the phone from the list of versions through the preview to a
 * restore, working on the real note service and its database. Versions come from seeding a note
 * and updating it; a test then opens the list page and taps its way on. A confirmed restore closes
 * the list page and destroys it, so tests watch it through guarded pointers and read the outcome
 * from the stored note or from its card. Loading, previews, dialogs and toasts come with a delay,
 * which is why nearly every step is polled before the next.
 */
#include "app/tests/view/mobile/note/mobile_note_extras_fixture.h"
#include "app/utils/space_util.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/mobile/note/history/note_history_item.h"
#include "app/view/mobile/note/history/note_history_list_page.h"
#include "app/view/mobile/note/history/note_history_preview_page.h"
#include "app/view/mobile/note/history/note_history_restore_dialog.h"
#include "app/view/mobile/note/history/note_history_texts.h"
#include "app/view/mobile/note/mobile_note_card.h"
#include "app/view/mobile/note/mobile_note_page.h"
#include "app/view/mobile/note/mobile_note_texts.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_action_sheet_row.h"
#include "app/view/desktop/note/mind_map_card.h"
#include "app/view/mobile/settings/logs/mobile_full_screen_host.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "editor/widget/edit_surface.h"
#include "mindmap/widgets/mind_map_widget.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

namespace hit = note_history_texts;

// The root 读书计划 with one child. It is stored as it stands, so a restored note can be compared with
// it character by character, and the root's text is what a card's drawing must show.
const QString kMind = QStringLiteral(
    R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"读书计划","children":[{"uuid":"a","content":"三体"}]}]})");

class NoteHistoryTest : public MobileNoteExtrasTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        MobileNoteExtrasTest::SetUp();
        useTheme(GetParam());
        // The history pages are pushed over the note list, which also holds the cards that some
        // tests look at.
        go(QStringLiteral("/mobile/note"));
    }

    // The note comes in by value, so the caller's copy keeps its seeded fields and two calls in a
    // row both start from these. Leaving out the tags stores none, which clears those of an
    // earlier update. The call returns only when the service is done, so the versions are written
    // in the order of the calls.
    void update(cloud_client::ZoltNote note, const QString &title, const QString &type, const QString &content,
                const QString &tags = {})
    {
        note.title = title;
        note.noteType = type;
        note.noteContent = content;
        note.textContent = title;
        note.tags = tags.isEmpty() ? std::nullopt : std::optional<QString>(tags);
        base::test::wait(NoteServiceImpl::getInstance(spaceId).updateNote(note));
    }
    // Waits until the page has stopped loading, whether it ended with a list, with nothing or with
    // an error, so each test checks the state it expects. The result can be null after a reported
    // failure, hence the assertion in the callers.
    NoteHistoryListPage *openList(const QString &noteId)
    {
        NoteHistoryListPage *list = NoteHistoryListPage::open(page(), noteId);
        EXPECT_TRUE(list);
        if (list)
            EXPECT_TRUE(waitUntil([list] { return list->shownState() != QStringLiteral("loading"); }, 10'000));
        settleUi();
        return list;
    }
    // Looks once and does not wait, so callers poll it after the tap that opens the dialog.
    static DesktopDialogHost *shownDialog()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
                return host;
        return nullptr;
    }
    // Finds a button by its exact text. The dialog's cancel and restore buttons are told apart in
    // this way.
    static StyledPushButton *dialogButton(DesktopDialogHost *host, const QString &text)
    {
        for (auto *b : host->findChildren<StyledPushButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    // Gives the first match from the top. The list runs from new to old, so this is the newest
    // version of that type.
    static NoteHistoryItem *itemOf(NoteHistoryListPage *list, const QString &recordType)
    {
        for (NoteHistoryItem *item : list->items())
            if (item->record().noteType == recordType)
                return item;
        return nullptr;
    }
};

TEST_P(NoteHistoryTest, RestoringAMindMapVersionIntoARichNoteGivesBackTheTypeAndContent)
{
    const bool dark = GetParam();
    auto note = seed(QStringLiteral("计划"), 1000, {}, NoteTypes::kRichText, doc({para(QStringLiteral("第一版"))}));
    update(note, QStringLiteral("读书计划"), NoteTypes::kMindMap, kMind, QStringLiteral("读书, 计划"));
    // The last update has another type, title and content and no tags, so each of the four must
    // come back from the mind map version when that one is restored.
    update(note, QStringLiteral("计划（文字）"), NoteTypes::kRichText, doc({para(QStringLiteral("改回文字"))}));

    NoteHistoryListPage *list = openList(note.uuid.toString());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->shownState(), QStringLiteral("list"));
    // Kept to compare with later; the test does not rely on how many versions a seed and two
    // updates leave behind.
    const int before = list->items().size();
    ASSERT_GE(before, 2);
    // Newest first.
    for (int i = 1; i < list->items().size(); ++i)
        EXPECT_GE(list->items()[i - 1]->record().updateTime->ms(), list->items()[i]->record().updateTime->ms());
    EXPECT_EQ(list->items().first()->titleText(), QStringLiteral("计划（文字）"));
    shot(QStringLiteral("mobile_note_history_list"), dark, MobileFullScreenHost::of(list));

    // The mind-map version previews on its canvas, with its tags.
    NoteHistoryItem *mindItem = itemOf(list, NoteTypes::kMindMap);
    ASSERT_TRUE(mindItem);
    tap(mindItem);
    auto *preview = window->findChild<NoteHistoryPreviewPage *>();
    ASSERT_TRUE(preview);
    // The canvas is created after the page has been pushed, so it has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return preview->mindMap() != nullptr; }, 10'000));
    EXPECT_EQ(preview->titleText()->text(), QStringLiteral("读书计划"));
    // The tags are stored as one string, "读书, 计划", and shown as two, without the comma and the
    // space.
    EXPECT_EQ(preview->shownTags(), (QStringList{QStringLiteral("读书"), QStringLiteral("计划")}));
    shot(QStringLiteral("mobile_note_history_preview_mind"), dark, nullptr);

    // Restore from the preview: the question names the version in quotes, both pages close.
    QPointer<NoteHistoryListPage> guard(list);
    bool restoredAnswer = false;
    // The page is gone by the time the restore is over, so its answer has to be caught from the
    // signal while it closes.
    QObject::connect(list, &NoteHistoryListPage::closed, [&](bool restored) { restoredAnswer = restored; });
    tap(preview->restoreButton());
    DesktopDialogHost *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = shownDialog()) != nullptr; }, 5000));
    EXPECT_TRUE(dialog->findChild<QLabel *>() != nullptr);
    // The dialog has several labels, and it is enough that one of them holds the whole question.
    bool named = false;
    for (auto *label : dialog->findChildren<QLabel *>())
        named |= label->text() == NoteHistoryRestoreDialog::message(QStringLiteral("\"读书计划\""));
    EXPECT_TRUE(named);
    shot(QStringLiteral("mobile_note_history_restore_dialog"), dark, dialog);
    tap(dialogButton(dialog, hit::kRestore));
    // The restore was started from the preview, yet the list below it has to close too.
    ASSERT_TRUE(waitUntil([&] { return guard.isNull(); }, 10'000));
    EXPECT_TRUE(restoredAnswer);

    // Read back from the service to prove that the restore was saved and not merely shown.
    const auto restored = stored(note.uuid.toString());
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->noteType, NoteTypes::kMindMap);
    EXPECT_EQ(restored->noteContent, kMind);
    EXPECT_EQ(restored->title, QStringLiteral("读书计划"));
    EXPECT_EQ(restored->tags, QStringLiteral("读书, 计划"));

    // The restore is a new newest version.
    NoteHistoryListPage *again = openList(note.uuid.toString());
    ASSERT_TRUE(again);
    // A restore adds a version on top and takes none away, so the state it replaced can still be
    // brought back. With 3 versions before, there are now 4.
    EXPECT_EQ(again->items().size(), before + 1);
    EXPECT_EQ(again->items().first()->record().noteType, NoteTypes::kMindMap);

    // Restore from the list's dialog: a rich version back, with the toast.
    NoteHistoryItem *richItem = nullptr;
    // More than one version can be rich text, so the title has to match as well.
    for (NoteHistoryItem *item : again->items())
        if (item->record().noteType == NoteTypes::kRichText && item->titleText() == QStringLiteral("计划（文字）"))
            richItem = item;
    ASSERT_TRUE(richItem);
    QPointer<NoteHistoryListPage> againGuard(again);
    // The item's own button asks the question straight away, without a preview in between.
    tap(richItem->restoreButton());
    ASSERT_TRUE(waitUntil([&] { return (dialog = shownDialog()) != nullptr; }, 5000));
    tap(dialogButton(dialog, hit::kRestore));
    ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == hit::kRestored; }, 10'000));
    ASSERT_TRUE(waitUntil([&] { return againGuard.isNull(); }, 5000));
    EXPECT_EQ(stored(note.uuid.toString())->noteType, NoteTypes::kRichText);
}

TEST_P(NoteHistoryTest, PreviewsByTheExactTypeAndListsUntitledAndUndatedVersions)
{
    const bool dark = GetParam();
    auto note = seed(QStringLiteral("草稿"), 1000, {}, NoteTypes::kRichText, doc({para(QStringLiteral("正文一段"))}));
    NoteHistoryListPage *list = openList(note.uuid.toString());
    ASSERT_TRUE(list);
    ASSERT_FALSE(list->items().isEmpty());
    tap(list->items().first());
    auto *preview = window->findChild<NoteHistoryPreviewPage *>();
    ASSERT_TRUE(preview);
    ASSERT_TRUE(waitUntil([&] { return preview->richText() != nullptr; }, 10'000));
    shot(QStringLiteral("mobile_note_history_preview_rich"), dark, nullptr);
    // The editor paints opaquely, so it must fill its own surface: drawn over
    // a marker colour (what the list behind left on screen), none of it remains.
    {
        QWidget *surface = preview->richText();
        QImage drawn(surface->size(), QImage::Format_ARGB32);
        drawn.fill(QColor(255, 0, 255));
        // DrawChildren without DrawWindowBackground keeps Qt from filling the surface first, so
        // any spot the editor leaves out keeps the marker colour.
        surface->render(&drawn, {}, {}, QWidget::DrawChildren);
        int marker = 0;
        // Every fourth pixel in both directions is enough to find an uncovered area and keeps the
        // loop short.
        for (int y = 0; y < drawn.height(); y += 4)
            for (int x = 0; x < drawn.width(); x += 4)
                marker += drawn.pixelColor(x, y) == QColor(255, 0, 255);
        EXPECT_EQ(marker, 0) << (dark ? "dark" : "light");
        // The bottom right corner lies beyond the short text, so only the editor's own background
        // can have made it opaque.
        EXPECT_EQ(drawn.pixelColor(drawn.width() - 8, drawn.height() - 8).alpha(), 255);
    }
    preview->close();
    settleUi();

    // Direct records: the rules of the type, the title and the time.
    struct Case
    {
        std::optional<QString> type;
        std::optional<QString> title;
        // Whether the record gets an update time and a creation time. Both may be missing.
        bool updateTime;
        bool createTime;
        QString shownTitle;
        // The preview the type leads to. "plain" means that the controller must call it neither
        // rich text nor a mind map.
        QString kind;
    };
    const QList<Case> cases{
        {QStringLiteral("RichText"), std::nullopt, false, false, hit::kUntitled, QStringLiteral("plain")},
        {QStringLiteral("rich"), QString(), false, true, hit::kUntitled, QStringLiteral("rich")},
        {QStringLiteral("mind"), QStringLiteral("导图"), true, true, QStringLiteral("导图"), QStringLiteral("mind")},
    };
    for (const Case &c : cases) {
        // Built by hand and not stored, since the service would not give a version without any
        // time or title.
        cloud_client::ZoltNoteRecord record;
        record.noteType = c.type;
        record.title = c.title;
        record.textContent = QStringLiteral("纯文本内容");
        record.noteContent = c.kind == QStringLiteral("mind") ? kMind : QStringLiteral("[]");
        const qint64 created = 1709626020000;
        const qint64 updated = 1709715600000;
        if (c.createTime)
            record.createTime = base::DateTime::fromMs(created);
        if (c.updateTime)
            record.updateTime = base::DateTime::fromMs(updated);
        // The rule under test: the update time comes first, then the creation time, then a text
        // for an unknown time. The three cases go through it in reverse, with no time, only a
        // creation time, and both.
        const QString time = c.updateTime   ? ZoltDateUtils::formatDateTime(QDateTime::fromMSecsSinceEpoch(updated))
                             : c.createTime ? ZoltDateUtils::formatDateTime(QDateTime::fromMSecsSinceEpoch(created))
                                            : hit::kUnknownTime;
        NoteHistoryItem item(record);
        EXPECT_EQ(item.titleText(), c.shownTitle);
        EXPECT_EQ(item.timeText(), time);
        NoteHistoryPreviewController controller(record, {});
        EXPECT_EQ(controller.isRichText(), c.kind == QStringLiteral("rich"));
        EXPECT_EQ(controller.isMindMap(), c.kind == QStringLiteral("mind"));
    }
    // An upper-case variant previews as its plain text.
    cloud_client::ZoltNoteRecord plain;
    plain.noteType = QStringLiteral("RichText");
    plain.textContent = QStringLiteral("纯文本内容");
    auto *plainPage = new NoteHistoryPreviewPage(new NoteHistoryPreviewController(plain, {}));
    // This record is in no list, so its page is pushed directly instead of being opened by a tap
    // on an item.
    MobileFullScreenHost::push(page(), plainPage);
    ASSERT_TRUE(waitUntil([&] { return plainPage->plainText() != nullptr; }, 5000));
    EXPECT_EQ(plainPage->plainText()->text(), QStringLiteral("纯文本内容"));
    EXPECT_EQ(plainPage->titleText()->text(), hit::kUntitled);
    shot(QStringLiteral("mobile_note_history_preview_plain"), dark, nullptr);
    plainPage->close();

    // The list's question names an untitled version "此版本".
    EXPECT_EQ(NoteHistoryRestoreDialog::message(hit::kThisVersion),
              QStringLiteral("确定要恢复到 此版本 吗？\n当前版本将被覆盖。"));
}

TEST_P(NoteHistoryTest, ANoteWithoutVersionsSaysSoAndTheCardMenuOpensTheList)
{
    const bool dark = GetParam();
    // An id without a note has no versions either. That counts as an empty list, not as a failed
    // load.
    NoteHistoryListPage *list = openList(QStringLiteral("00000000-0000-4000-8000-000000000001"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->shownState(), QStringLiteral("empty"));
    shot(QStringLiteral("mobile_note_history_empty"), dark, nullptr);
    list->finish(false);
    settleUi();

    // The card's history entry pushes the list of its note.
    const auto note = seed(QStringLiteral("卡片"), 5000);
    // The route's page can be the note page or contain it, so both are tried.
    auto *notes = page()->findChild<MobileNotePage *>();
    if (!notes)
        notes = qobject_cast<MobileNotePage *>(page());
    ASSERT_TRUE(notes);
    // The note was written through the service, so the page needs a full refresh before there is a
    // card for it.
    base::test::wait(notes->controller()->refresh(RefreshType::full));
    settleUi();
    MobileNoteCard *card = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (card = notes->card(note.uuid.toString())) != nullptr; }, 10'000));
    // Sends the signal that the menu entry leads to, so only the step from the card to the list is
    // tested here. The menu itself is tapped in the restore test below.
    Q_EMIT card->historyRequested(note.uuid.toString());
    settleUi();
    // The empty list closed above may still be on its way out: look for the card's.
    const auto listOf = [&](const QString &id) -> NoteHistoryListPage * {
        for (auto *list : window->findChildren<NoteHistoryListPage *>())
            if (list->controller()->noteId == id)
                return list;
        return nullptr;
    };
    EXPECT_TRUE(waitUntil([&] { return listOf(note.uuid.toString()) != nullptr; }, 5000));
}

TEST_P(NoteHistoryTest, AFailedLoadShowsTheErrorAndRetryLoadsAgain)
{
    const bool dark = GetParam();
    // The table is changed with the sqlite3 command line tool, a process of its own; without it
    // the test is skipped.
    const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite.isEmpty())
        GTEST_SKIP() << "sqlite3 is not installed";
    const auto note = seed(QStringLiteral("重试"), 1000);
    const QString db = base::test::wait(SpaceUtil::getDatabasePath(spaceId));
    // Runs one statement on the database file of the space and waits for it to end. An ASSERT in
    // here leaves only the lambda, but the state checks that follow would show that a rename did
    // not happen.
    const auto run = [&](const QString &sql) {
        QProcess process;
        process.start(sqlite, {db, sql});
        ASSERT_TRUE(process.waitForFinished(20'000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    };
    // The versions' table goes away behind the service's back, so its query fails.
    run(QStringLiteral("ALTER TABLE zolt_note_record RENAME TO zolt_note_record_gone"));
    NoteHistoryListPage *list = openList(note.uuid.toString());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->shownState(), QStringLiteral("error"));
    // Only the beginning is fixed, as the cause of the failure may follow it.
    EXPECT_TRUE(list->errorText()->text().startsWith(hit::kLoadFailed)) << list->errorText()->text().toStdString();
    EXPECT_EQ(list->retryButton()->text(), hit::kRetry);
    shot(QStringLiteral("mobile_note_history_error"), dark, nullptr);

    // A rename leaves the rows alone, so once the name is back the retry finds the same versions
    // on the same page.
    run(QStringLiteral("ALTER TABLE zolt_note_record_gone RENAME TO zolt_note_record"));
    tap(list->retryButton());
    ASSERT_TRUE(waitUntil([&] { return list->shownState() == QStringLiteral("list"); }, 10'000))
        << list->shownState().toStdString();
    EXPECT_FALSE(list->items().isEmpty());
}

// 恢复此版本 from the card's 历史版本: the card then shows what the note holds,
// not the preview of the replaced version, whatever the two versions' types.
TEST_P(NoteHistoryTest, AfterARestoreTheCardShowsTheRestoredContent)
{
    const bool dark = GetParam();
    struct Case
    {
        const char *name;
        // The version that is restored: its type, its content and the preview stored with it.
        QString firstType, firstContent, firstPreview;
        // The version that replaces the first one and whose preview must be gone from the card
        // afterwards.
        QString secondType, secondContent, secondPreview;
        QString shownText; // the card's text preview, or empty for a drawing
        QString shownRoot; // the drawing's root, for a mind map
    };
    const QString first = doc({para(QStringLiteral("第一版")), para(QStringLiteral("第二行"))});
    const QString second = doc({para(QStringLiteral("第二版"))});
    // What the card must show depends on the first version only. Two paragraphs give a preview of
    // two lines. For a mind map there is no text preview, so shownText is empty and the drawing's
    // root must be 读书计划 instead.
    const QList<Case> cases{
        {"rich over rich", NoteTypes::kRichText, first, QStringLiteral("第一版\n第二行"), NoteTypes::kRichText, second,
         QStringLiteral("第二版"), QStringLiteral("第一版\n第二行"), {}},
        {"rich over a map", NoteTypes::kRichText, first, QStringLiteral("第一版\n第二行"), NoteTypes::kMindMap, kMind,
         kMind, QStringLiteral("第一版\n第二行"), {}},
        {"a map over rich", NoteTypes::kMindMap, kMind, kMind, NoteTypes::kRichText, second, QStringLiteral("第二版"), {},
         QStringLiteral("读书计划")},
    };
    auto *notes = page()->findChild<MobileNotePage *>();
    if (!notes)
        notes = qobject_cast<MobileNotePage *>(page());
    ASSERT_TRUE(notes);
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives every case its own title, time and screenshot name, since the notes of
        // the earlier cases stay in the list.
        auto note = seed(QStringLiteral("版本%1").arg(++n), 1000 * n, {}, c.firstType, c.firstContent, c.firstPreview);
        note.noteType = c.secondType;
        note.noteContent = c.secondContent;
        // The preview is a field of its own beside the content. A restore that put back only the
        // type and the content would leave this second preview on the card.
        note.previewContent = c.secondPreview;
        base::test::wait(NoteServiceImpl::getInstance(spaceId).updateNote(note));
        const QString id = note.uuid.toString();
        base::test::wait(notes->controller()->refresh(RefreshType::full));
        MobileNoteCard *card = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (card = notes->card(id)) != nullptr; }, 10'000));

        tap(card->moreButton());
        BottomSheetHost *sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (sheet = shownSheet()) != nullptr; }));
        MobileActionSheetRow *history = nullptr;
        for (auto *r : qobject_cast<MobileActionSheet *>(sheet->dialog())->rows())
            if (r->text() == MobileNoteTexts::kHistory)
                history = r;
        tap(history);
        NoteHistoryListPage *list = nullptr;
        // The case before waited for its list page to be destroyed, so the page found here belongs
        // to this note.
        ASSERT_TRUE(waitUntil([&] {
            list = window->findChild<NoteHistoryListPage *>();
            return list && list->shownState() == QStringLiteral("list");
        }, 10'000));
        // The list is sorted from new to old, so its last item is the seeded version. The
        // assertion makes sure of that before anything is restored.
        NoteHistoryItem *oldest = list->items().last();
        ASSERT_EQ(oldest->record().noteContent, c.firstContent);
        QPointer<NoteHistoryListPage> guard(list);
        tap(oldest->restoreButton());
        DesktopDialogHost *dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (dialog = shownDialog()) != nullptr; }, 5000));
        tap(dialogButton(dialog, hit::kRestore));
        // The last toast may still be the one from the case before, so the guard is what ties the
        // wait to this restore.
        ASSERT_TRUE(waitUntil([&] { return guard.isNull() && Toast::lastMessage() == hit::kRestored; }, 10'000));

        // The card is looked up on every call, because a refresh may replace it and a pointer kept
        // from before would then be dangling. Without a text preview the result is empty, just
        // what the mind map case expects.
        const auto shownPreview = [&] {
            MobileNoteCard *now = notes->card(id);
            auto *text = now ? now->findChild<MobileText *>(QStringLiteral("noteCardPreview")) : nullptr;
            return text ? text->text() : QString();
        };
        // The counterpart for the drawing: empty when the card has none, as expected for a rich
        // text version.
        const auto shownRoot = [&] {
            MobileNoteCard *now = notes->card(id);
            auto *map = now ? now->findChild<MindMapCard *>() : nullptr;
            return map ? map->rootTitle() : QString();
        };
        // Both are checked in one go, so a card that shows the restored kind but still keeps the
        // other one fails too.
        EXPECT_TRUE(waitUntil([&] { return shownPreview() == c.shownText && shownRoot() == c.shownRoot; }, 10'000))
            << shownPreview().toStdString() << " | " << shownRoot().toStdString();
        shot(QStringLiteral("mobile_note_card_after_restore_%1").arg(n), dark);
    }
}

// Runs every test above in the light and in the dark theme, and the theme ends the test's name.
INSTANTIATE_TEST_SUITE_P(Themes, NoteHistoryTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
