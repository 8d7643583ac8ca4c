/*
 * Runs the mobile note editor from opening a note to leaving it, once per theme, and saves
 * pictures along the way. The tests tap real widgets, then poll with waitUntil, since sheets,
 * routes, the draft cache and the stored row change some time after the tap. Widget lookups are
 * repeated after such a change instead of being kept, because a sheet or page may have been
 * replaced. What was written is checked in the document's JSON, in the cached draft and in the
 * stored row.
 */
#include "app/service/search/note_search_result.h"
#include "app/tests/support/same_day.h"
#include "app/tests/view/mobile/note/detail/mobile_note_detail_fixture.h"
#include "app/view/desktop/note/mobile_note_info_panel.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/mobile/main/mobile_main_page.h"
#include "app/view/mobile/note/detail/mobile_note_detail_texts.h"
#include "app/view/mobile/note/detail/mobile_note_mind_body.h"
#include "app/view/mobile/note/mobile_note_fab.h"
#include "app/view/mobile/note/mobile_note_page.h"
#include "app/view/mobile/search/mobile_search_page.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/view/mobile/widgets/tag_picker_row.h"
#include "app/view/mobile/widgets/tag_picker_sheet.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include "app/widgets/app/toast.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

namespace tavrio::test {
namespace {

using T = MobileNoteDetailTexts;

// The bool parameter picks the theme: true is dark, false is light.
class MobileNoteEditorPageTest : public MobileNoteDetailTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        MobileNoteDetailTest::SetUp();
        useTheme(GetParam());
    }
    void png(QWidget *widget, const QString &name)
    {
        settleUi();
        // The suffix keeps the two theme runs from writing over each other's picture.
        const QString full = name + (GetParam() ? QStringLiteral("_dark") : QStringLiteral("_light"));
        EXPECT_TRUE(ui_kit::test::saveGallery(widget, full)) << full.toStdString();
    }
    // The page with a modal host (sheet or dialog) drawn over it where it shows.
    void pngWithOverlay(QWidget *overlay, const QString &name)
    {
        settleUi();
        const QString full = name + (GetParam() ? QStringLiteral("_dark") : QStringLiteral("_light"));
        // grab() paints the window and its child widgets, so a host that is a window of its own
        // has to be painted on top separately.
        QPixmap picture = window->grab();
        if (overlay) {
            QPainter painter(&picture);
            // Subtracting the window's corner turns the overlay's position into the picture's
            // coordinates: with the window at (100, 50) and the overlay at (100, 50), it is drawn
            // at (0, 0).
            painter.drawPixmap(overlay->geometry().topLeft() - window->geometry().topLeft(), overlay->grab());
        }
        EXPECT_TRUE(picture.save(ui_kit::test::galleryPath(full))) << full.toStdString();
    }
    MobileNotePage *notes() const
    {
        QWidget *p = Routes::webRouter().view()->currentWidget();
        return p ? p->findChild<MobileNotePage *>() : nullptr;
    }
    static DesktopDialogHost *shownDialog()
    {
        // allWidgets() also lists hidden widgets, so a dialog that was closed but not yet deleted
        // has to be skipped by its visibility.
        for (QWidget *w : QApplication::allWidgets())
            if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
                return host;
        return nullptr;
    }
    static TagPickerSheet *tagSheet()
    {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *sheet = qobject_cast<TagPickerSheet *>(w); sheet && sheet->isVisible())
                return sheet;
        return nullptr;
    }
    static TagPickerRow *tagRow(const QString &name)
    {
        // With no visible sheet this falls through to null, so a test can wait for the sheet and
        // its row in one condition.
        if (auto *sheet = tagSheet())
            for (TagPickerRow *r : sheet->rows())
                if (r->text() == name)
                    return r;
        return nullptr;
    }
    static QString documentText(MobileNoteDetailController *c) { return c->noteEditor()->toJson(); }
};

