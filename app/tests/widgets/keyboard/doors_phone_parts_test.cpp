/*
 * Opens the phone's task item questions, the note's formatting menus and a document picture, and
 * checks that each closes and hands the keys back. The lookup helpers return null until their
 * widget exists, so the tests use them as polling conditions and as fresh lookups for the keys.
 * The door table pairs an id with the code that opens the door, an opener and the ways to close
 * it. A test first stores its data, then opens the route, waits for the parts its doors touch, and
 * passes its share of the table to runPhoneDoors. That order matters, since the openers look their
 * targets up on the live page.
 */
#include "app/route/app_router.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/tests/view/desktop/note/image_preview_steps.h"
#include "app/tests/widgets/keyboard/phone_doors_fixture.h"
#include "app/view/desktop/note/zolt_mobile_rich_content_view.h"
#include "app/view/mobile/note/detail/mobile_note_detail_controller.h"
#include "app/view/mobile/note/detail/mobile_note_detail_view.h"
#include "app/view/mobile/note/detail/mobile_note_rich_body.h"
#include "base/testing/wait.h"
#include "editor/block/image/image_block.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/toolbar/zolt_edit_mobile_toolbar.h"
#include "editor/widget/mobile_toolbar_controller.h"
#include "editor/widget/edit_surface.h"

#include <QTest>

namespace tavrio::test::doors {

namespace {

// The router's current widget may be the detail view itself or a page that holds it, so the cast
// is tried first and the child search second. Null when the router shows nothing or another page.
MobileNoteDetailView *noteView()
{
    QWidget *p = Routes::webRouter().view()->currentWidget();
    if (auto *v = qobject_cast<MobileNoteDetailView *>(p))
        return v;
    return p ? p->findChild<MobileNoteDetailView *>() : nullptr;
}

// Null until the view and its body both exist, so it can be polled while the page is still being
// built.
editor::EditSurface *noteSurface()
{
    return noteView() && noteView()->richBody() ? noteView()->richBody()->surface() : nullptr;
}

editor::YsEditController *noteEditor()
{
    return noteView() && noteView()->controller() ? noteView()->controller()->editController() : nullptr;
}

// The phone's formatting strip over the keyboard, its tool of `tip`, once shown.
QWidget *stripTool(const QString &tip)
{
    // Runs again on every poll, and the reset drops a tool seen in an earlier pass that has since
    // gone or been hidden. More than one strip may be alive in the window, so hidden strips are
    // passed over. Null after the wait means that no visible strip showed the tool.
    QWidget *found = nullptr;
    waitUntil([&] {
        found = nullptr;
        for (auto *strip : QApplication::activeWindow()->findChildren<editor::MobileEditStrip *>())
            if (strip->isVisible())
                if (QWidget *tool = strip->tool(tip); tool && tool->isVisible())
                    found = tool;
        return found != nullptr;
    });
    return found;
}

// Builds an opener and does nothing yet: the tap happens when the door is opened, so the table can
// be made before any window exists. With selectFirst the words are selected anew at each opening.
std::function<QWidget *(AppDoorsTest &)> tapTool(const QString &tip, bool selectFirst = false)
{
    return [tip, selectFirst](AppDoorsTest &) {
        if (selectFirst) {
            // "hello" before the caret, as a person selects it from the keyboard.
            for (int i = 0; i < 5; ++i)
                press(Qt::Key_Left, Qt::ShiftModifier);
            // Five Shift+Left presses cover the five letters of "hello". The release that follows
            // ends the selecting gesture, as lifting a real Shift key does.
            QTest::keyRelease(keyTarget(), Qt::Key_Shift);
        }
        // Guarded, since the tap may rebuild the strip: a tool destroyed by its own click is
        // returned as null, not as a dangling pointer.
        QPointer<QWidget> tool = stripTool(tip);
        EXPECT_TRUE(tool) << "no " << tip.toStdString() << " on the strip";
        // The row scrolls sideways on a narrow phone: a person brings the tool into sight first.
        if (tool)
            bringIntoView(tool);
        click(tool);
        return tool.data();
    };
}

// Looks through all the application's widgets and skips hidden views, so a page kept alive behind
// the shown one is not taken for it.
ZoltMobileRichContentView *docView()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *view = qobject_cast<ZoltMobileRichContentView *>(w); view && view->isVisible())
            return view;
    return nullptr;
}

