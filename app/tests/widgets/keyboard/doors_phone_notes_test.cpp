/*
 * Opens and closes the layers of the phone's note pages: the note itself, its card in the notes
 * tab, its history and its picture export. Every test starts from one stored note that has a
 * picture between two lines of text. The small lookup functions find the current page, its editor
 * and its picture anew on each call. The tables rely on this: they are built once and used for
 * both window sizes, so their openers can't hold on to a widget. Rows that reach a picture compute
 * where it is drawn and click there, as it isn't a widget of its own.
 */
#include "app/route/app_router.h"
#include "app/tests/view/desktop/note/image_preview_steps.h"
#include "app/tests/widgets/keyboard/phone_doors_fixture.h"
#include "app/view/mobile/note/detail/mobile_note_detail_controller.h"
#include "app/view/mobile/note/detail/mobile_note_detail_view.h"
#include "app/view/mobile/note/detail/mobile_note_rich_body.h"
#include "app/view/mobile/note/history/note_history_item.h"
#include "app/view/mobile/note/history/note_history_list_page.h"
#include "app/view/mobile/note/history/note_history_preview_page.h"
#include "editor/block/image/image_block.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"

#include <QLineEdit>

namespace tavrio::test::doors {

namespace {

const QString kFilePicker = QStringLiteral(
    "app/widgets/file/phone_file_picker.cpp PhoneFilePicker::pick › showDesktopDialog");

// The router's current widget may be the note view or a page that contains it, so both are tried.
// The result is null while no page is current or another kind of page is shown.
MobileNoteDetailView *noteView()
{
    QWidget *p = Routes::webRouter().view()->currentWidget();
    if (auto *v = qobject_cast<MobileNoteDetailView *>(p))
        return v;
    return p ? p->findChild<MobileNoteDetailView *>() : nullptr;
}

// Null as long as the view or its body is missing, so it can be polled while the page is still
// loading.
editor::EditSurface *noteSurface()
{
    return noteView() && noteView()->richBody() ? noteView()->richBody()->surface() : nullptr;
}

// The same kind of chain as noteSurface, through the view's controller; the two may become ready
// at different moments.
editor::YsEditController *noteEditor()
{
    return noteView() && noteView()->controller() ? noteView()->controller()->editController() : nullptr;
}

// The first picture of what `editor` holds.
editor::ImageBlock *pictureOf(editor::YsEditController *editor)
{
    // Null is accepted so that the result of a lookup or a failed cast can be passed straight in.
    if (!editor)
        return nullptr;
    for (const auto &block : editor->blockManager().blocks)
        if (editor::ImageBlock *image = block->asImage())
            return image;
    return nullptr;
}

// Finds a visible widget of type T anywhere in the application, whatever layer it is in. T needs
// Q_OBJECT, as qobject_cast relies on it. With several on screen, which one is returned depends on
// the order of allWidgets().
template <typename T>
T *shown()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *found = qobject_cast<T *>(w); found && found->isVisible())
            return found;
    return nullptr;
}

} // namespace

// Most of these lie behind 更多: the first row closes that menu itself, and the next three tap on
// through it, export_markdown by way of a second menu. The tag sheet and the picture are reached
// from the page directly.
const DoorTable &phoneNoteDetailDoors()
{
    static const DoorTable doors{
        {"more", {}, tapNamed(QStringLiteral("更多")), barrierCloses()},
        {"details",
         {QStringLiteral(
             "app/view/mobile/note/detail/mobile_note_detail_dialogs.cpp MobileNoteDetailDialogs::showDetails "
             "› showDesktopDialog")},
         tapThrough({QStringLiteral("更多"), QStringLiteral("详情")}),
         sheetCloses()},
        {"task_created",
         {QStringLiteral("app/view/mobile/note/detail/mobile_note_detail_dialogs.cpp "
                         "MobileNoteDetailDialogs::showTaskCreated › showDesktopDialog")},
         tapThrough({QStringLiteral("更多"), QStringLiteral("创建任务")}),
         sheetCloses()},
        {"export_markdown",
         {QStringLiteral("app/view/mobile/note/detail/mobile_note_detail_commands.cpp "
                         "MobileNoteDetailController::exportAsMarkdown › FileDialogService::saveFile"),
          kFilePicker},
         tapThrough({QStringLiteral("更多"), QStringLiteral("导出"), QStringLiteral("导出为 Markdown")}),
         sheetCloses()},
        {"tags",
         {QStringLiteral("app/view/mobile/widgets/tag_picker_sheet.cpp showMobileTagPickerSheet › showDesktopDialog")},
         tapNamed(QStringLiteral("选择标签")),
         sheetCloses(QStringLiteral("关闭"))},
        {"picture",
         {QStringLiteral("app/view/mobile/note/detail/mobile_note_rich_body.cpp MobileNoteRichBody::bindEditor › "
                         "ImageViewer::openFrom")},
         [](AppDoorsTest &) -> QWidget * {
             // Both pointers are dereferenced unchecked, so the surface and the picture must exist
             // before this row runs. The test waits for them first.
             openThroughTheEye(*noteSurface(), *pictureOf(noteEditor()));
             return nullptr;
         },
         {backKey(), cancel(QStringLiteral("关闭"))},
         {},
         true},
    };
    return doors;
}