TEST_P(MobileNoteEditorPageTest, CreateTypeUndoLeaveAndSeeTheStoredRow)
{
    // This note exists for its tag: the new note starts without one, and the picker later has to
    // offer a 家庭 row to tap.
    seed(QStringLiteral("已有"), QDateTime::currentMSecsSinceEpoch() - 60'000, QStringLiteral("家庭"));
    go(QStringLiteral("/mobile"));
    ASSERT_TRUE(waitUntil([&] { return notes() != nullptr; }));
    tap(notes()->createFab());
    ASSERT_TRUE(waitUntil([&] { return loaded(); }));
    settleUi();
    auto *c = controller();
    const QString id = c->noteId;
    // The row is there before a single edit, so creating the note already stores it.
    ASSERT_TRUE(stored(id));
    // Share and more only, until the editor has the focus.
    EXPECT_FALSE(view()->undoButton()->isVisible());
    EXPECT_TRUE(view()->shareButton()->isVisible());
    EXPECT_EQ(view()->appBar()->titleText()->text(), T::kNote);

    QLineEdit *title = view()->richBody()->titleField();
    tap(title);
    commitText(title, QStringLiteral("购物清单"));
    settleUi();
    EXPECT_TRUE(waitUntil([&] { return view()->appBar()->titleText()->text() == QStringLiteral("购物清单"); }));

    // The keyboard's action key hands the caret to the document.
    QTest::keyClick(title, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return surface()->hasFocus(); }));
    // The key moved the caret and wrote nothing into the document.
    EXPECT_EQ(c->editController()->blockManager().blocks.size(), 1u);
    typeIntoEditor(QStringLiteral("milk"));
    // The document takes the keys first; the undo state is checked after that, so a failure tells
    // typing and undo apart.
    ASSERT_TRUE(waitUntil([&] { return documentText(c).contains(QStringLiteral("milk")); }));
    ASSERT_TRUE(waitUntil([&] { return view()->undoButton()->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return view()->undoButton()->isEnabled(); }));
    EXPECT_FALSE(view()->redoButton()->isEnabled());
    png(window.get(), QStringLiteral("mobile_note_editor_typing"));
    tap(view()->undoButton());
    // The wait on the text comes before the redo check, because redo has something to offer only
    // once the undo has been carried out.
    ASSERT_TRUE(waitUntil([&] { return !documentText(c).contains(QStringLiteral("milk")); }));
    EXPECT_TRUE(view()->redoButton()->isEnabled());
    // A second word is typed after the undo so that the stored text can be told from the undone
    // one: eggs must survive, milk must not.
    typeIntoEditor(QStringLiteral("eggs"));
    // The draft reaches the cache under the note's id while the page is still open, which shows
    // that caching does not depend on leaving.
    ASSERT_TRUE(waitUntil([&] { return cache(id).toString().contains(QStringLiteral("eggs")); }));

    tap(view()->richBody()->infoPanel()->tagButton());
    ASSERT_TRUE(waitUntil([&] { return tagSheet() && tagRow(QStringLiteral("家庭")); }));
    pngWithOverlay(shownSheet(), QStringLiteral("mobile_note_editor_tag_sheet"));
    tap(tagRow(QStringLiteral("家庭")));
    tap(tagSheet()->closeButton());
    ASSERT_TRUE(waitUntil([&] { return !tagSheet(); }));
    ASSERT_TRUE(
        waitUntil([&] { return view()->richBody()->infoPanel()->chipTexts() == QStringList{QStringLiteral("家庭")}; }));
    // The chip shows that the panel was updated; the cache shows that the tag also went into the
    // draft. Either could happen without the other.
    ASSERT_TRUE(waitUntil([&] { return cache(id).toString().contains(QStringLiteral("家庭")); }));

    tap(view()->appBar()->backButton());
    // view() turns null when the router shows another page, which is the sign that the editor was
    // left.
    ASSERT_TRUE(waitUntil([&] { return !view(); }));
    // Storing on exit may finish after the page is gone, so the row is read again on each poll
    // until it holds both the new title and the text.
    ASSERT_TRUE(waitUntil([&] {
        const auto row = stored(id);
        return row && row->title == QStringLiteral("购物清单") && row->noteContent->contains(QStringLiteral("eggs"));
    }));
    const auto row = stored(id);
    EXPECT_FALSE(row->noteContent->contains(QStringLiteral("milk")));
    EXPECT_EQ(row->noteType, NoteTypes::kRichText);
    // The preview is a separate column from the content, and has to follow the same edit.
    EXPECT_TRUE(row->previewContent->contains(QStringLiteral("eggs")));
    EXPECT_EQ(row->tags, QStringLiteral("家庭"));
}

