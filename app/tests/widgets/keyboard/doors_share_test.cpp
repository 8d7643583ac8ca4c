/*
 * Checks that focus returns properly after the menus, file dialogs and picture viewer of a shared
 * note's page. Each test puts a note and a public share of it straight into the test cloud, opens
 * the share's route and waits for the content to load. It then runs the rows of the door table
 * that suit that kind of note: a rich text note serves three of them, a mind map the picture
 * export. The helpers look the page up afresh on each call, so they hold no pointer from one page
 * to the next.
 */
#include "app/route/app_router.h"
#include "app/tests/view/desktop/note/image_preview_steps.h"
#include "app/tests/view/desktop/note_share/share_cloud.h"
#include "app/tests/widgets/keyboard/app_doors_fixture.h"
#include "app/view/desktop/note/note_share_controller.h"
#include "app/view/desktop/note/note_share_view.h"
#include "app/view/desktop/note/note_types.h"
#include "app/widgets/note/note_editor.h"
#include "editor/block/image/image_block.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"

#include <QLabel>

namespace tavrio::test::doors {

namespace {

// The router's current page may be the share view itself or a wrapper around it, so both are
// tried. Null when there is no page or no such view in it, which lets callers poll it.
NoteShareView *shareView()
{
    QWidget *page = Routes::webRouter().currentPage();
    auto *view = qobject_cast<NoteShareView *>(page);
    return view ? view : page ? page->findChild<NoteShareView *>() : nullptr;
}

// Builds a step and presses nothing yet. The entries are copied into the step because it lives on
// in the static table after this call returns. With no entries it stops at the open menu; with 导出
// and 导出为 Markdown it goes on through the submenu.
std::function<QWidget *(AppDoorsTest &)> pressShareMore(QStringList entries = {})
{
    return [entries](AppDoorsTest &) {
        QPointer<QWidget> control = named(shareView(), QStringLiteral("更多"));
        click(control);
        if (!entries.isEmpty())
            choose(entries);
        return control.data();
    };
}

// The first picture in the note's block order, or null while the view, its editor or a picture is
// absent, so it can serve as a wait condition.
editor::ImageBlock *sharedPicture()
{
    NoteShareView *view = shareView();
    NoteEditor *editor = view ? view->controller()->richTextEditor() : nullptr;
    if (!editor)
        return nullptr;
    for (const auto &block : editor->controller().blockManager().blocks)
        if (editor::ImageBlock *image = block->asImage())
            return image;
    return nullptr;
}

} // namespace

// No single page serves every row: the picture row needs rich text, while the picture export is
// run on a map. Tests therefore pick rows through only().
const DoorTable &shareDoors()
{
    static const DoorTable doors{
        {"more",
         {QStringLiteral("app/view/desktop/note/note_share_view.cpp NoteShareView::buildShareContent › showNoteMenu")},
         pressShareMore()},
        {"export_markdown",
         {QStringLiteral("app/view/desktop/note/note_share_controller.cpp NoteShareController::exportAsMarkdown › "
                         "FileDialogService::saveFile")},
         pressShareMore({QStringLiteral("导出"), QStringLiteral("导出为 Markdown")})},
        {"picture",
         {QStringLiteral("app/view/desktop/note/note_share_view.cpp NoteShareView::bindContent › ImageViewer::openFrom")},
         [](AppDoorsTest &) -> QWidget * {
             // The shared note reads only: a tap on its picture shows the picture's tools, no frame.
             editor::EditSurface *surface = shareView()->surface();
             // The pointers here are used unchecked; the test that runs this row first waits until
             // the view, its surface and the picture are all there.
             editor::ImageBlock *image = sharedPicture();
             auto *c = dynamic_cast<editor::YsEditController *>(surface->controller());
             const QMarginsF pad = c->padding();
             // The picture's middle in surface coordinates: padding and float offset across,
             // padding less scroll plus the block's top down, then the picture's origin and half
             // its shown size. With padding 20 and 30, no float offset, scroll 10, top 100, origin
             // 0 and a 160 by 90 picture, that is (20 + 80, 120 + 45) = (100, 165).
             const QPointF centre = QPointF(pad.left() + c->viewport().floatOffsetX(),
                                            pad.top() - c->scrollOffset() + image->top)
                                    + image->imageOrigin() + QPointF(image->showWidth, image->showHeight) / 2;
             QWidget *window = surface->window();
             clickInWindow(window, surface->mapTo(window, centre.toPoint()));
             EXPECT_TRUE(waitUntil([&] {
                 // repaint() paints at once where update() would only queue it, so each poll asks
                 // for the button after a fresh paint.
                 surface->repaint();
                 return image->toolbarButtonRect(editor::ImageBlock::ToolbarButton::preview).has_value();
             })) << "a tap on the shared picture shows no tools";
             // Only the horizontal float offset is added to the button's rectangle, unlike the tap
             // point above, which also adds padding and takes off the scroll.
             if (const auto eye = image->toolbarButtonRect(editor::ImageBlock::ToolbarButton::preview))
                 clickInWindow(window, surface->mapTo(window, (eye->center() + QPointF(c->viewport().floatOffsetX(), 0))
                                                                  .toPoint()));
             // The press was on the note's text, which keeps the keys.
             return surface;
         }},
        {"export_picture",
         {QStringLiteral("app/view/desktop/note/note_share_controller.cpp NoteShareController::savePng › "
                         "FileDialogService::saveFile")},
         pressShareMore({QStringLiteral("导出"), QStringLiteral("导出为图片")})},
    };
    return doors;
}

namespace {

class ShareDoorsTest : public AppDoorsTest
{
protected:
    // The base set-up runs first, and the press used for closing from outside is replaced after
    // it.
    void SetUp() override
    {
        AppDoorsTest::SetUp();
        cloud.signIn();
        // The page has no status bar: a press outside lands on its title.
        outside = [] {
            // Looked up at the time of the press, so the share page must be open by then. Labels
            // with scaled contents are passed over, as are empty and hidden ones; the first that
            // remains is pressed near its left edge.
            for (QLabel *label : shareView()->findChildren<QLabel *>())
                if (label->isVisible() && !label->text().isEmpty() && !label->hasScaledContents())
                    return click(label, QPoint(4, label->height() / 2));
            ADD_FAILURE() << "no title to press";
        };
    }

