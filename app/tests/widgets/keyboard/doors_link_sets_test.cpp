/*
 * Opens the menus, dialogs and popups reached from a mind map's link set and checks where the
 * keyboard goes when they close. Each table row pairs an id and a source place with a function
 * that presses the control. LinkSetDoorsTest stores a set, its two links and a map before each
 * test; the test then opens the map, list, pane or quick note, picks rows with only() and gives
 * them to runDoors with a KeysPlace. The finders look up live widgets at each call, so a row works
 * only once its place is open.
 */
#include "app/route/app_router.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/search/link_card/zolt_link_card_controller.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/service/link/zolt_link_service_impl.h"
#include "app/tests/widgets/keyboard/app_doors_fixture.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_detail_page.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_mind_content_view.h"
#include "app/view/desktop/search/link_card/zolt_link_card.h"
#include "app/view/desktop/search/link_card/zolt_link_card_frame.h"
#include "app/view/desktop/search/link_set_detail/quick_create_note_controller.h"
#include "app/view/desktop/search/link_set_detail/quick_create_note_view.h"
#include "app/view/desktop/search/link_set_detail/zolt_link_set_detail_controller.h"
#include "app/view/desktop/search/link_set_detail/zolt_link_set_detail_view.h"
#include "app/view/desktop/search/link_set_list/zolt_link_set_card.h"
#include "app/view/desktop/search/link_set_list/zolt_link_set_view.h"
#include "app/view/desktop/note/small_note_edit_controller.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "editor/block/image/image_block.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/drag_resize_container.h"
#include "editor/widget/edit_surface.h"
#include "mindmap/widgets/mind_map_widget.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace tavrio::test::doors {

