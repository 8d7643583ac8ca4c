/*
 * Exercises the desktop note editor against real note storage, from key presses and clicks down to
 * the saved row. A test typically makes a note through the fixture, puts a content controller over
 * it (bare, through openController, inside a NoteContentHost or behind the app's router), acts
 * once editController() exists, then checks the widgets, the provider or the stored note. Loads
 * and saves finish later than the calls that start them, so steps block on a task with wait or
 * poll a condition with waitUntil before looking. The theme, routes, route history and file dialog
 * backend are shared between tests, so the tests that change them put them back at their end.
 */
#include "app/route/app_router.h"
#include "base/clock.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "app/widgets/status_bar/desktop_menu_bar.h"
#include "app/tests/widgets/note/scripted_file_dialogs.h"
#include "app/view/desktop/note/small_note_edit_controller.h"
#include "app/view/desktop/note/tag_popup_widget.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "editor/commons/util/rich_clipboard.h"
#include "app/service/content/content_support.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_detail_page.h"
#include "app/view/desktop/note/note_metadata_row.h"
#include "app/view/desktop/note/outline_controller.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/note/zolt_note_provider.h"
#include "app/view/desktop/note/duvu_zir_note_provider.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/service/search/note_search_result.h"
#include "app/view/desktop/search/global_search_view.h"
#include "app/view/desktop/search/tag_link_dialog.h"
#include "editor/crdt/ys_edit_controller.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "editor/widget/edit_surface.h"

#include <QLabel>
#include <QTimeZone>

#include <QApplication>
#include <QStackedWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tavrio::test {
namespace {

using base::test::wait;

// A controller over a stored note, loaded, in its view.
struct Opened
{
    // Declared before the view, which is built on a reference to it: members are destroyed in
    // reverse order, so the view goes first while its controller still exists.
    std::unique_ptr<ZoltRichContentController> controller;
    std::unique_ptr<ZoltRichContentView> view;
    // Lets a test write opened->x for the controller and opened.view for the view; the Opened
    // keeps ownership of both.
    ZoltRichContentController *operator->() const { return controller.get(); }
};

// The provider gets the note exactly as passed, so a test can hand in a changed copy or a note
// that was not stored. The view is attached before onInit starts the load, and the call returns
// once an editor exists. A timeout is recorded with EXPECT because ASSERT cannot be used in a
// function that returns a value; the pair is returned even then.
Opened openController(const cloud_client::ZoltNote &note, const QString &space)
{
    Opened opened;
    opened.controller = std::make_unique<ZoltRichContentController>(std::make_unique<ZoltNoteProvider>(note, space));
    opened.view = std::make_unique<ZoltRichContentView>(*opened.controller);
    opened.view->resize(900, 600);
    opened.controller->onInit();
    EXPECT_TRUE(waitUntil([&] { return opened.controller->editController() != nullptr; }));
    return opened;
}

// Polls until no detached content task is running and gives false if that does not happen in time.
// Call it after a page is destroyed or a change is announced, and before storage is read or an
// absence of change is checked.
bool settleDetached()
{
    return waitUntil([] { return content::runningDetached() == 0; });
}

// No save button is pressed here: closing the page has to be enough to store the typed text.
TEST_F(NotePageTest, TextTypedIntoTheDetailPageIsThereAfterReopening)
{
    const auto note = makeNote(QStringLiteral("新建笔记"), QStringLiteral("[]"));
    const QString id = note.uuid.toString();
    {
        // The page lives in an inner block so that its destructor runs before the stored note is
        // read below.
        NoteContentHost page(id);
        page.resize(900, 640);
        page.show();
        // The host builds its parts over time, so each pointer is tested before the one behind it
        // is asked for: controller, then editor, then view, then surface.
        ASSERT_TRUE(waitUntil([&] { return page.controller() && page.controller()->editController(); }));
        ASSERT_TRUE(waitUntil([&] { return page.view() && page.view()->surface(); }));
        // In Qt a widget has keyboard focus only while its window is active, so without this the
        // hasFocus() wait below could not succeed.
        QApplication::setActiveWindow(&page);
        auto *surface = page.view()->surface();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page, 5000));
        // Tab out of the title lands in the editor, as a user would go.
        page.view()->titleField()->setFocus();
        QTest::keyClick(page.view()->titleField(), Qt::Key_Tab);
        ASSERT_TRUE(waitUntil([&] { return surface->hasFocus(); }, 3000));
        QTest::keyClicks(surface, QStringLiteral("hello world"));
        // The edit has been recorded as a cached one by now; closing before this point would test
        // a different moment.
        ASSERT_TRUE(waitUntil([&] { return page.controller()->isCache(); }));
        EXPECT_TRUE(page.view()->saveButton()->isEnabled());
        savePicture(page, QStringLiteral("note-page-typed-light"));
    }
    // The save begun by closing the page outlives the page, so the row is read after the detached
    // work has ended.
    ASSERT_TRUE(settleDetached());
    const auto saved = stored(id);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->noteContent->contains(QStringLiteral("hello world"))) << saved->noteContent->toStdString();
    // Once the text is stored, the cached copy kept under the note's id must be gone from the
    // configuration.
    EXPECT_TRUE(ConfigServiceImpl::instance().readValue(QStringLiteral("note.cache.") + id).isNull());

    NoteContentHost reopened(id);
    ASSERT_TRUE(waitUntil([&] { return reopened.controller() && reopened.controller()->editController(); }));
    // With isCache() false, the text found on the next line belongs to the stored note and is not
    // an unsaved edit picked up again.
    EXPECT_FALSE(reopened.controller()->isCache());
    EXPECT_TRUE(reopened.controller()->noteContent()->contains(QStringLiteral("hello world")));
}