TEST_P(MobileNoteEditorPageTest, RichEditorAndItsMenus)
{
    // The tags are seeded as one comma-separated string; the info panel has to split 工作,会议 into
    // two chips in that order.
    const auto note = seed(QStringLiteral("周会纪要"), QDateTime::currentMSecsSinceEpoch() - 3'600'000,
                           QStringLiteral("工作,会议"), NoteTypes::kRichText,
                           doc({para(QStringLiteral("议题"), 1), para(QStringLiteral("发布计划与测试进度")),
                                check(QStringLiteral("周五前提交报告"), 0), para(QStringLiteral("下周安排"))}));
    open(note.uuid.toString());
    auto *info = view()->richBody()->infoPanel();
    EXPECT_EQ(info->chipTexts(), (QStringList{QStringLiteral("工作"), QStringLiteral("会议")}));
    // The hint stands in for missing tags, so it must be hidden as soon as there are chips.
    EXPECT_FALSE(info->emptyTagsLabel()->isVisible());
    EXPECT_EQ(view()->richBody()->titleField()->placeholderText(), T::kTitleHint);
    png(window.get(), QStringLiteral("mobile_note_editor_rich"));

    tap(view()->moreButton());
    ASSERT_TRUE(waitUntil([&] { return shownSheet() != nullptr; }));
    EXPECT_EQ(rowTitles(shownSheet()),
              (QStringList{T::kSave, T::kCopy, T::kPaste, T::kCreateTask, T::kShareNote, T::kExport, T::kDetails}));
    // Nothing cached yet: the save entry is inert.
    EXPECT_FALSE(row(shownSheet(), T::kSave)->isEnabled());
    pngWithOverlay(shownSheet(), QStringLiteral("mobile_note_editor_menu"));
    tap(row(shownSheet(), T::kCopy));
    // A visible sheet is no proof of the change, since the main menu is a sheet too. The row count
    // tells them apart: seven rows in the main menu, four in the copy menu.
    ASSERT_TRUE(waitUntil([&] { return rowTitles(shownSheet()).size() == 4; }));
    EXPECT_EQ(rowTitles(shownSheet()), (QStringList{T::kCopyText, T::kCopyRich, T::kCopyMarkdown, T::kCopyLink}));
    pngWithOverlay(shownSheet(), QStringLiteral("mobile_note_editor_copy_menu"));
    tap(row(shownSheet(), T::kCopyText));
    ASSERT_TRUE(waitUntil([&] { return !shownSheet(); }));
    // The clipboard holds the text of the whole note, so the check looks for one paragraph in it
    // and does not compare for equality.
    ASSERT_TRUE(
        waitUntil([&] { return QApplication::clipboard()->text().contains(QStringLiteral("发布计划与测试进度")); }));

    tap(view()->moreButton());
    ASSERT_TRUE(waitUntil([&] { return shownSheet() != nullptr; }));
    tap(row(shownSheet(), T::kExport));
    // Three rows mark the export menu, as against the seven it was opened from.
    ASSERT_TRUE(waitUntil([&] { return rowTitles(shownSheet()).size() == 3; }));
    EXPECT_EQ(rowTitles(shownSheet()), (QStringList{T::kExportPng, T::kExportMarkdown, T::kExportPdf}));
    QTest::keyClick(shownSheet(), Qt::Key_Escape);
    // Escape has to close the menu altogether; a return to the main menu would leave a visible
    // sheet and fail here.
    ASSERT_TRUE(waitUntil([&] { return !shownSheet(); }));

    tap(view()->moreButton());
    ASSERT_TRUE(waitUntil([&] { return shownSheet() != nullptr; }));
    tap(row(shownSheet(), T::kDetails));
    ASSERT_TRUE(waitUntil([&] { return shownDialog() != nullptr; }));
    pngWithOverlay(shownDialog(), QStringLiteral("mobile_note_editor_details"));
    // The label is found by its object name, so the check does not depend on the dialog's layout
    // or wording.
    auto *uuid = shownDialog()->findChild<QLabel *>(QStringLiteral("noteDetailsUuid"));
    ASSERT_TRUE(uuid);
    EXPECT_EQ(uuid->text(), note.uuid.toString());
    QTest::keyClick(shownDialog(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !shownDialog(); }));

    // Image export is a page of its own.
    tap(view()->moreButton());
    ASSERT_TRUE(waitUntil([&] { return shownSheet() != nullptr; }));
    tap(row(shownSheet(), T::kExport));
    ASSERT_TRUE(waitUntil([&] { return rowTitles(shownSheet()).size() == 3; }));
    tap(row(shownSheet(), T::kExportPng));
    // The route carries the note's id, so this also proves that the export page was opened for
    // this note.
    ASSERT_TRUE(
        waitUntil([&] { return currentKey() == QStringLiteral("/mobile/note/export/") + note.uuid.toString(); }));
}