namespace {

// The keys typed after the doors spell the alphabet into a search, which these titles keep matching.
const QString kAlphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
// The map's node that holds the set, and one that holds none.
constexpr const char *kSetNode = "c0000000-0000-4000-8000-00000000000c";
constexpr const char *kPlainNode = "d0000000-0000-4000-8000-00000000000d";

// Null until the current page is a note page with a host. canvas(), map(), mapNode() and setPane()
// pass that null on, so they can be polled while the page still loads.
ZoltMindContentView *mapView()
{
    auto *page = qobject_cast<NoteDetailPage *>(Routes::webRouter().currentPage());
    return page && page->currentHost() ? page->currentHost()->mindView() : nullptr;
}

mindmap::MindMap *canvas()
{
    return mapView() ? mapView()->canvas() : nullptr;
}

mindmap::MindMapController *map()
{
    return mapView() ? mapView()->controller().mindMapController() : nullptr;
}

mindmap::MindNodePtr mapNode(const char *uuid)
{
    return map() ? map()->getNodeByUuid(QString::fromLatin1(uuid)) : nullptr;
}

// The dialog on top of the app's window.
DesktopDialogHost *topDialog()
{
    // The first visible dialog is kept unless a later one is the active window. With the set list
    // and its edit dialog both on screen, the active one wins whichever way Qt lists them.
    DesktopDialogHost *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
            if (!found || host->isActiveWindow())
                found = host;
    return found;
}

// Searches the top dialog only, so this is null while another dialog lies over the list.
ZoltLinkSetView *setList()
{
    DesktopDialogHost *host = topDialog();
    return host ? host->findChild<ZoltLinkSetView *>() : nullptr;
}

ZoltLinkSetDetailView *setPane()
{
    return mapView() ? mapView()->linkSetDetailView() : nullptr;
}

QuickCreateNoteView *quickNote()
{
    DesktopDialogHost *host = topDialog();
    return host ? host->findChild<QuickCreateNoteView *>() : nullptr;
}

// The pane's card of the link of `type`, once shown.
ZoltLinkCard *linkCard(const QString &type)
{
    // Null after a timeout, as the result of the wait itself is dropped. A card counts only once
    // it has its frame, because linkCardMenu takes the menu button from that frame without a
    // further check.
    ZoltLinkCard *found = nullptr;
    waitUntil([&] {
        // Cleared at each poll, so a card seen earlier and since removed is not returned.
        found = nullptr;
        if (ZoltLinkSetDetailView *pane = setPane())
            for (ZoltLinkCard *card : pane->cards())
                if (card->controller()->type() == type && card->isVisible() && card->findChild<ZoltLinkCardFrame *>())
                    found = card;
        return found != nullptr;
    });
    return found;
}

// Needs an open map, since map() and canvas() are used unchecked. It serves both as the last entry
// of the set_list row and as a direct step in the set list test.
void selectPlainNode(AppDoorsTest &)
{
    map()->selectState().selectNodes = {};
    map()->selectState().setSelectNode(mapNode(kPlainNode));
    canvas()->update();
}

// Takes a function for the parent, not a widget: the table is built once, while the pane or dialog
// is made anew in each test. The lookup therefore happens at the press.
std::function<QWidget *(AppDoorsTest &)> pressInLinkPage(std::function<QWidget *()> in, const QString &name,
                                                 QStringList entries = {})
{
    return [in, name, entries](AppDoorsTest &) {
        // The press may destroy the control, in which case the guard yields null instead of a
        // dangling pointer.
        QPointer<QWidget> control = named(in(), name);
        click(control);
        if (!entries.isEmpty())
            choose(entries);
        return control.data();
    };
}

// With no entries the press leaves the card's menu open, which is the set_menu door. With kEdit it
// goes on through the menu to the edit dialog, which is the set_edit door.
std::function<QWidget *(AppDoorsTest &)> setCardMenu(QStringList entries = {})
{
    return [entries](AppDoorsTest &) {
        QPointer<QWidget> more;
        // The list is looked up again at each poll, since its cards may come after the dialog
        // shows. SetUp creates a single set, so the first card is the one wanted.
        waitUntil([&] {
            ZoltLinkSetView *list = setList();
            more = list && !list->cards().isEmpty() ? list->cards().first()->menuButton() : nullptr;
            return more && more->isVisible();
        });
        click(more);
        if (!entries.isEmpty())
            choose(entries);
        return more.data();
    };
}

std::function<QWidget *(AppDoorsTest &)> linkCardMenu(const QString &type)
{
    return [type](AppDoorsTest &) {
        ZoltLinkCard *card = linkCard(type);
        QPointer<QWidget> more = card ? card->findChild<ZoltLinkCardFrame *>()->menuButton() : nullptr;
        click(more);
        return more.data();
    };
}

QWidget *tapTheNoteLink(AppDoorsTest &)
{
    QPointer<ZoltLinkCard> card = linkCard(ZoltLinkSetDetailController::kNote);
    click(card, QPoint(40, 20));
    return card.data();
}

// The picture of the quick note's body, pressed to show its tools, then its eye.
QWidget *previewTheQuickPicture(AppDoorsTest &)
{
    // Works only after a picture has been put into the quick note's body; without one the first
    // wait fails and the function returns early.
    QuickCreateNoteView *view = quickNote();
    editor::EditSurface *surface = view ? view->surface() : nullptr;
    editor::YsEditController *editor = view ? view->controller().small().editController() : nullptr;
    editor::ImageBlock *image = nullptr;
    // The block can be in the editor's model before the surface has a visible frame for it, so
    // both are awaited. If there are several pictures, the last one is taken.
    EXPECT_TRUE(waitUntil([&] {
        if (!editor)
            return false;
        for (const auto &block : editor->blockManager().blocks)
            if (block->asImage())
                image = block->asImage();
        surface->repaint();
        return image && surface->imageFrame(*image) && surface->imageFrame(*image)->isVisible();
    }));
    if (!image)
        return nullptr;
    QWidget *window = surface->window();
    editor::DragResizeContainer *frame = surface->imageFrame(*image);
    // Sent to the native window in window coordinates, so Qt itself finds the widget under the
    // point, as it does for a real press.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, frame->mapTo(window, frame->rect().center()));
    using Tool = editor::ImageBlock::ToolbarButton;
    EXPECT_TRUE(waitUntil([&] {
        surface->repaint();
        return image->toolbarButtonRect(Tool::preview).has_value();
    }));
    // The button's rectangle lacks the viewport's horizontal float offset, so it is added before
    // mapping to the window. A centre of (300, 40) with an offset of 24 gives (324, 40) on the
    // surface; y stays as it is.
    const QPointF at = image->toolbarButtonRect(Tool::preview)->center() + QPointF(editor->viewport().floatOffsetX(), 0);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, surface->mapTo(window, at.toPoint()));
    // The eye is an area of the surface, not a widget of its own, so there is no control to
    // return.
    return nullptr;
}

