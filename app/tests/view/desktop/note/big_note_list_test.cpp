#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/note/note_sidebar_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/note/note_card.h"
#include "app/view/desktop/note/note_card_controller.h"
#include "app/view/desktop/note/note_sidebar_controller.h"
#include "app/view/desktop/note/note_sidebar_view.h"
#include "app/view/desktop/note/note_types.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/widgets/desktop/search_text_highlight_widget.h"
#include "base/pending_work.h"
#include "base/platform/freed_memory.h"
#include "base/testing/resident_memory.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "local_store/src/services/local_zolt_note_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

using namespace tavrio;
using base::test::wait;
using test::waitUntil;

namespace {

// Characters of content the list's notes hold.
qsizetype contentHeld(const QList<cloud_client::ZoltNote> &notes)
{
    qsizetype held = 0;
    for (const auto &note : notes)
        held += note.noteContent.value_or(QString()).size() + note.textContent.value_or(QString()).size()
                + note.previewContent.value_or(QString()).size();
    return held;
}

// A space "sp" with two small notes and one of tens of MiB, made through
// the note service; no recorders, so nothing of the test holds the note.
class BigNoteListTest : public ::testing::Test
{
protected:
    static constexpr int kLines = 200000;
    // Copies of the note's text the save, its push and the list may hold at
    // once, the test's own among them.
    static constexpr int kWorkCopies = 14;

    void SetUp() override
    {
        test::resetAppSingletonsForTesting();
        wait(ConfigServiceImpl::instance().init(home.file(QStringLiteral("config"))));
        SpaceConfig space;
        space.uuid = spaceId;
        space.storagePath = home.file(QStringLiteral("space"));
        wait(SpaceConfigService::instance().addConfig(space));
        wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
        test::useTheme(false);
        // As the app does at its start.
        base::returnLargeBlocksOnFree();
        for (const QString &title : {QStringLiteral("周会记录"), QStringLiteral("读书摘抄")})
            small << make(title, 1, [](int) { return QStringLiteral("短短一行"); });
        // The small notes' work ends first: the big note's own work is all that is left.
        ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0 && base::PendingWork::isIdle(); }, 60000));
        base::releaseFreedMemory(0);
        before = base::test::residentKb();
        peakKnown = base::test::resetPeakResident();
        big = make(QStringLiteral("年度纪要"), kLines, [](int i) {
            return QStringLiteral("第 %1 行：这是一份很长的会议纪要，记录每一项讨论与后续安排 abcdefghij").arg(i);
        });
    }
    void TearDown() override { test::resetAppSingletonsForTesting(); }

    // Built in place, so the test holds one copy of the note's text.
    cloud_client::ZoltNote make(const QString &title, int lineCount, const std::function<QString(int)> &lineAt)
    {
        cloud_client::ZoltNote note;
        note.title = title;
        note.noteType = NoteTypes::kRichText;
        QString content = QStringLiteral("[");
        QString text;
        QStringList preview;
        for (int i = 0; i < lineCount; ++i) {
            const QString line = lineAt(i);
            if (i > 0) {
                content += u',';
                text += u'\n';
            }
            content += QStringLiteral(R"({"type":"text","level":0,"text":")") + line + QStringLiteral(R"("})");
            text += line;
            if (i < 6)
                preview << line;
        }
        content += u']';
        content.squeeze();
        text.squeeze();
        noteBytes = (content.size() + text.size()) * qint64(sizeof(QChar));
        note.noteContent = std::move(content);
        note.textContent = std::move(text);
        note.previewContent = preview.join(u'\n');
        const auto stored = wait(NoteServiceImpl::getInstance(spaceId).createNote(std::move(note)));
        EXPECT_TRUE(stored);
        cloud_client::ZoltNote id;
        id.uuid = stored ? stored->uuid : cloud_client::UuidValue();
        id.title = title;
        return id;
    }
    QString uuidOf(const cloud_client::ZoltNote &note) const { return note.uuid.toString(); }

    base::test::TempHome home;
    QString spaceId = QStringLiteral("sp");
    QList<cloud_client::ZoltNote> small;
    cloud_client::ZoltNote big;
    qint64 before = 0;
    bool peakKnown = false;
    // What the big note's texts weigh in memory.
    qint64 noteBytes = 0;
};

} // namespace