// The editor the document's surface shows; the surface declares no meta-object of its own.
editor::YsEditController *docEditor()
{
    ZoltMobileRichContentView *view = docView();
    return view && view->surface() ? dynamic_cast<editor::YsEditController *>(view->surface()->controller()) : nullptr;
}

// The first image block in the document's block order. Null both before the editor is bound and
// while no picture has been loaded, which lets the test wait for the content with one call.
editor::ImageBlock *docPicture()
{
    editor::YsEditController *editor = docEditor();
    if (!editor)
        return nullptr;
    for (const auto &block : editor->blockManager().blocks)
        if (editor::ImageBlock *image = block->asImage())
            return image;
    return nullptr;
}

} // namespace

// The table is built on the first call and shared by reference after that. The colour doors select
// text before the tap, while the heading door works from the bare caret.
const DoorTable &phonePartDoors()
{
    static const DoorTable doors{
        {"item_rename",
         {QStringLiteral("app/widgets/dialog/mobile_dialog.cpp MobileDialog::showTextInput › showDesktopDialog")},
         [](AppDoorsTest &t) {
        // The first tap brings up the item's menu and the second picks from it. The row is
        // returned, not the menu entry, because the row is what was pressed on the page.
        QWidget *row = tapNamed(QStringLiteral("第一项"))(t);
        choose({QStringLiteral("重命名")});
        return row;
         },
         sheetCloses()},
        {"item_delete",
         {QStringLiteral("app/widgets/dialog/mobile_dialog.cpp MobileDialog::showDeleteConfirm › showDesktopDialog")},
         [](AppDoorsTest &t) {
        QWidget *row = tapNamed(QStringLiteral("第一项"))(t);
        choose({QStringLiteral("删除")});
        return row;
         },
         sheetCloses()},
        {"heading",
         {QStringLiteral(
             "editor/toolbar/zolt_edit_mobile_toolbar.cpp MobileEditStrip::showHeadingMenu › showEditorDropMenu")},
         tapTool(editor::MobileToolbarTexts::heading),
         barrierCloses()},
        {"text_colour",
         {QStringLiteral("editor/widget/mobile_toolbar_controller.cpp "
                         "ZoltEditMobileToolbarController::showTextColorPicker › showEditorDropMenu")},
         tapTool(editor::MobileToolbarTexts::textColor, true),
         barrierCloses(),
         {},
         true},
        {"background",
         {QStringLiteral("editor/widget/mobile_toolbar_controller.cpp "
                         "ZoltEditMobileToolbarController::showBackgroundColorPicker › showEditorDropMenu")},
         tapTool(editor::MobileToolbarTexts::background, true),
         barrierCloses(),
         {},
         true},
        {"doc_picture",
         {QStringLiteral("app/view/desktop/note/zolt_mobile_rich_content_view.cpp "
                         "ZoltMobileRichContentView::bindEditor › ImageViewer::openFrom")},
         [](AppDoorsTest &) -> QWidget * {
             // Both lookups are dereferenced, so the test has to wait for the surface and the
             // picture before it runs this door. The null result says that there is no pressed
             // widget to report.
             openThroughTheEye(*docView()->surface(), *docPicture());
             return nullptr;
         },
         {backKey(), cancel(QStringLiteral("关闭"))},
         {},
         true},
    };
    return doors;
}