// Symbols typed into the body are stored as typed in the search text, so the
// keyword search finds them; the Markdown export's escapes stay out of it.
TEST_F(NotePageTest, TypedSymbolsAreStoredAsTypedAndFoundBySearch)
{
    const auto note = makeNote(QStringLiteral("符号"), QStringLiteral("[]"));
    const QString id = note.uuid.toString();
    // A run of characters many of which have a meaning in Markdown, so any escaping on the way to
    // storage would show as extra backslashes.
    const QString typed = QStringLiteral("symbols !@#$%^&*()_+-=[]{};:,./<>?");
    {
        NoteContentHost page(id);
        page.resize(900, 640);
        page.show();
        ASSERT_TRUE(waitUntil([&] { return page.controller() && page.controller()->editController(); }));
        ASSERT_TRUE(waitUntil([&] { return page.view() && page.view()->surface(); }));
        QApplication::setActiveWindow(&page);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page, 5000));
        auto *surface = page.view()->surface();
        page.view()->titleField()->setFocus();
        QTest::keyClick(page.view()->titleField(), Qt::Key_Tab);
        ASSERT_TRUE(waitUntil([&] { return surface->hasFocus(); }, 3000));
        QTest::keyClicks(surface, typed);
        ASSERT_TRUE(waitUntil([&] { return page.controller()->isCache(); }));
    }
    ASSERT_TRUE(settleDetached());
    const auto saved = stored(id);
    ASSERT_TRUE(saved && saved->textContent);
    // trimmed() drops white space at the ends, such as a closing line break; everything between
    // must match character for character.
    EXPECT_EQ(saved->textContent->trimmed(), typed);
    // The keyword "()_+" is a plain piece of the typed "&*()_+-=". Stored with escapes, as in
    // "\(\)\_\+", the text would no longer contain it in one run.
    const auto hits = wait(
        NoteServiceImpl::getInstance(spaceId).queryNoteList(QStringLiteral("()_+"), {}, {}, std::nullopt));
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits.front().uuid.toString(), id);
}

// The header shows the update time with two-digit hours and minutes.
TEST_F(NotePageTest, TheHeaderTimeHasTwoDigitHoursAndMinutes)
{
    auto note = makeNote(QStringLiteral("时间"), doc({para(QStringLiteral("正文"))}));
    // Hour 3 and minute 7 both need a leading zero, giving 03:07. The moment is built in the
    // clock's own zone, so the expected text does not depend on where the test runs.
    const QDateTime at(QDate(2026, 12, 20), QTime(3, 7), base::Clock::current().zone());
    // Changes the local copy, which openController passes to the provider; the stored row keeps
    // its own time.
    note.updateTime = base::DateTime::fromMs(at.toMSecsSinceEpoch());
    auto controller = openController(note, spaceId);
    controller.view->show();
    ASSERT_TRUE(
        waitUntil([&] { return controller.view->metadataRow() && controller.view->metadataRow()->dateButton(); }));
    EXPECT_EQ(controller.view->metadataRow()->dateButton()->accessibleName(), QStringLiteral("2026-12-20 03:07"));
}