TEST_P(MobileNoteEditorPageTest, MindEditor)
{
    // The content is an empty string, so the mind map has to open without a stored document. The
    // time lies 86'400'000 ms, one day, back.
    const auto note = seed(QStringLiteral("读书计划"), QDateTime::currentMSecsSinceEpoch() - 86'400'000, {},
                           NoteTypes::kMindMap, QString());
    open(note.uuid.toString());
    auto *c = controller();
    // Loading succeeds with either kind of editor, so the kind is checked here before the mind
    // body is used.
    ASSERT_TRUE(c->mindMapController());
    ASSERT_TRUE(view()->mindBody());
    EXPECT_EQ(view()->appBar()->titleText()->text(), QStringLiteral("读书计划"));
    EXPECT_TRUE(view()->mindBody()->infoPanel()->emptyTagsLabel()->isVisible());
    EXPECT_EQ(view()->mindBody()->infoPanel()->emptyTagsLabel()->text(), MobileNoteInfoPanel::kChooseTags);
    png(window.get(), QStringLiteral("mobile_note_editor_mind"));

    tap(view()->moreButton());
    ASSERT_TRUE(waitUntil([&] { return shownSheet() != nullptr; }));
    tap(row(shownSheet(), T::kExport));
    ASSERT_TRUE(waitUntil([&] { return rowTitles(shownSheet()).size() == 3; }));
    // The PDF entry is offered for a mind map as well, but a tap on it answers with a toast that
    // PDF is for rich text.
    tap(row(shownSheet(), T::kExportPdf));
    ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == T::kPdfRichOnly; }));

    // The date searches the notes of the note's day.
    tap(view()->mindBody()->infoPanel()->dateChip());
    ASSERT_TRUE(waitUntil([&] { return currentKey() == QStringLiteral("/mobile/search"); }));
    // A route without parameters becomes an empty map, so the expectations below fail with a
    // message instead of reading an empty optional.
    const auto params = GlobalRouteHistoryService::instance().current()->params.value_or(QVariantMap());
    EXPECT_EQ(params.value(QStringLiteral("type")).toString(), T::kSearchType);
    // The comparison is to the millisecond: the chip hands over the note's creation time itself,
    // not the start of its day.
    EXPECT_EQ(params.value(QStringLiteral("date")).toDateTime().toMSecsSinceEpoch(), note.createTime->ms());
}

// The 选择标签 hint beside the tag icon is part of the tag control: a tap on it opens the
// tag sheet as the icon does, and keys after the sheet closes land in the body again.
TEST_P(MobileNoteEditorPageTest, TheTagHintOpensTheTagSheet)
{
    const auto note = seed(QStringLiteral("周会"), QDateTime::currentMSecsSinceEpoch() - 60'000, {},
                           NoteTypes::kRichText, doc({para(QStringLiteral("start"))}));
    open(note.uuid.toString());
    auto *c = controller();
    // These letters put the caret at a known place before the sheet takes the focus.
    typeIntoEditor(QStringLiteral("zq"));
    QLabel *hint = view()->richBody()->infoPanel()->emptyTagsLabel();
    ASSERT_TRUE(hint->isVisible());
    tap(hint);
    ASSERT_TRUE(waitUntil([&] { return tagSheet() != nullptr; }));
    pngWithOverlay(shownSheet(), QStringLiteral("mobile_note_editor_tag_sheet_from_hint"));
    QTest::keyClick(tagSheet(), Qt::Key_Escape);
    // Both conditions matter: the sheet may be gone a moment before the surface has the focus
    // back.
    ASSERT_TRUE(waitUntil([&] { return !tagSheet() && surface()->hasFocus(); }));
    // The keys go to whatever widget has the focus, not to the surface by name, so they would miss
    // the document if the focus had ended up elsewhere.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xj"));
    // zq and xj must stand side by side. Had the caret moved while the sheet was open, both pairs
    // would be in the text, but apart.
    EXPECT_TRUE(waitUntil([&] { return documentText(c).contains(QStringLiteral("zqxj")); }))
        << documentText(c).toStdString();
}