const QString kDetail = QStringLiteral("app/view/desktop/search/link_set_detail/");

// The map's keys as the canvas receives them: it has no caret, the keyboard is its own.
class KeyLog final : public QObject
{
public:
    QString typed;

protected:
    // Counts single letters only: "a" is added, while Space, Escape and a bare Shift are not.
    // Returning false lets the canvas still handle the key.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            if (const QString text = static_cast<QKeyEvent *>(event)->text(); text.size() == 1 && text.at(0).isLetter())
                typed += text;
        return false;
    }
};

} // namespace

const DoorTable &linkSetDoors()
{
    // Built at the first call and then shared by the tests. The rows hold strings and functions
    // but no widgets, so they stay usable after a window is gone.
    static const DoorTable doors{
        {"set_list",
         {QStringLiteral(
             "app/view/desktop/search/link_set_list/zolt_link_set_view.cpp ZoltLinkSetView::show › showDesktopDialog")},
         pressInLinkPage([] { return static_cast<QWidget *>(mapView()); }, QStringLiteral("插入澜序链")),
         {},
         selectPlainNode},
        {"set_menu",
         {QStringLiteral(
             "app/view/desktop/search/link_set_list/zolt_link_set_card.cpp ZoltLinkSetCard::openMenu › showDropMenu")},
         setCardMenu()},
        {"set_edit",
         {QStringLiteral("app/view/desktop/search/link_set_list/create_edit_zolt_link_set_dialog.cpp "
                         "CreateEditZoltLinkSetDialog::show › showDesktopDialog")},
         setCardMenu({ZoltLinkSetCard::kEdit})},
        {"link_menu",
         {QStringLiteral(
             "app/view/desktop/search/link_card/zolt_link_card_frame.cpp ZoltLinkCardFrame::showMenu › showDropMenu")},
         linkCardMenu(ZoltLinkSetDetailController::kTask)},
        {"link_note",
         {QStringLiteral(
             "app/view/desktop/search/link_card/link_note_popup.cpp showLinkNotePopup › showCustomDropMenu")},
         tapTheNoteLink},
        {"create_note",
         {kDetail + QStringLiteral("quick_create_note_view.cpp QuickCreateNoteView::show › showDesktopDialog")},
         pressInLinkPage([] { return static_cast<QWidget *>(setPane()); }, ZoltLinkSetDetailView::kCreateNote)},
        {"create_task",
         {kDetail
          + QStringLiteral("zolt_link_set_detail_view.cpp ZoltLinkSetDetailView::showQuickCreateTask › showDesktopDialog")},
         pressInLinkPage([] { return static_cast<QWidget *>(setPane()); }, ZoltLinkSetDetailView::kCreateTask)},
        {"quick_note_picture_file",
         {QStringLiteral("app/view/desktop/note/small_note_edit_controller.cpp SmallNoteEditController::insertImage › "
                         "FileDialogService::openFile")},
         pressInLinkPage([] { return static_cast<QWidget *>(quickNote()); }, QuickCreateNoteView::kImage)},
        {"quick_note_picture_preview",
         {kDetail + QStringLiteral("quick_create_note_view.cpp QuickCreateNoteView::rebuild › ImageViewer::openFrom")},
         previewTheQuickPicture,
         {},
         {},
         true},
    };
    return doors;
}