// A page closed before, while and after its note has loaded: each leaving
// controller waits for its own first load before it goes, so nothing of the
// load lands on a freed controller and the note stays as it was.
TEST_F(NotePageTest, APageTornDownAtOnceLeavesItsLoadsHarmless)
{
    for (const QString &type : {QString(NoteTypes::kRichText), QStringLiteral("mind")}) {
        SCOPED_TRACE(type.toStdString());
        auto note = makeNote(QStringLiteral("甲"), QStringLiteral("[]"));
        // makeNote creates rich text, so the other kind is produced by rewriting the stored note
        // with a new type and no content.
        if (type != NoteTypes::kRichText) {
            note.noteType = type;
            note.noteContent.reset();
            wait(NoteServiceImpl::getInstance(spaceId).updateNote(note));
        }
        const QString id = note.uuid.toString();
        // Three moments of closing: round 0 deletes the page straight after show(), round 1 after
        // one pass of the event loop, round 2 after a controller of either kind has appeared.
        for (int i = 0; i < 3; ++i) {
            auto *page = new NoteContentHost(id);
            page->resize(900, 640);
            page->show();
            if (i > 0)
                QCoreApplication::processEvents();
            // The result is not checked: if the load takes longer than ten seconds, the page is
            // simply closed earlier in its life. Either controller may appear, depending on the
            // note's type.
            if (i > 1)
                waitUntil([&] { return page->controller() || page->mindController(); }, 10000);
            // A direct delete runs the destructor at this exact point of the load, where
            // deleteLater() would wait for the event loop.
            delete page;
        }
        // Work left over from the three pages ends before the note is looked up and the next type
        // begins.
        ASSERT_TRUE(settleDetached());
        EXPECT_TRUE(stored(id));
    }
}

