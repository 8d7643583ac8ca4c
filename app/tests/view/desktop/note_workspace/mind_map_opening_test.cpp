/*
 * Checks where a stored mind map is placed when its page opens, using a map that does not fit if
 * it simply starts from the middle. The test writes a picture into the space's asset folder,
 * stores a note whose branch refers to it, and opens the note twice, with restart() rebuilding the
 * router and window in between. Node boxes are worked out in canvas coordinates, while the canvas,
 * toolbar and buttons are compared in window coordinates.
 */
#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/tests/view/desktop/note_workspace/note_workspace_fixture.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_mind_content_view.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "mindmap/widgets/mind_map_widget.h"

namespace tavrio::test {
namespace {

using base::test::wait;

// openMap() and restart() share the window and router of the base fixture, so view, canvas and
// node pointers from before a restart must not be used after it.
class MindMapOpeningTest : public NoteWorkspaceTest
{
protected:
    // The map page as the window shows it once the map is on the canvas.
    ZoltMindContentView *openMap(const QString &id)
    {
        go(QStringLiteral("/note/detail/") + id);
        ZoltMindContentView *view = nullptr;
        // The host and view are looked up again on each poll, as they may not exist yet when the
        // route changes. No running steps means the page has finished loading.
        waitUntil([&] {
            auto *host = page() ? page()->currentHost() : nullptr;
            view = host ? host->mindView() : nullptr;
            return view && view->canvas() && view->canvas()->isVisible() && page()->controller().runningSteps() == 0;
        });
        return view && view->canvas() ? view : nullptr;
    }
    // Leaves the page and builds the router and window again, as a new run of the app.
    void restart()
    {
        // The page is left first, while its router and window still exist. The history service
        // lets go of the router before the router is reset, and is given the new one before the
        // new window takes over its view.
        Routes::webRouter().goTo(QStringLiteral("/task"));
        GlobalRouteHistoryService::instance().setNavigator(nullptr);
        window.reset();
        Routes::resetForTesting();
        GlobalRouteHistoryService::resetForTesting();
        Routes::webRouter().setSpaceProvider([this] { return spaceId; });
        GlobalRouteHistoryService::instance().initializeWithRoute(QStringLiteral("/note"));
        GlobalRouteHistoryService::instance().setNavigator(&Routes::webRouter());
        window = std::make_unique<QWidget>();
        Routes::webRouter().view()->setParent(window.get());
        window->resize(1100, 720);
        Routes::webRouter().view()->setGeometry(0, 0, 1100, 720);
    }
    // Widgets with different parents can be compared only in a shared coordinate system, here that
    // of their window.
    static QRect inWindow(QWidget *w) { return QRect(w->mapTo(w->window(), QPoint()), w->size()); }
};

// A picture branch beside a wide root, on a map page narrower than the map from the
// middle out: when the stored map opens (again after a restart) the picture is in
// view with the root, and the canvas starts below the bar, clear of its icons.
TEST_F(MindMapOpeningTest, APictureBranchIsInViewWhenTheMapOpensAndTheBarStaysClear)
{
    const QString rootDir = wait(ZoltWebAssetsFileManager(spaceId).getRootDir());
    // The note stores just this id as its image; the file lies in the folder of that name under
    // "assets".
    const QString assetId = QStringLiteral("3c2b1a0f-opening-picture");
    ASSERT_TRUE(QDir().mkpath(rootDir + QStringLiteral("/assets/") + assetId));
    QImage picture(300, 200, QImage::Format_ARGB32);
    picture.fill(QColor(0x1D, 0x9E, 0x48));
    ASSERT_TRUE(picture.save(rootDir + QStringLiteral("/assets/") + assetId + QStringLiteral("/photo.png")));
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("夏天的旅行");
    note.noteType = NoteTypes::kMindMap;
    note.noteContent = QStringLiteral(R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"二〇二五年夏天的旅行",)"
                                      R"("expand":true},{"uuid":"p","parentId":"r","content":"","image":"%1",)"
                                      R"("imageWidth":300,"imageHeight":200,"imageShowWidth":300.0,)"
                                      R"("imageShowHeight":200.0}]})")
                           .arg(assetId);
    const QString id = wait(NoteServiceImpl::getInstance(spaceId).createNote(note))->uuid.toString();

    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "after a restart" : "first open");
        if (restarted)
            restart();
        ZoltMindContentView *view = openMap(id);
        ASSERT_TRUE(view);
        mindmap::MindMap *canvas = view->canvas();
        auto *map = view->controller().mindMapController();
        // Axis offsets and scale are read on each call, so the wait below follows the map while it
        // is still moving.
        const auto boxOf = [&](const mindmap::MindNodePtr &node) {
            return node->getStackRect(canvas->size(), canvas->xAxis().pixels(), canvas->yAxis().pixels(), map->scale);
        };
        const auto root = map->root();
        ASSERT_EQ(root->children.size(), 1u);
        const auto pictureNode = root->children.front();
        // Guards the setup: if the map fitted anyway, the test would prove nothing. With a root of
        // 200, a gap of 50 and a picture of 300 on a canvas 800 wide, 550 is more than the 400
        // right of the middle.
        EXPECT_GT(root->size.width() + 50 + pictureNode->size.width(), canvas->width() / 2.0)
            << "the map reaches past the right edge from the middle";
        const QRectF inside = QRectF(canvas->rect());
        // Both boxes must be inside at the same moment; moving the picture in by pushing the root
        // out does not count.
        ASSERT_TRUE(waitUntil([&] { return inside.contains(boxOf(pictureNode)) && inside.contains(boxOf(root)); }))
            << "picture at " << boxOf(pictureNode).x() << " of " << canvas->width();

        const QRect canvasArea = inWindow(canvas);
        // QRect::bottom() is top + height - 1: a bar at 0 with height 48 gives 47, and a canvas
        // right below it starts at 48.
        EXPECT_GE(canvasArea.top(), inWindow(view->toolbar()).bottom());
        for (DesktopIconButton *button : view->toolButtons())
            EXPECT_FALSE(canvasArea.intersects(inWindow(button))) << button->toolTip().toStdString();
        savePicture(*window,
                    restarted ? QStringLiteral("mind-map-opened-after-restart") : QStringLiteral("mind-map-opened"));
    }
}

} // namespace
} // namespace tavrio::test