namespace {

class PhonePartDoorsTest : public PhoneDoorsTest
{
protected:
    // Copies the named doors in the table's order, not in the order of the ids: asking for
    // "heading" and then "item_rename" gives item_rename first. An id that matches no entry adds
    // nothing, so an id changed in the table must be changed in the tests too.
    DoorTable only(std::initializer_list<const char *> ids)
    {
        DoorTable picked;
        for (const Door &door : phonePartDoors())
            for (const char *id : ids)
                if (QString::fromLatin1(door.id) == QString::fromLatin1(id))
                    picked.push_back(door);
        return picked;
    }
};

// A task's item: its 重命名 asks for the name and its 删除 asks to be sure,
// each closing every way.
TEST_P(PhonePartDoorsTest, AnItemsQuestionsCloseEveryWay)
{
    const QString task = addTask(QStringLiteral("周报"));
    addItem(task, QStringLiteral("第一项"));
    openPhone(QStringLiteral("/mobile/task/detail/") + task);
    // A fatal assertion inside a helper leaves the helper but not the test, so the test has to
    // stop itself before it touches a page that did not open.
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(named(root.get(), QStringLiteral("第一项")));
    runPhoneDoors(only({"item_rename", "item_delete"}), {}, QStringLiteral("parts"));
}

// A note's body, the keys in it: the strip's 标题, and with words selected
// its 文字颜色 and 背景色, give them back at the caret.
TEST_P(PhonePartDoorsTest, TheEditStripsMenusGiveTheKeysBackToTheBody)
{
    const QString note = makeNote(QStringLiteral("周会"), doc({para(QStringLiteral("第一行"))})).uuid.toString();
    // The strip stands over the soft keyboard, which shows while the body has the keys.
    editor::KeyboardInsets::instance().setForTesting(300);
    // Takes the inset back on every way out, the early returns of the ASSERT lines included. The
    // insets are one shared instance, so a value left behind would raise the keyboard in later
    // tests.
    struct Hidden
    {
        ~Hidden() { editor::KeyboardInsets::instance().setForTesting(std::nullopt); }
    } hidden;
    openPhone(QStringLiteral("/mobile/note/detail/") + note);
    if (HasFatalFailure())
        return;
    // The surface and the editor are waited for together, because editorKeys below asks for both.
    ASSERT_TRUE(waitUntil([] { return noteSurface() && noteSurface()->isVisible() && noteEditor(); }));
    // Passed as lookups and not as pointers, so a surface or editor replaced while a door is open
    // is found again afterwards.
    const KeysPlace keys = editorKeys([] { return noteSurface(); }, [] { return noteEditor(); });
    ASSERT_TRUE(keys.widget);
    runPhoneDoors(only({"heading", "text_colour", "background"}), keys, QStringLiteral("parts"));
}

// A document with a picture open in its folder: the picture's viewer closes
// every way and the keys go on in the document.
TEST_P(PhonePartDoorsTest, ADocumentsPictureGivesTheKeysBackToTheBody)
{
    // The picture is stored first, because the document's content below refers to it by the
    // returned name.
    const QString image = storePicture(spaceId, QSize(160, 90), Qt::darkCyan);
    ASSERT_FALSE(image.isEmpty());
    // Group, node and content are written in this order because each takes its ids from the one
    // before: the node holds the group's uuid, and the content holds the node's. All three share
    // the repository id "r1", and each write is waited for before the next starts.
    auto &docs = DocServiceImpl::getInstance(spaceId);
    cloud_client::DuvuZirGroup group;
    group.docRepoId = QStringLiteral("r1");
    group.title = QStringLiteral("会议");
    base::test::wait(docs.createDocGroup(group));
    cloud_client::DuvuZirNode node;
    node.docRepoId = QStringLiteral("r1");
    node.docGroupId = group.uuid.toString();
    node.title = QStringLiteral("纪要");
    node.docNodeType = QStringLiteral("richtext");
    base::test::wait(docs.createDocNode(node));
    cloud_client::DuvuZirNodeContent content;
    content.docNodeId = node.uuid.toString();
    content.docRepoId = node.docRepoId;
    content.docGroupId = node.docGroupId;
    content.title = node.title;
    content.docNodeType = QStringLiteral("richtext");
    content.docNodeContent = doc({para(QStringLiteral("第一行")), imageJson(image, QSize(160, 90))});
    base::test::wait(docs.updateDocNodeContent(content));
    openPhone(QStringLiteral("/mobile"));
    if (HasFatalFailure())
        return;
    Routes::webRouter().goTo(QStringLiteral("/mobile/doc/group/") + group.uuid.toString(),
                             QVariantMap{{QStringLiteral("docNodeId"), node.uuid.toString()}});
    ASSERT_TRUE(waitUntil([] { return docView() && docView()->surface() && docPicture(); }));
    // Once the page has slid into its place: a press lands where the picture shows.
    QRect was;
    ASSERT_TRUE(waitUntil([&] {
        QWidget *s = docView()->surface();
        const QRect now(s->mapTo(s->window(), QPoint()), s->size());
        return std::exchange(was, now) == now && s->window()->rect().contains(now);
    }));
    const KeysPlace keys = editorKeys([] { return docView()->surface(); },
                                      [] { return docEditor(); });
    ASSERT_TRUE(keys.widget);
    runPhoneDoors(only({"doc_picture"}), keys, QStringLiteral("parts"));
}

INSTANTIATE_TEST_SUITE_P(Widths, PhonePartDoorsTest, ::testing::Values(QSize(390, 844), QSize(480, 960)), widthName);

} // namespace
} // namespace tavrio::test::doors