// The page opens while the big note's own work still runs: it says that it
// loads, never "暂无笔记", then shows all three rows; neither the list nor
// its cards hold the note's text, and a copy of the whole note an editor
// announces is not kept either.
TEST_F(BigNoteListTest, TheListShowsItsRowsWhileABigNoteIsWorkedOnAndKeepsNoneOfItsText)
{
    NoteSidebarController controller(spaceId);
    auto view = std::make_unique<NoteSidebarView>(&controller);
    view->resize(320, 700);
    view->show();
    // Nothing read yet: no answer is shown as an empty list.
    EXPECT_EQ(view->emptyLabel()->text(), NoteSidebarController::kLoading);
    EXPECT_TRUE(view->emptyLabel()->isVisible());
    test::savePicture(*view, QStringLiteral("note_list_loading"));
    ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 3; }, 60000));
    EXPECT_FALSE(view->emptyLabel()->isVisible());
    auto &service = NoteSidebarServiceImpl::getInstance(spaceId);
    EXPECT_LT(contentHeld(service.notes()), 4096) << "the list keeps the notes' text";
    NoteCardController *card = nullptr;
    for (NoteCard *shown : view->cards())
        if (shown->objectName() == uuidOf(big))
            card = &shown->controller();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->note->title, QStringLiteral("年度纪要"));
    EXPECT_TRUE(card->note->previewContent.value_or(QString()).startsWith(QStringLiteral("第 0 行")));

    // An editor's save tells the list the whole note.
    auto whole = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(uuidOf(big)));
    ASSERT_TRUE(whole);
    whole->title = QStringLiteral("年度纪要（定稿）");
    base::Json extra = base::Json::object();
    extra["note"] = whole->toJson();
    whole.reset();
    wait(EditServiceImpl::getInstance(spaceId).notifyNoteUpdated(uuidOf(big), extra));
    extra = {};
    ASSERT_TRUE(waitUntil([&] { return card->note->title == QStringLiteral("年度纪要（定稿）"); }));
    EXPECT_LT(contentHeld(service.notes()), 4096);
    EXPECT_LT(contentHeld({*card->note}), 4096) << "the card keeps the note's text";
    test::savePicture(*view, QStringLiteral("note_list_big_note"));

    // Once the work the note started has ended and freed memory went back,
    // nothing holds a copy of its text.
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0 && base::PendingWork::isIdle(); }, 120000));
    const qint64 peak = base::test::peakResidentKb();
    base::releaseFreedMemory(0);
    const qint64 after = base::test::residentKb();
    std::printf("[ memory ] %lld kB before the big note (%lld kB of text), at most %lld kB while stored and listed, "
                "%lld kB after\n",
                before, noteBytes / 1024, peakKnown ? peak : -1, after);
    if (before < 0)
        GTEST_SKIP() << "this system does not say what a process holds";
    EXPECT_LT(after, before + 64 * 1024) << "a copy of the note stayed";
    if (peakKnown)
        EXPECT_LT(peak, before + kWorkCopies * noteBytes / 1024) << "the save made too many copies at once";
}

// A search that hits deep in the big note: its card shows the words around
// the hit, cut from the stored text, not the whole text.
TEST_F(BigNoteListTest, ASearchDeepInTheBigNoteShowsTheWordsAroundTheHit)
{
    NoteSidebarController controller(spaceId);
    auto view = std::make_unique<NoteSidebarView>(&controller);
    view->resize(320, 700);
    view->show();
    ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 3; }, 60000));
    const QString keyword = QStringLiteral("第 150000 行");
    wait(controller.searchNotes(keyword));
    ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 1; }));
    NoteCard *card = view->cards().first();
    EXPECT_EQ(card->objectName(), uuidOf(big));
    const QString excerpt = card->controller().noteTextContent();
    EXPECT_TRUE(excerpt.contains(keyword)) << excerpt.left(200).toStdString();
    EXPECT_LE(excerpt.size(), local_store::LocalZoltNoteService::kListingTextLength);
    const auto highlight = card->findChildren<SearchTextHighlightWidget *>();
    ASSERT_EQ(highlight.size(), 1);
    test::savePicture(*view, QStringLiteral("note_list_big_note_search"));
}

// The card holds only what it shows: what it changes or hands on is the
// stored note, whole.
TEST_F(BigNoteListTest, ACardsTagsAndActionsWorkOnTheWholeStoredNote)
{
    NoteSidebarController controller(spaceId);
    auto view = std::make_unique<NoteSidebarView>(&controller);
    view->show();
    ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 3; }, 60000));
    NoteCardController *card = nullptr;
    for (NoteCard *shown : view->cards())
        if (shown->objectName() == uuidOf(big))
            card = &shown->controller();
    ASSERT_TRUE(card);
    const auto storedBefore = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(uuidOf(big)));
    ASSERT_TRUE(storedBefore);
    const qsizetype length = storedBefore->noteContent->size();

    card->tagPopupController().selectTags = QStringList{QStringLiteral("纪要")};
    card->updateTags();
    ASSERT_TRUE(waitUntil(
        [&] {
        const auto stored = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(uuidOf(big)));
        return stored && stored->tags == QStringLiteral("纪要");
        },
        60000));
    const auto tagged = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(uuidOf(big)));
    EXPECT_EQ(tagged->noteContent->size(), length) << "a tag change through the card cut the note";
    EXPECT_EQ(tagged->textContent, storedBefore->textContent);

    qsizetype seen = -1;
    wait(card->runOnStoredNote([&]() -> QCoro::Task<void> {
        seen = card->hostNote()->noteContent.value_or(QString()).size();
        co_return;
    }));
    EXPECT_EQ(seen, length) << "an action ran on the list's copy";
    EXPECT_LT(contentHeld({*card->hostNote()}), 4096) << "the stored note stayed after the action";
}