// Calls contentChanged() directly in place of typing, then reads what the provider holds. The
// content mixes a heading, a blank paragraph, a rule and five more paragraphs, so that the
// preview's limit falls inside it.
TEST_F(NotePageTest, AnEditCachesMarkdownPreviewAndTags)
{
    const auto note = makeNote(QStringLiteral("预览"),
                               doc({para(QStringLiteral("标题"), 1), para(QString()), R"({"type":"line"})", para(QStringLiteral("二")),
                                    para(QStringLiteral("三")), para(QStringLiteral("四")), para(QStringLiteral("五")),
                                    para(QStringLiteral("六"))}));
    auto controller = openController(note, spaceId);
    // The space after the comma is deliberate input: the cached value checked below is "甲,乙"
    // without it.
    controller->tagPopupController().setSelectTags(QStringLiteral("甲, 乙"));
    wait(controller->contentChanged());
    // The cast holds because openController builds its controller over a ZoltNoteProvider.
    const auto &provider = static_cast<ZoltNoteProvider &>(controller.controller->noteProvider());
    ASSERT_TRUE(provider.content);
    // Six text blocks, the blank one among them; the rule does not count.
    EXPECT_EQ(provider.content->previewContent, QStringLiteral("标题\n\n二\n三\n四\n五"));
    const QString text = provider.content->textContent.value_or(QString());
    // The level 1 block comes out as a Markdown heading in textContent, whereas the preview has
    // the bare words.
    EXPECT_TRUE(text.startsWith(QStringLiteral("# 标题\n"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("六\n"))) << text.toStdString();
    EXPECT_EQ(provider.content->tags, QStringLiteral("甲,乙"));
    EXPECT_TRUE(controller->isCache());
}

TEST_F(NotePageTest, PreviewModeTwiceEditsAgainWithEveryEdit)
{
    const auto note = makeNote(QStringLiteral("切换"), doc({para(QStringLiteral("原文"))}));
    auto controller = openController(note, spaceId);
    // Replaces the provider's content behind the editor, which was loaded with 原文. If leaving
    // preview merely made the old editor writable again, the last check would still find 原文.
    controller->noteProvider().setStoredContent(doc({para(QStringLiteral("改过"))}));
    controller->togglePreviewMode();
    EXPECT_TRUE(controller->isReadOnly());
    EXPECT_FALSE(controller->editController()->isEditable());
    controller->togglePreviewMode();
    EXPECT_TRUE(controller->editController()->isEditable());
    // The editor is fetched from the controller again after the toggles, so the check does not
    // lean on a pointer taken before them.
    EXPECT_EQ(controller->editController()->blockManager().blocks.front()->element()->getText(), QStringLiteral("改过"));
}

TEST_F(NotePageTest, OnlyARefreshEventReloadsEveryOpenNote)
{
    const auto note = makeNote(QStringLiteral("刷新"), doc({para(QStringLiteral("旧"))}));
    auto controller = openController(note, spaceId);
    auto changed = *stored(note.uuid.toString());
    changed.noteContent = doc({para(QStringLiteral("新"))});
    // Storage now holds 新 while the open editor shows 旧, and no change was announced. The text on
    // screen therefore tells whether a reload took place.
    writeUnannounced(changed);

    // Goes through the controller on each call, so it reads the current editor even if a reload
    // has put another one in place.
    const auto firstText = [&] {
        return controller->editController()->blockManager().blocks.front()->element()->getText();
    };
    // A plain update for a different id must leave this note alone. Waiting for detached work
    // afterwards gives an unwanted reload time to show itself before the text is compared.
    wait(EditServiceImpl::getInstance(spaceId).notifyDocUpdated(QStringLiteral("another")));
    ASSERT_TRUE(settleDetached());
    EXPECT_EQ(firstText(), QStringLiteral("旧"));
    // The id is still "another"; the refresh flag alone makes the difference, which shows that
    // such an event reaches notes it does not name.
    wait(EditServiceImpl::getInstance(spaceId).notifyDocUpdated(QStringLiteral("another"), base::Json{{"refresh", true}}));
    ASSERT_TRUE(waitUntil([&] { return firstText() == QStringLiteral("新"); }));
}

TEST_F(NotePageTest, ClosingWithoutAnEditSavesNothingAndADeletedNoteStaysReadOnly)
{
    const auto note = makeNote(QStringLiteral("不动"), doc({para(QStringLiteral("x"))}));
    {
        auto controller = openController(note, spaceId);
        // Disposal is awaited here, so a save it might make would be finished before the stored
        // note is compared.
        wait(controller->onDispose());
    }
    // An equal update time shows that closing wrote no new version of the row.
    EXPECT_EQ(stored(note.uuid.toString())->updateTime, note.updateTime);

    // A default note that was never stored: the controller finds nothing behind it and has to
    // treat it as deleted.
    cloud_client::ZoltNote gone;
    auto controller = openController(gone, spaceId);
    EXPECT_TRUE(controller->isDeleted());
    EXPECT_TRUE(controller->isReadOnly());
    EXPECT_FALSE(controller->editController()->isEditable());
    ZoltRichContentView &view = *controller.view;
    view.resize(800, 500);
    savePicture(view, QStringLiteral("note-deleted-light"));
    EXPECT_FALSE(view.saveButton()->isEnabled());
    EXPECT_TRUE(view.titleField()->isReadOnly());
}

TEST_F(NotePageTest, MenuEntriesAndTheMetadataBreakpoint)
{
    const auto note = makeNote(QStringLiteral("菜单"), QStringLiteral("[]"));
    auto noteController = openController(note, spaceId);
    ZoltRichContentView &noteView = *noteController.view;
    // Entries inside a submenu appear as "parent/child" directly after their parent, so this list
    // pins down the order as well as the texts.
    const QStringList expected{QStringLiteral("保存"), QStringLiteral("复制"), QStringLiteral("复制/复制纯文本"),
                               QStringLiteral("复制/复制富文本"), QStringLiteral("复制/复制 Markdown"),
                               QStringLiteral("复制/复制链接"), QStringLiteral("粘贴"), QStringLiteral("粘贴/粘贴纯文本"),
                               QStringLiteral("粘贴/粘贴富文本"), QStringLiteral("粘贴/粘贴 Markdown"),
                               QStringLiteral("粘贴/粘贴 HTML"), QStringLiteral("转换"), QStringLiteral("转换/转换为思维导图"),
                               QStringLiteral("转换/创建任务"), QStringLiteral("导出"), QStringLiteral("导出/导出为图片"),
                               QStringLiteral("导出/导出为 Markdown"), QStringLiteral("导出/导出为 PDF"),
                               QStringLiteral("详情")};
    // A note offers sharing and sending to an AI employee; a document node does not.
    QStringList noteEntries = expected;
    // The position is taken once, 14 here, and used for both inserts. The second insert pushes the
    // first one down, so sharing ends up at 14, the AI employee at 15 and export at 16.
    const qsizetype exportAt = noteEntries.indexOf(QStringLiteral("导出"));
    noteEntries.insert(exportAt, QStringLiteral("发送到AI员工"));
    noteEntries.insert(exportAt, QStringLiteral("分享笔记"));
    EXPECT_EQ(noteView.menuTexts(), noteEntries);

    cloud_client::DuvuZirNode node;
    node.title = QStringLiteral("节点");
    auto docController = std::make_unique<ZoltRichContentController>(std::make_unique<DuvuZirNoteProvider>(node, spaceId));
    docController->onInit();
    ASSERT_TRUE(waitUntil([&] { return docController->editController() != nullptr; }));
    // Declared after docController so that it is destroyed before the controller it refers to.
    ZoltRichContentView docView(*docController);
    EXPECT_EQ(docView.menuTexts(), expected);

    struct Width
    {
        double width;
        bool oneRow;
    };
    // The limit is inclusive and compared as a fraction: 420 is still one row, 419.5 already is
    // not.
    for (const Width row : {Width{420, true}, Width{419.5, false}, Width{1000, true}, Width{200, false}})
        EXPECT_EQ(NoteMetadataRow::usesOneRow(row.width), row.oneRow) << row.width;
    // The same limit on a live widget: growing it by a single pixel, from 419 to 420, has to
    // switch the layout.
    NoteMetadataRow metadata;
    metadata.resize(419, 60);
    metadata.show();
    EXPECT_FALSE(metadata.isOneRow());
    metadata.resize(420, 60);
    EXPECT_TRUE(metadata.isOneRow());

    EXPECT_EQ(NoteMetadataRow::shownTags({QStringLiteral("a"), QStringLiteral("  "), QStringLiteral("b")}),
              QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    // A tag made of blanks counts as no tag, so the hint appears in place of chips. With false as
    // the last argument, as below, the hint text is empty and the tag button is hidden.
    metadata.setValues(std::nullopt, std::nullopt, {QStringLiteral(" ")}, true);
    EXPECT_EQ(metadata.emptyTagsLabel()->text(), QStringLiteral("添加标签"));
    EXPECT_TRUE(metadata.chips().isEmpty());
    metadata.setValues(std::nullopt, std::nullopt, {}, false);
    EXPECT_EQ(metadata.emptyTagsLabel()->text(), QString());
    // This says something because the row itself was shown above; isVisible() is false for a child
    // of a hidden parent whatever its own state.
    EXPECT_FALSE(metadata.tagButton()->isVisible());
}

TEST_F(NotePageTest, TheRichViewWithItsOutlineInLightAndDark)
{
    const auto note = makeNote(QStringLiteral("周报"),
                               doc({para(QStringLiteral("本周"), 1), para(QStringLiteral("完成了导出功能。")),
                                    para(QStringLiteral("细节"), 2), check(QStringLiteral("PDF"), 0, true),
                                    check(QStringLiteral("图片"), 1), para(QStringLiteral("下周"), 1),
                                    para(QStringLiteral("继续。"))}));
    // The theme is set before the controller and view are built, so each round draws a fresh view
    // in its own colours.
    for (const bool dark : {false, true}) {
        useTheme(dark);
        auto controller = openController(note, spaceId);
        controller->tagPopupController().setSelectTags(QStringLiteral("工作,周报"));
        ZoltRichContentView &view = *controller.view;
        view.resize(1100, 640);
        controller->toggleOutline();
        auto &outline = controller->outlineController();
        // The roots are the two level 1 headings, 本周 and 下周; 细节 is level 2 and sits below the
        // first of them.
        ASSERT_EQ(outline.roots.size(), 2u);
        outline.toggle(outline.roots.front());
        savePicture(view, dark ? QStringLiteral("note-view-outline-dark") : QStringLiteral("note-view-outline-light"));
        EXPECT_TRUE(view.outlinePane()->isVisible());
    }
    useTheme(false);
}

} // namespace
} // namespace tavrio::test