namespace {

class LinkSetDoorsTest : public AppDoorsTest
{
protected:
    void SetUp() override
    {
        AppDoorsTest::SetUp();
        auto &links = ZoltLinkServiceImpl::getInstance(spaceId);
        cloud_client::ZoltLinkSet set;
        set.title = kAlphabet;
        // The set has to be stored first, because both links and the map's JSON below refer to it
        // by this uuid.
        setUuid = base::test::wait(links.createLinkSet(set))->uuid.toString();
        const QString noteId = makeNote(kAlphabet, doc({para(QStringLiteral("所链正文"))})).uuid.toString();
        const QString taskId = addTask(kAlphabet);
        for (const auto &[type, target] : {std::pair{ZoltLinkSetDetailController::kNote, noteId},
                                           std::pair{ZoltLinkSetDetailController::kTask, taskId}}) {
            cloud_client::ZoltLink link;
            link.linkSetId = setUuid;
            link.type = type;
            link.targetUuid = target;
            link.title = kAlphabet;
            base::test::wait(links.createLink(link));
        }
        cloud_client::ZoltNote note;
        note.title = QStringLiteral("读书计划");
        note.noteType = NoteTypes::kMindMap;
        // The root has two children: %1 is the node that carries the set %2, and %3 is the plain
        // one. The three values go into a single arg() call, in that order.
        note.noteContent = QStringLiteral(R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"读书计划"},)"
                                          R"({"uuid":"%1","parentId":"r","content":"书单","zoltLink":"%2"},)"
                                          R"({"uuid":"%3","parentId":"r","content":"笔记"}]})")
                               .arg(QString::fromLatin1(kSetNode), setUuid, QString::fromLatin1(kPlainNode));
        mapId = base::test::wait(NoteServiceImpl::getInstance(spaceId).createNote(note))->uuid.toString();
    }

    void openMap()
    {
        openApp(QStringLiteral("/note/detail/") + mapId);
        // The canvas can show before the nodes are loaded, so the set's node is awaited too. Focus
        // has its own wait, so that a failure there reports where the keyboard is.
        ASSERT_TRUE(waitUntil([] { return canvas() && canvas()->isVisible() && mapNode(kSetNode); }));
        ASSERT_TRUE(waitUntil([] { return canvas()->hasFocus(); })) << keyboardPlace();
    }

    // The set's pane beside the map, opened by a press on its node.
    void openPane()
    {
        openMap();
        // A failed ASSERT leaves openMap() only, not its caller. Without this check the lines
        // below would use a null canvas or node.
        if (HasFatalFailure())
            return;
        const auto node = mapNode(kSetNode);
        // The box depends on the canvas size, scroll position and scale, so it is worked out right
        // before the press.
        const QRectF box =
            node->getStackRect(canvas()->size(), canvas()->xAxis().pixels(), canvas()->yAxis().pixels(), map()->scale);
        click(canvas(), box.center().toPoint());
        // Once it has slid open into the window: where it stands now is where a press lands.
        QRect was;
        // Each poll stores the new place and compares it with the last, so two equal polls in a
        // row mean the pane has stopped. With left edges of 900, 700, 640 and 640 the wait ends at
        // the fourth, provided the pane lies wholly inside the window.
        ASSERT_TRUE(waitUntil([&] {
            if (!setPane() || !setPane()->isVisible())
                return false;
            const QRect now(setPane()->mapTo(setPane()->window(), QPoint()), setPane()->size());
            return std::exchange(was, now) == now && setPane()->window()->rect().contains(now);
        }));
        // The links may arrive after the pane itself, so wait for one card before any door is
        // tried.
        ASSERT_TRUE(linkCard(ZoltLinkSetDetailController::kNote));
    }

    // Rows come out in the table's order, not in that of the ids. Ids are compared as text, and
    // one that matches no row adds nothing.
    DoorTable only(std::initializer_list<const char *> ids)
    {
        DoorTable picked;
        for (const Door &door : linkSetDoors())
            for (const char *id : ids)
                if (QString::fromLatin1(door.id) == QString::fromLatin1(id))
                    picked.push_back(door);
        return picked;
    }

    QString setUuid;
    QString mapId;
};

// A search field as the place of the keys: they go in empty, and each typed after a close joins them.
KeysPlace searchKeys(QLineEdit *field)
{
    // The functions returned below outlive this call, and the dialog may take the field with it,
    // so they hold a guard and not the bare pointer.
    QPointer<QLineEdit> guard(field);
    click(field);
    // EXPECT, because an ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(waitUntil([&] { return guard && guard->hasFocus(); })) << keyboardPlace();
    return {[guard] { return guard.data(); }, [guard] { return guard ? guard->text() : QString(); }, QString(),
            QString(), [guard](const QString &typed) {
        // A click sets the caret where it lands, perhaps amid the letters, so the caret is then
        // moved behind them. After "abc" it stands at 3, and a typed "d" gives "abcd".
        click(guard);
        if (guard)
            guard->setCursorPosition(int(typed.size()));
            }};
}