// The search a chip opens right after the tag was picked finds the note the chip sits on.
TEST_P(MobileNoteEditorPageTest, AChipTappedRightAfterTaggingFindsItsNote)
{
    // The older note carries the tag from the start, so the search has a result even if the new
    // note is missing, and the two failures can be told apart.
    const auto older = seed(QStringLiteral("旧笔记"), QDateTime::currentMSecsSinceEpoch() - 60'000,
                            QStringLiteral("work"));
    go(QStringLiteral("/mobile"));
    ASSERT_TRUE(waitUntil([&] { return notes() != nullptr; }));
    tap(notes()->createFab());
    ASSERT_TRUE(waitUntil([&] { return loaded(); }));
    settleUi();
    const QString id = controller()->noteId;

    MobileNoteInfoPanel *info = view()->richBody()->infoPanel();
    tap(info->tagButton());
    ASSERT_TRUE(waitUntil([&] { return tagSheet() && tagRow(QStringLiteral("work")); }));
    tap(tagRow(QStringLiteral("work")));
    tap(tagSheet()->closeButton());
    // The chip is tapped next, so it must be laid out and visible, not merely present in the list.
    ASSERT_TRUE(waitUntil([&] { return !tagSheet() && info->chips().size() == 1 && info->chips()[0]->isVisible(); }));
    // The row has room: the chip shows its whole name.
    EXPECT_EQ(info->shownChipTexts(), QStringList{QStringLiteral("work")});
    png(info, QStringLiteral("mobile_note_editor_new_tag_chip"));

    // No wait for a save comes before this tap: the search has to find a tag that was picked a
    // moment ago.
    tap(info->chips()[0]);
    ASSERT_TRUE(waitUntil([&] { return currentKey() == QStringLiteral("/mobile/search"); }));
    MobileSearchPage *search = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        QWidget *p = Routes::webRouter().view()->currentWidget();
        // The search page may be the routed widget or sit inside it, so both are tried.
        search = p ? (qobject_cast<MobileSearchPage *>(p) ? qobject_cast<MobileSearchPage *>(p)
                                                          : p->findChild<MobileSearchPage *>())
                   : nullptr;
        // Not loading is also true before the first search begins; a count above zero rules out
        // that early state.
        return search && search->controller()->searchCount() > 0 && !search->controller()->isLoading();
    }));
    EXPECT_EQ(search->controller()->tagFilter, QStringLiteral("work"));
    QStringList ids;
    for (const auto &hit : search->controller()->results)
        if (const auto *n = dynamic_cast<const global_search::NoteSearchResult *>(hit.get()))
            ids << n->source.uuid.toString();
    EXPECT_TRUE(ids.contains(id)) << ids.join(u' ').toStdString();
    EXPECT_TRUE(ids.contains(older.uuid.toString()));
}

// The date chip, as the tag chip, stores the edit just made before its search opens:
// the search shows the note as the page shows it.
TEST_P(MobileNoteEditorPageTest, TheDateChipTappedRightAfterAnEditFindsTheEditedNote)
{
    // The note is made today in UTC too: the date chip's search compares UTC days.
    const SameDayClock sameDay;
    const auto note = seed(QStringLiteral("旧标题"), sameDay.nowMs() - 60'000);
    open(note.uuid.toString());
    QLineEdit *title = view()->richBody()->titleField();
    tap(title);
    // The selection makes the committed text replace the old title; without it the two would be
    // joined.
    title->selectAll();
    commitText(title, QStringLiteral("新标题"));
    // This flag proves that the edit reached the controller. The chip is tapped while it is still
    // unsaved, which is the case under test.
    ASSERT_TRUE(waitUntil([&] { return controller()->hasUnsavedChanges; }));

    tap(view()->richBody()->infoPanel()->dateChip());
    ASSERT_TRUE(waitUntil([&] { return currentKey() == QStringLiteral("/mobile/search"); }));
    MobileSearchPage *search = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        QWidget *p = Routes::webRouter().view()->currentWidget();
        search = p ? (qobject_cast<MobileSearchPage *>(p) ? qobject_cast<MobileSearchPage *>(p)
                                                          : p->findChild<MobileSearchPage *>())
                   : nullptr;
        return search && search->controller()->searchCount() > 0 && !search->controller()->isLoading();
    }));
    QStringList titles;
    for (const auto &hit : search->controller()->results)
        if (const auto *n = dynamic_cast<const global_search::NoteSearchResult *>(hit.get()))
            if (n->source.uuid == note.uuid)
                titles << n->source.title.value_or(QString());
    // Comparing the whole list covers three failures at once: the note missing, listed twice, or
    // found under its old title.
    EXPECT_EQ(titles, QStringList{QStringLiteral("新标题")});
    png(window.get(), QStringLiteral("mobile_note_editor_date_search"));
}

TEST_P(MobileNoteEditorPageTest, AnUnknownNoteShowsReadOnlyAsDeleted)
{
    // A fresh random id matches no stored note. open() still waits for an editor, so the page must
    // finish loading even without a row.
    open(QUuid::createUuid().toString(QUuid::WithoutBraces));
    EXPECT_TRUE(view()->deletedBanner()->isVisible());
    EXPECT_EQ(view()->appBar()->titleText()->text(), T::kNote);
    png(window.get(), QStringLiteral("mobile_note_editor_deleted"));
}

// Bool() yields false and true, and the lambda turns them into readable test name endings, light
// and dark.
INSTANTIATE_TEST_SUITE_P(Themes, MobileNoteEditorPageTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