namespace tavrio::test {
namespace {

// 文件 → 新建笔记 through the app's own router: the note is made and its page shown.
TEST_F(NotePageTest, TheFileMenusNewNoteOpensTheNotePage)
{
    // Router and history state outlives a single test, so both start from a clean slate here.
    Routes::resetForTesting();
    GlobalRouteHistoryService::resetForTesting();
    Routes::webRouter().setSpaceProvider([this] { return spaceId; });
    auto &history = GlobalRouteHistoryService::instance();
    history.initializeWithRoute(QStringLiteral("/note"));
    // The history gets its first route before it gets a navigator, and the router is sent to the
    // same route separately below.
    history.setNavigator(&Routes::webRouter());
    QWidget window;
    QWidget *view = Routes::webRouter().view();
    // The stack window becomes the Qt parent of the router's view and would delete it in its own
    // destructor. The router is reset at the end of the test, while the window still exists.
    view->setParent(&window);
    view->setGeometry(0, 0, 1000, 700);
    window.resize(1000, 700);
    Routes::webRouter().goTo(QStringLiteral("/note"));
    DesktopMenuBar bar(&window);
    window.show();

    // This local list has to stay alive until the tap: file and entry are iterators into it.
    auto menus = bar.buildMenus();
    const auto file = std::find_if(menus.begin(), menus.end(), [](const auto &m) { return m.text == QStringLiteral("文件"); });
    ASSERT_NE(file, menus.end());
    const auto entry = std::find_if(file->children.begin(), file->children.end(),
                                    [](const auto &m) { return m.text == QStringLiteral("新建笔记"); });
    ASSERT_NE(entry, file->children.end());
    // Runs the entry's own action without opening a menu on screen.
    entry->onTap(&bar);
    // "/note" is a note page too: wait for the one the new note opened on.
    NoteDetailPage *page = nullptr;
    // The current page changes while the new note opens, so it is fetched again on each poll.
    // qobject_cast gives null for a page of another class, and each later step is tested before
    // the next one is used.
    ASSERT_TRUE(waitUntil([&] {
        page = qobject_cast<NoteDetailPage *>(Routes::webRouter().currentPage());
        return page && page->currentHost() && page->currentHost()->controller()
               && page->currentHost()->controller()->editController();
    }));
    EXPECT_EQ(page->currentHost()->controller()->titleText(), QStringLiteral("新建笔记"));
    EXPECT_FALSE(page->currentHost()->controller()->isDeleted());
    EXPECT_TRUE(stored(page->currentHost()->noteId()));
    // The history lets go of the router before the router is reset, so it holds no pointer to it
    // across the reset.
    history.setNavigator(nullptr);
    Routes::resetForTesting();
}

} // namespace
} // namespace tavrio::test