// The map's 插入澜序链 opens the list of sets, which, closed any way, gives
// the keys back to the canvas.
TEST_F(LinkSetDoorsTest, TheMapsSetListGivesTheKeysBackToTheCanvas)
{
    openMap();
    // Has to live until runDoors returns, as the KeysPlace reads it by reference. Qt drops the
    // event filter when the log is destroyed.
    KeyLog log;
    canvas()->installEventFilter(&log);
    QPointer<mindmap::MindMap> shown(canvas());
    const KeysPlace keys{[shown] { return static_cast<QWidget *>(shown.data()); }, [&log] { return log.typed; },
                         QString(), QString(),
                         [shown](const QString &) {
        // A point near the bottom left corner, away from the nodes: (12, 588) on a canvas 600
        // high.
        if (shown)
            click(shown, QPoint(12, shown->height() - 12));
                         }};
    runDoors(only({"set_list"}), keys, QStringLiteral("link_sets"));
}

// In the list of sets, the keys in its search: a set's ⋮ and its 编辑.
TEST_F(LinkSetDoorsTest, TheSetListsDoorsGiveTheKeysBackToItsSearch)
{
    openMap();
    // Here the list is opened outside runDoors, so the selection that the set_list row makes for
    // itself is made by hand.
    selectPlainNode(*this);
    click(named(mapView(), QStringLiteral("插入澜序链")));
    // An active window is not enough: the doors of this test hang on a set's card, so one has to
    // be there.
    ASSERT_TRUE(waitUntil([] { return setList() && setList()->window()->isActiveWindow() && !setList()->cards().isEmpty(); }));
    auto *search = qobject_cast<QLineEdit *>(named(setList(), ZoltLinkSetView::kSearchHint));
    ASSERT_TRUE(search);
    runDoors(only({"set_menu", "set_edit"}), searchKeys(search), QStringLiteral("link_sets"));
}

// The set's pane beside the map, the keys in its search: a link's ⋮, a
// note link's popup, 创建笔记 and 创建任务.
TEST_F(LinkSetDoorsTest, TheSetPanesDoorsGiveTheKeysBackToItsSearch)
{
    openPane();
    auto *search = qobject_cast<QLineEdit *>(named(setPane(), ZoltLinkSetDetailView::kSearchHint));
    ASSERT_TRUE(search);
    runDoors(only({"link_menu", "link_note", "create_note", "create_task"}), searchKeys(search),
             QStringLiteral("link_sets"));
}

// 快速创建笔记, the keys in its body: 插入图片's file dialog, and the preview
// of the picture it took.
TEST_F(LinkSetDoorsTest, TheQuickNotesDoorsGiveTheKeysBackToItsBody)
{
    openPane();
    click(named(setPane(), ZoltLinkSetDetailView::kCreateNote));
    ASSERT_TRUE(waitUntil([] { return quickNote() && quickNote()->surface() && quickNote()->surface()->isVisible(); }));
    // Both look the note up again at each call and give null once it is closed, so the same pair
    // serves the two runs below.
    auto surface = [] { return quickNote() ? quickNote()->surface() : nullptr; };
    auto editor = [] { return quickNote() ? quickNote()->controller().small().editController() : nullptr; };
    const KeysPlace keys = editorKeys(surface, editor);
    ASSERT_TRUE(keys.widget);
    // Runs before any picture is in the body; the preview door has to wait until one has been
    // chosen.
    runDoors(only({"quick_note_picture_file"}), keys, QStringLiteral("link_sets"));
    // A picture chosen in that dialog, for its preview.
    const QString picture = QDir(qEnvironmentVariable("TAVRIO_HOME")).filePath(QStringLiteral("quick.png"));
    // Written to disk as a real file, since the dialog below has to open it by its path.
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picture));
    click(named(quickNote(), QuickCreateNoteView::kImage));
    QFileDialog *files = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                files = d;
        return files != nullptr;
    }));
    // This is the object name of the name field in Qt's own file dialog; a native dialog would
    // offer no such child. The full path typed there makes the dialog's current folder irrelevant.
    auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    name->setText(picture);
    click(files->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open));
    // The picture has changed the body, so the place of the keys is taken anew instead of reusing
    // the one from before.
    const KeysPlace afterPicture = editorKeys(surface, editor);
    ASSERT_TRUE(afterPicture.widget);
    runDoors(only({"quick_note_picture_preview"}), afterPicture, QStringLiteral("link_sets"));
}

} // namespace
} // namespace tavrio::test::doors