// Starts from the note's card in the tab, where the same 更多 leads to the versions instead of the
// note page's dialogs.
const DoorTable &phoneNoteTabDoors()
{
    static const DoorTable doors{
        {"history",
         {QStringLiteral("app/view/mobile/note/history/note_history_list_page.cpp NoteHistoryListPage::open › "
                         "MobileFullScreenHost::push")},
         tapThrough({QStringLiteral("更多"), QStringLiteral("历史版本")}),
         pageCloses()},
    };
    return doors;
}

// The rows start from different places: version from the list, the other two from an open preview.
// Only restore has a step that opens a preview when there is none; version_picture expects one on
// screen, so it belongs after restore.
const DoorTable &phoneNoteHistoryDoors()
{
    static const DoorTable doors{
        {"version",
         {QStringLiteral("app/view/mobile/note/history/note_history_list_page.cpp NoteHistoryListPage::_openPreview › "
                         "MobileFullScreenHost::push")},
         [](AppDoorsTest &) -> QWidget * {
             // The tapped list item is returned as the opener; it is null, with the failure
             // recorded, when no version is listed.
             NoteHistoryItem *item = shown<NoteHistoryItem>();
             EXPECT_TRUE(item);
             if (item)
                 click(item);
             return item;
         },
         pageCloses()},
        {"restore",
         {QStringLiteral("app/view/mobile/note/history/note_history_restore_dialog.cpp NoteHistoryRestoreDialog::ask › "
                         "showDesktopDialog")},
         tapNamed(QStringLiteral("恢复此版本")),
         sheetCloses(),
         [](AppDoorsTest &) {
        // Taps a version only when no preview is up, so running this step again doesn't push a
        // second preview over the first.
        if (!shown<NoteHistoryPreviewPage>())
            if (NoteHistoryItem *item = shown<NoteHistoryItem>())
                click(item);
        // The ASSERT macro is allowed here because this lambda returns nothing. It leaves only the
        // lambda, not the test.
        ASSERT_TRUE(waitUntil([] { return shown<NoteHistoryPreviewPage>() != nullptr; }));
         }},
        {"version_picture",
         {QStringLiteral("app/view/mobile/note/history/note_history_preview_page.cpp "
                         "NoteHistoryPreviewPage::bindContent › ImageViewer::openFrom")},
         [](AppDoorsTest &) -> QWidget * {
             // The version's text as it shows: the surface that holds its editor.
             editor::EditSurface *surface = nullptr;
             editor::ImageBlock *image = nullptr;
             // Polled because the preview and its content may not be there yet. A missing preview
             // gives an empty list and so another try, and a surface counts only when its editor
             // already holds a picture.
             EXPECT_TRUE(waitUntil([&] {
                 NoteHistoryPreviewPage *preview = shown<NoteHistoryPreviewPage>();
                 // The editor's surface declares no meta-object of its own: found by its type.
                 for (QWidget *w : preview ? preview->findChildren<QWidget *>() : QList<QWidget *>())
                     if (auto *s = dynamic_cast<editor::EditSurface *>(w); s && s->isVisible())
                         if ((image = pictureOf(dynamic_cast<editor::YsEditController *>(s->controller()))))
                             surface = s;
                 return surface != nullptr;
             }));
             if (!surface)
                 return nullptr;
             // A version reads only: a tap on its picture shows the picture's tools, no frame.
             auto *c = dynamic_cast<editor::YsEditController *>(surface->controller());
             // The picture's place is worked out in the surface's coordinates: padding, minus the
             // scroll, plus the block's top, plus the picture's origin in the block, plus half its
             // shown size. With a top padding of 20, a scroll of 100 and a block top of 300, the
             // block starts at 20 - 100 + 300 = 220; a picture shown 160 by 90 then adds 80 across
             // and 45 down to reach its middle.
             const QMarginsF pad = c->padding();
             const QPointF centre = QPointF(pad.left() + c->viewport().floatOffsetX(),
                                            pad.top() - c->scrollOffset() + image->top)
                                    + image->imageOrigin() + QPointF(image->showWidth, image->showHeight) / 2;
             // The clicks are given in window coordinates, hence the mapTo before each of them.
             QWidget *window = surface->window();
             clickInWindow(window, surface->mapTo(window, centre.toPoint()));
             // repaint() draws at once, where update() would only queue it, so each try asks for
             // the button's place after a fresh drawing.
             EXPECT_TRUE(waitUntil([&] {
                 surface->repaint();
                 return image->toolbarButtonRect(editor::ImageBlock::ToolbarButton::preview).has_value();
             })) << "a tap on the version's picture shows no tools";
             // Asked again because the failed expectation above doesn't return, and an empty
             // optional must not be read. Only the floating offset is added to this rectangle;
             // unlike the centre above, it gets no padding or scroll.
             if (const auto eye = image->toolbarButtonRect(editor::ImageBlock::ToolbarButton::preview))
                 clickInWindow(
                     window,
                     surface->mapTo(window, (eye->center() + QPointF(c->viewport().floatOffsetX(), 0)).toPoint()));
             return nullptr;
         },
         {backKey(), cancel(QStringLiteral("关闭"))}},
        };
    return doors;
}