namespace tavrio::test {
namespace {

// The controller runs here without a view or a surface, so copying has to work from the loaded
// blocks alone.
TEST_F(NotePageTest, CopiesComeFromAnEditorNobodyShowed)
{
    const auto note = makeNote(QStringLiteral("复制"), doc({para(QStringLiteral("标题"), 1), para(QStringLiteral("正文"))}));
    // Declared before the controller, which is given its address, so the clipboard outlives it.
    editor::MemoryClipboard clipboard;
    ZoltRichContentController controller(std::make_unique<ZoltNoteProvider>(note, spaceId));
    controller.setClipboard(&clipboard);
    controller.onInit();
    ASSERT_TRUE(waitUntil([&] { return controller.editController() != nullptr; }));
    wait(controller.copyAsText(nullptr));
    ASSERT_TRUE(clipboard.textValue);
    EXPECT_TRUE(clipboard.textValue->contains(QStringLiteral("正文"))) << clipboard.textValue->toStdString();
    wait(controller.copyAsMarkdown(nullptr));
    // The text of the first copy is still on the clipboard until it is replaced, so the wait looks
    // for the heading mark that the Markdown form has.
    ASSERT_TRUE(waitUntil([&] { return clipboard.textValue && clipboard.textValue->contains(QStringLiteral("# 标题")); }));
    // A view that comes later takes the same editor over.
    ZoltRichContentView view(controller);
    EXPECT_TRUE(view.surface());
    // Still the heading and the paragraph: attaching a view neither loses nor doubles blocks.
    EXPECT_EQ(controller.editController()->blockManager().blocks.size(), 2u);
}

TEST_F(NotePageTest, ConvertingAsksThenStoresTheNoteAsAMindMap)
{
    const auto empty = makeNote(QStringLiteral("空"), QString());
    auto opened = openController(empty, spaceId);
    opened.view->show();
    // An empty note ends with a message and no question, so the task can be awaited on the spot.
    wait(opened->convertToMindMap(opened.view.get()));
    EXPECT_EQ(Toast::lastMessage(), ZoltRichContentController::kConvertEmpty);

    const auto note = makeNote(QStringLiteral("导图"), doc({para(QStringLiteral("一"), 1), para(QStringLiteral("二"), 2)}));
    auto converting = openController(note, spaceId);
    converting.view->show();
    bool changed = false;
    QObject::connect(converting.controller.get(), &ZoltRichContentController::noteTypeChanged, [&changed] { changed = true; });
    // The task is kept and not awaited yet: it finishes after the question is answered, and the
    // answer is given further down in this same function.
    auto running = converting->convertToMindMap(converting.view.get());
    DesktopConfirmDialog *question = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The dialog is created inside the conversion, so the test has to search the application's
        // widgets for a visible one.
        for (QWidget *w : QApplication::allWidgets())
            if (auto *d = qobject_cast<DesktopConfirmDialog *>(w); d && d->isVisible())
                question = d;
        return question != nullptr;
    }));
    question->confirmButton()->click();
    wait(std::move(running));
    EXPECT_TRUE(changed);
    EXPECT_EQ(Toast::lastMessage(), ZoltRichContentController::kConverted);
    // Looked up under the old uuid: the conversion changes the note in place, with a new type and
    // content that still carries 二.
    const auto saved = stored(note.uuid.toString());
    EXPECT_EQ(saved->noteType, NoteTypes::kMindMap);
    EXPECT_TRUE(saved->noteContent->contains(QStringLiteral("二")));
}

} // namespace
} // namespace tavrio::test