    // A public share of a note made on the cloud.
    QString share(const QString &title, const QString &type, const QString &content)
    {
        cloud_client::ZoltNote note;
        note.title = title;
        note.noteType = type;
        note.noteContent = content;
        // The note is stored under its own uuid, and the share below points to it by that same
        // uuid.
        cloud.notes.insert(note.uuid.toString(), note);
        cloud_client::ZoltNoteShare made;
        made.id = cloud.nextId++;
        made.noteId = note.uuid;
        made.isPublic = true;
        cloud.shares.insert(made.uuid.toString(), made);
        // The share's uuid, not the note's, is what the route takes.
        return made.uuid.toString();
    }

    // Rows come out in table order, whatever the order of the ids: asking for "picture", "more"
    // gives more, then picture. An id that no row has adds nothing.
    DoorTable only(std::initializer_list<const char *> ids)
    {
        DoorTable picked;
        for (const Door &door : shareDoors())
            for (const char *id : ids)
                if (QString::fromLatin1(door.id) == QString::fromLatin1(id))
                    picked.push_back(door);
        return picked;
    }

    ShareCloud cloud;
};

// A shared note with a picture: its 更多, 导出为 Markdown's file dialog and
// the picture's viewer close every way, the keys back where they were.
TEST_F(ShareDoorsTest, ASharedNotesDoorsGiveTheKeysBack)
{
    // Stored before the note is written, because the note's content refers to the picture by the
    // id returned here.
    const QString image = storePicture(spaceId, QSize(160, 90), Qt::darkCyan);
    ASSERT_FALSE(image.isEmpty());
    const QString id = share(QStringLiteral("周报"), NoteTypes::kRichText,
                             doc({para(QStringLiteral("本周完成了分享页")), imageJson(image, QSize(160, 90))}));
    openApp(QStringLiteral("/note/share/") + id);
    // The view is checked before its surface is asked for, and the picture last: it is found only
    // once the note's content has become blocks.
    ASSERT_TRUE(waitUntil([] { return shareView() && shareView()->surface() && sharedPicture(); }));
    runDoors(only({"more", "export_markdown", "picture"}), {}, QStringLiteral("share"));
}

// A shared map's 导出为图片 asks where to save its picture.
TEST_F(ShareDoorsTest, ASharedMapsPictureExportGivesTheKeysBack)
{
    const QString id = share(QStringLiteral("导图"), NoteTypes::kMindMap, QString());
    openApp(QStringLiteral("/note/share/") + id);
    // A map is drawn on a canvas and not on the text surface, so that is what shows the page is
    // ready.
    ASSERT_TRUE(waitUntil([] { return shareView() && shareView()->canvas(); }));
    runDoors(only({"export_picture"}), {}, QStringLiteral("share"));
}

} // namespace
} // namespace tavrio::test::doors