// The tap on 导出 opens the save picker directly, without the menus export_markdown passes through.
const DoorTable &phoneNoteExportDoors()
{
    static const DoorTable doors{
        {"export_picture",
         {QStringLiteral("app/view/mobile/note/export/mobile_note_export_controller.cpp "
                         "MobileNoteExportController::exportImage › FileDialogService::saveFile")},
         tapNamed(QStringLiteral("导出")),
         sheetCloses()},
    };
    return doors;
}

namespace {

class PhoneNoteDoorsTest : public PhoneDoorsTest
{
public:
    // Runs before each test, so every test and size gets its own note. The base SetUp comes first,
    // as it prepares the space the picture is stored in.
    void SetUp() override
    {
        PhoneDoorsTest::SetUp();
        const QString image = storePicture(spaceId, QSize(160, 90), Qt::darkCyan);
        // Stops the setup when the picture wasn't stored; gtest then skips the test body, so no
        // test runs on a note without it.
        ASSERT_FALSE(image.isEmpty());
        // The picture stands between two paragraphs, and the note's uuid is kept to build the
        // detail and export routes.
        noteId = makeNote(QStringLiteral("周会"), doc({para(QStringLiteral("第一行")), imageJson(image, QSize(160, 90)),
                                                       para(QStringLiteral("尾"))}))
                     .uuid.toString();
    }
    QString noteId;
};

// A note with a picture open, the keys in its body: its 更多's sheets and
// dialogs, the tag sheet and the picture's viewer give them back at the caret.
TEST_P(PhoneNoteDoorsTest, TheNotePagesDoorsGiveTheKeysBackToTheBody)
{
    openPhone(QStringLiteral("/mobile/note/detail/") + noteId);
    if (HasFatalFailure())
        return;
    // All three conditions matter: the keys need a visible surface, and the picture row needs a
    // picture loaded in the editor.
    ASSERT_TRUE(waitUntil([] { return noteSurface() && noteSurface()->isVisible() && pictureOf(noteEditor()); }));
    // Passed as functions, not pointers, so the surface and the editor can be looked up again
    // after a layer has closed.
    const KeysPlace keys = editorKeys([] { return noteSurface(); }, [] { return noteEditor(); });
    ASSERT_TRUE(keys.widget);
    runPhoneDoors(phoneNoteDetailDoors(), keys, QStringLiteral("note"));
}

// The notes tab's card menu opens the note's versions over the tab.
TEST_P(PhoneNoteDoorsTest, TheNoteCardsHistoryClosesEveryWay)
{
    openPhone(QStringLiteral("/mobile"));
    if (HasFatalFailure())
        return;
    // The table's first tap is on the card's 更多, so the card must be listed first.
    ASSERT_TRUE(named(root.get(), QStringLiteral("周会")));
    runPhoneDoors(phoneNoteTabDoors(), {}, QStringLiteral("note_tab"));
}

// The versions page: a version's preview, its 恢复此版本 question and its picture's viewer.
TEST_P(PhoneNoteDoorsTest, TheHistoryPagesDoorsCloseEveryWay)
{
    openPhone(QStringLiteral("/mobile"));
    if (HasFatalFailure())
        return;
    tapThrough({QStringLiteral("更多"), QStringLiteral("历史版本")})(*this);
    // The first row looks for a version without waiting, so one must be on screen before the run.
    ASSERT_TRUE(waitUntil([] { return shown<NoteHistoryItem>() != nullptr; }));
    runPhoneDoors(phoneNoteHistoryDoors(), {}, QStringLiteral("note_history"));
}

// The picture export page, the keys in its watermark field: 导出 asks where to save.
TEST_P(PhoneNoteDoorsTest, TheExportPagesPickerGivesTheKeysBackToItsField)
{
    openPhone(QStringLiteral("/mobile/note/export/") + noteId);
    if (HasFatalFailure())
        return;
    QPointer<QLineEdit> field;
    // Takes the page's first line edit and waits until it is visible; the pointer is set inside
    // the wait because the page may still be building.
    ASSERT_TRUE(waitUntil([&] { return (field = root->findChild<QLineEdit *>()) && field->isVisible(); }));
    // The field can lie outside the visible part of a small window, where it couldn't be clicked.
    bringIntoView(field);
    runPhoneDoors(phoneNoteExportDoors(), lineEditKeys(field), QStringLiteral("note_export"));
}

// The two sizes differ in height as well as width, which also changes what has to be scrolled into
// view.
INSTANTIATE_TEST_SUITE_P(Widths, PhoneNoteDoorsTest, ::testing::Values(QSize(390, 844), QSize(480, 960)), widthName);

} // namespace
} // namespace tavrio::test::doors