namespace tavrio::test {
namespace {

TEST_F(NotePageTest, TheTagButtonOpensThePickerAndAPickedTagReachesTheNote)
{
    const auto note = makeNote(QStringLiteral("标签"), doc({para(QStringLiteral("x"))}));
    auto opened = openController(note, spaceId);
    opened.view->resize(900, 600);
    opened.view->show();
    bool titled = false;
    QObject::connect(opened.controller.get(), &ZoltRichContentController::titleUpdated, [&titled] { titled = true; });
    opened.view->metadataRow()->tagButton()->click();
    TagPopupWidget *popup = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The picker is searched from the top-level window, since it need not be a child of the
        // view itself.
        popup = opened.view->window()->findChild<TagPopupWidget *>();
        return popup != nullptr;
    }));
    // controller() here is the widget that receives the keys. No note in this test has the tag
    // "plan", so Return must accept a name that is merely typed.
    QTest::keyClicks(popup->searchField()->controller(), QStringLiteral("plan"));
    QTest::keyClick(popup->searchField()->controller(), Qt::Key_Return);
    // Checked without a wait: the signal has to arrive while the Return key is being handled,
    // whereas the tag itself may reach the provider later.
    EXPECT_TRUE(titled);
    const auto &provider = static_cast<ZoltNoteProvider &>(opened->noteProvider());
    ASSERT_TRUE(waitUntil([&] { return provider.info->tags == QStringLiteral("plan"); }));
    EXPECT_TRUE(provider.isCache());
    EXPECT_EQ(opened.view->metadataRow()->chips().size(), 1);
}

// A chip clicked right after its tag was picked opens the tag's search with
// the note among the hits, its whole name shown.
TEST_F(NotePageTest, AChipClickedRightAfterTaggingFindsItsNote)
{
    const auto older = makeNote(QStringLiteral("旧笔记"), doc({para(QStringLiteral("y"))}));
    // older is const, so the lambda returns a changed copy. Storing it gives the search one
    // certain hit for "work", apart from the note tagged through the picker.
    wait(NoteServiceImpl::getInstance(spaceId).updateNote([&] {
        auto row = older;
        row.tags = QStringLiteral("work");
        return row;
    }()));
    const auto note = makeNote(QStringLiteral("刚加标签"), doc({para(QStringLiteral("x"))}));
    auto opened = openController(note, spaceId);
    opened.view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(opened.view.get(), 5000));
    QTest::mouseClick(opened.view->metadataRow()->tagButton(), Qt::LeftButton);
    TagPopupWidget *popup = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (popup = opened.view->window()->findChild<TagPopupWidget *>()) != nullptr; }));
    QTest::keyClicks(popup->searchField()->controller(), QStringLiteral("work"));
    QTest::keyClick(popup->searchField()->controller(), Qt::Key_Return);
    NoteMetadataRow *row = opened.view->metadataRow();
    // A chip that exists may not be laid out yet; visibility is awaited because its rectangle is
    // used for the click below.
    ASSERT_TRUE(waitUntil([&] { return row->chips().size() == 1 && row->chips()[0]->isVisible(); }));
    NoteTagChip *chip = row->chips()[0];
    EXPECT_EQ(chip->shownText(), QStringLiteral("work"));
    savePicture(*row, QStringLiteral("note_metadata_new_tag_chip"));

    // The picker is still open: the click on the chip closes it and reaches the chip.
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    TagLinkDialog *dialog = nullptr;
    // Waits for the search to finish and to have hits, so the ids are not gathered from a
    // half-filled list.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *d = qobject_cast<TagLinkDialog *>(w); d && d->isVisible())
                dialog = d;
        return dialog && !dialog->searchView()->controller()->isLoading()
               && !dialog->searchView()->controller()->results.isEmpty();
    }));
    QStringList ids;
    // A search can return other kinds of hit; the cast gives null for those and they are skipped.
    for (const SearchHit &hit : dialog->searchView()->controller()->results)
        if (const auto *n = dynamic_cast<const global_search::NoteSearchResult *>(hit.get()))
            ids << n->source.uuid.toString();
    // The older note alone would make the results non-empty, so the freshly tagged one is looked
    // for by its id.
    EXPECT_TRUE(ids.contains(note.uuid.toString())) << ids.join(u' ').toStdString();
    EXPECT_TRUE(ids.contains(older.uuid.toString()));
    dialog->searchView()->closeButton()->click();
}

// Tag names of every kind are drawn whole; one longer than the visible row is
// cut there with an ellipsis.
TEST_F(NotePageTest, TagChipsShowTheirWholeNameUnlessItOutgrowsTheRow)
{
    // Narrow and wide Latin letters, Chinese characters, and a name with a space, a digit and a
    // dot each measure differently, so a wrong width would cut at least one of them.
    const QStringList tags{QStringLiteral("work"), QStringLiteral("plan"), QStringLiteral("旅行"),
                           QStringLiteral("Qt 6.4"), QStringLiteral("WWW")};
    // Five characters repeated twelve times make 60, too long for a row 600 wide.
    const QString tooLong = QStringLiteral("很长的标签").repeated(12);
    NoteMetadataRow row;
    row.resize(600, 60);
    row.setValues(std::nullopt, base::DateTime::fromMs(1'700'000'000'000), tags, true);
    // Besides writing the image, savePicture shows the row and runs pending layout events; the
    // chips have their final widths after that, and the shown text depends on them.
    savePicture(row, QStringLiteral("note_metadata_chips"));
    QStringList shown;
    for (NoteTagChip *chip : row.chips())
        shown << chip->shownText();
    EXPECT_EQ(shown, tags);
    row.setValues(std::nullopt, base::DateTime::fromMs(1'700'000'000'000), {tooLong}, true);
    savePicture(row, QStringLiteral("note_metadata_long_chip"));
    ASSERT_EQ(row.chips().size(), 1);
    EXPECT_TRUE(row.chips()[0]->shownText().endsWith(QStringLiteral("…"))) << row.chips()[0]->shownText().toStdString();
    // The limit is taken from the widget two levels up, which stands for the visible part of the
    // row.
    EXPECT_LE(row.chips()[0]->width(), row.chips()[0]->parentWidget()->parentWidget()->width());
}

// The "添加标签" hint is part of the tag control: a click opens the picker and
// leaves the caret out of the body.
TEST_F(NotePageTest, ClickingTheAddTagHintOpensThePicker)
{
    const auto note = makeNote(QStringLiteral("标签提示"), doc({para(QStringLiteral("正文"))}));
    auto opened = openController(note, spaceId);
    opened.view->resize(900, 600);
    opened.view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(opened.view.get(), 5000));
    QLabel *hint = opened.view->metadataRow()->emptyTagsLabel();
    // The label needs a real size before its height can be used to place the click.
    ASSERT_TRUE(waitUntil([&] { return hint->isVisible() && hint->width() > 0; }));
    QApplication::setActiveWindow(opened.view.get());
    EXPECT_EQ(hint->text(), QStringLiteral("添加标签"));
    EXPECT_EQ(hint->accessibleName(), QStringLiteral("添加标签"));
    QTest::mouseClick(hint, Qt::LeftButton, {}, QPoint(6, hint->height() / 2));
    TagPopupWidget *popup = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        popup = opened.view->window()->findChild<TagPopupWidget *>();
        return popup != nullptr;
    }));
    // A surface that does not exist yet passes too, since it cannot hold the caret.
    EXPECT_FALSE(opened.view->surface() && opened.view->surface()->hasFocus());
    // The picker's search field takes the keyboard at once: typing names a tag.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == popup->searchField()->controller(); }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    savePicture(*opened.view, QStringLiteral("note-add-tag-hint-picker"));
}

TEST_F(NotePageTest, TheSmallEditorStartsEmptyAndACancelledPickChangesNothing)
{
    auto dialogs = std::make_shared<ScriptedFileDialogs>();
    // Installed before the controller is made, so the image pick goes to the script and no system
    // dialog opens. The test keeps its own shared pointer to count the requests.
    FileDialogService::setBackendForTesting(dialogs);
    SmallNoteEditController small(spaceId);
    small.onInit();
    ASSERT_TRUE(small.editController());
    ASSERT_TRUE(small.toolbarController());
    EXPECT_EQ(small.tagPopupController().type(), TagPopupController::kNoteType);
    editor::EditSurface surface;
    surface.setController(small.editController());
    // The number of blocks before the pick is the yardstick: a cancelled one must leave it
    // unchanged.
    const auto blocks = small.editController()->blockManager().blocks.size();
    wait(small.insertImage(nullptr));
    // Exactly one request shows that the picker was really asked, so the unchanged blocks come
    // from the cancelled pick and not from an early return.
    EXPECT_EQ(dialogs->asks.size(), 1u);
    EXPECT_FALSE(small.editController()->isFocused());
    EXPECT_EQ(small.editController()->blockManager().blocks.size(), blocks);
    // Takes the editor off the surface while both still exist, ahead of their destructors.
    surface.setController(nullptr);
    // The backend is shared by the whole process, so later tests must not meet this script.
    FileDialogService::resetForTesting();
}

} // namespace
} // namespace tavrio::test
