/*
 * Exercises the tool bars and menus of mind-map nodes by putting a real canvas over a small map
 * and sending it mouse events. Most tests take the same path: select or tap a node, read the bar's
 * rectangle, split it into button rectangles, press the centre of one, then inspect the tree, the
 * open menu or the calls recorded by a fake host. Positions are in canvas coordinates, so they
 * have to be read after the scroll jump and not before it. Deferred work is stepped by hand
 * through the fixture's scheduler, which makes the state after a press predictable.
 */
#include "canvas_fixture.h"

#include "mindmap/widgets/node_tool_bar.h"
#include "ui_kit/popup/press_through_qt_popups.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <QImage>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace mindmap::test {
namespace {

// Keeps the menu's own order, so comparing the result with a list also checks the order of the
// entries.
QStringList menuTexts(QMenu *menu)
{
    QStringList out;
    for (auto *a : menu->actions())
        out << a->text();
    return out;
}

TEST(NodeToolBar, ButtonsAndMenuFollowTheNodeKind)
{
    CanvasFixture f(smallMap());
    auto b = f.node("B");
    using T = ToolButton;
    EXPECT_EQ(toolButtonsFor(*b), std::vector<T>({T::Edit, T::AddChild, T::AddNext, T::More}));
    QMenu *text = buildToolMenu(*f.controller, b, f.canvas.get());
    EXPECT_EQ(menuTexts(text), QStringList({"复制", "粘贴", "展开/折叠", "删除"}));
    // Setting the image on the same node is enough to change its kind: Edit gives way to Info, and
    // three image entries come in front of the shared ones in the menu.
    b->info->image = QStringLiteral("asset-1");
    EXPECT_EQ(toolButtonsFor(*b), std::vector<T>({T::AddChild, T::AddNext, T::Info, T::More}));
    QMenu *image = buildToolMenu(*f.controller, b, f.canvas.get());
    EXPECT_EQ(menuTexts(image), QStringList({"复制图片", "调整图片大小", "打开文件", "粘贴", "展开/折叠", "删除"}));
}

TEST(NodeToolBar, ButtonsOnTheCanvasRunCommands)
{
    struct Case
    {
        ToolButton button;
        // Child counts expected after the press. The Edit and More rows show the starting state, 1
        // child under A and 2 under R; AddChild raises the first to 2 and AddNext the second to 3,
        // because the new node becomes a sibling of A.
        int aKids;
        int rootKids;
        bool menu;
    } cases[] = {{ToolButton::AddChild, 2, 2, false},
                 {ToolButton::AddNext, 1, 3, false},
                 {ToolButton::Edit, 1, 2, false},
                 {ToolButton::More, 1, 2, true}};
    for (const auto &c : cases) {
        // Each row gets its own map, since a press that adds a node would shift the counts of the
        // next row.
        CanvasFixture f(smallMap());
        // The view moves before assemble() is called, so the rectangles below match where the
        // buttons are when the press arrives.
        f.canvas->xAxis().jumpTo(f.canvas->xAxis().pixels() + 200);
        f.controller->selectState().setSelectNode(f.node("A"));
        const auto bars = f.canvas->assemble().toolBars;
        ASSERT_EQ(bars.size(), 1u);
        // Stays at (0, 0) when no place carries the wanted button, and the press would then land
        // in the canvas corner.
        QPointF at;
        for (const auto &p : toolButtonPlaces(*bars[0].node, bars[0].rect))
            if (p.button == c.button)
                at = p.rect.center();
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(f.canvas.get(), &press);
        // Runs what the press put off to the next frame before the results are read.
        f.scheduler.runFrames();
        EXPECT_EQ(int(f.node("A")->children.size()), c.aKids) << int(c.button);
        EXPECT_EQ(int(f.node("R")->children.size()), c.rootKids) << int(c.button);
        EXPECT_EQ(bool(f.canvas->toolMenu()), c.menu) << int(c.button);
        if (c.button == ToolButton::Edit)
            EXPECT_TRUE(f.node("A")->isEditing);
        if (c.button == ToolButton::More)
            EXPECT_TRUE(f.save(QStringLiteral("mindmap_canvas_tool_bar")));
    }
}

// The node's ⋮ menu is one of Qt's popups: a press on the canvas while it is
// open closes it and still reaches the canvas, as the app has it.
TEST(NodeToolBar, APressBesideTheOpenMenuReachesTheCanvas)
{
    // Declared first, so it is in place before the menu opens and is destroyed after the canvas.
    ui_kit::PressThroughQtPopups pressThrough;
    CanvasFixture f(smallMap());
    // The clicks below go through the native window, which has to be on screen to take them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.canvas.get()));
    f.canvas->xAxis().jumpTo(f.canvas->xAxis().pixels() + 200);
    f.controller->selectState().setSelectNode(f.node("A"));
    const auto bars = f.canvas->assemble().toolBars;
    ASSERT_EQ(bars.size(), 1u);
    QPoint more, addChild;
    for (const auto &p : toolButtonPlaces(*bars[0].node, bars[0].rect)) {
        if (p.button == ToolButton::More)
            more = p.rect.center().toPoint();
        if (p.button == ToolButton::AddChild)
            addChild = p.rect.center().toPoint();
    }
    // Clicking the QWindow sends the event through Qt's own popup handling. QTest's widget
    // overload would hand it straight to the canvas and pass that handling by.
    QWindow *window = f.canvas->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, more);
    ASSERT_TRUE(f.canvas->toolMenu());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.canvas->toolMenu()));
    // One click has to do two things: close the menu, and press AddChild on the canvas below,
    // which takes A from 1 child to 2.
    QTest::mouseClick(window, Qt::LeftButton, {}, addChild);
    f.scheduler.runFrames();
    EXPECT_FALSE(QApplication::activePopupWidget());
    EXPECT_EQ(int(f.node("A")->children.size()), 2);
}

// The node gets a blue 160 × 80 picture its host reads, and the map its layout.
void givePicture(CanvasFixture &f, const char *uuid)
{
    // The asset name is ignored, so whatever image is asked for comes back as the same picture,
    // with no file needed.
    f.controller->options.readImage = [](const QString &) {
        QImage picture(160, 80, QImage::Format_ARGB32);
        picture.fill(QColor(0x4a, 0x90, 0xd9));
        return picture;
    };
    f.node(uuid)->setImage(QStringLiteral("asset-2"), 160, 80, 2);
    f.controller->layout();
}

// A tapped image node shows one tool bar: its own holds ⓘ and ⋮ already, so
// the page's ask for the image tool bar draws none beside it, before or after
// its ⋮ menu.
TEST(NodeToolBar, ATappedImageNodeShowsOneToolBar)
{
    CanvasFixture f(smallMap());
    givePicture(f, "B");
    f.canvas->xAxis().jumpTo(f.canvas->xAxis().pixels() + 200);
    // Read after the layout and the scroll, both of which can move the box.
    const QRectF box = f.boxOf("B");
    // A tap is a press with the left button held followed by a release with no button held, which
    // is how Qt reports the two.
    QMouseEvent press(QEvent::MouseButtonPress, box.center(), box.center(), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(f.canvas.get(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, box.center(), box.center(), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(f.canvas.get(), &release);
    ASSERT_EQ(f.selected(), QStringLiteral("B"));
    // What the note page does on the tap of an image node.
    f.canvas->showImageToolBar(f.node("B"));
    EXPECT_FALSE(f.canvas->imageToolBarRect());
    ASSERT_EQ(f.canvas->assemble().toolBars.size(), 1u);
    EXPECT_TRUE(f.save(QStringLiteral("mindmap_image_node_one_tool_bar_before_menu")));

    // Runs the button without going through a position on the canvas.
    ASSERT_TRUE(f.canvas->pressToolButton(ToolButton::More));
    ASSERT_TRUE(f.canvas->toolMenu());
    f.canvas->toolMenu()->close();
    // Lets work queued by closing the menu run first, so a second bar that came back with it would
    // be seen by the checks below.
    f.scheduler.runFrames();
    EXPECT_FALSE(f.canvas->imageToolBarRect());
    EXPECT_EQ(f.canvas->assemble().toolBars.size(), 1u);
    EXPECT_TRUE(f.save(QStringLiteral("mindmap_image_node_one_tool_bar_after_menu")));
}

} // namespace
} // namespace mindmap::test

namespace mindmap::test {
namespace {

// Writes down each request as a verb and the node's uuid in the order of arrival, so one list
// comparison checks the kind, the target, the order and the number of calls.
struct FakeHost final : MindDocHost
{
    QStringList calls;
    void copyImage(const MindNodePtr &n) override { calls << "copy " + n->uuid(); }
    void openFile(const MindNodePtr &n) override { calls << "open " + n->uuid(); }
    void showImageInfo(const MindNodePtr &n) override { calls << "info " + n->uuid(); }
};

// Sends no release, so the tests using it rely on the bar's buttons acting on the press itself.
void press(QWidget *w, QPointF at)
{
    QMouseEvent e(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w, &e);
}

// Finds an entry by its visible text and gives the first match, or null when there is none; a
// caller that isn't sure of the entry has to check before triggering it.
QAction *action(QMenu *menu, const QString &text)
{
    for (auto *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

TEST(NodeToolBar, ImageFileEntriesGoToThePageHost)
{
    // Without a host the fake is never attached and its list stays empty. That round checks that
    // the two entries are disabled, and that pressing Info and triggering the entries gets through
    // with nobody to answer.
    for (bool withHost : {false, true}) {
        CanvasFixture f(smallMap());
        FakeHost host;
        if (withHost)
            f.canvas->docHost = &host;
        f.node("A")->info->image = QStringLiteral("asset-1");
        f.canvas->xAxis().jumpTo(f.canvas->xAxis().pixels() + 200);
        f.controller->selectState().setSelectNode(f.node("A"));
        const auto bars = f.canvas->assemble().toolBars;
        ASSERT_EQ(bars.size(), 1u);
        // Info stands before More in the bar, so a single pass presses Info first and leaves the
        // menu open afterwards. That order is why "info A" heads the expected calls.
        for (const auto &p : toolButtonPlaces(*bars[0].node, bars[0].rect))
            if (p.button == ToolButton::Info || p.button == ToolButton::More)
                press(f.canvas.get(), p.rect.center());
        ASSERT_TRUE(f.canvas->toolMenu());
        for (const char *entry : {"复制图片", "打开文件"}) {
            QAction *a = action(f.canvas->toolMenu(), QString::fromUtf8(entry));
            ASSERT_TRUE(a);
            EXPECT_EQ(a->isEnabled(), withHost);
            a->trigger();
        }
        EXPECT_EQ(host.calls, withHost ? QStringList({"info A", "copy A", "open A"}) : QStringList()) << withHost;
    }
}

TEST(NodeToolBar, ImageToolBarStandsOnTheNodesTopRightAndReachesTheHost)
{
    CanvasFixture f(smallMap());
    FakeHost host;
    f.canvas->docHost = &host;
    givePicture(f, "B");
    f.canvas->xAxis().jumpTo(f.canvas->xAxis().pixels() + 200);
    f.canvas->showImageToolBar(f.node("B"));
    const QRectF box = f.boxOf("B");
    const QRectF card = imageToolBarCard(box);
    // The card sits on top of the box, outside it: their right edges line up and the card's bottom
    // edge is the box's top edge.
    EXPECT_EQ(card.right(), box.right());
    EXPECT_EQ(card.bottom(), box.top());
    EXPECT_EQ(card.height(), 32);
    const auto places = imageToolButtonPlaces(box);
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].button, ToolButton::Info);
    EXPECT_EQ(places[1].button, ToolButton::More);
    // The first button is inset 8 pixels from the card's left edge.
    EXPECT_EQ(places[0].rect.left() - card.left(), 8);

    for (const char *theme : {"light", "dark"}) {
        // The light round keeps the canvas's palette as it is; the dark round replaces three
        // colour roles in a copy of it.
        QPalette pal = f.canvas->palette();
        if (QByteArray(theme) == "dark") {
            pal.setColor(QPalette::Window, QColor(0x1e, 0x1f, 0x22));
            pal.setColor(QPalette::Base, QColor(0x2b, 0x2d, 0x31));
            pal.setColor(QPalette::Highlight, QColor(0x9f, 0xc2, 0xff));
        }
        f.canvas->setPalette(pal);
        EXPECT_TRUE(f.save(QStringLiteral("mindmap_image_tool_bar_%1").arg(theme)));
    }

    // Uses the places worked out before the theme loop, as a change of palette leaves the geometry
    // alone.
    press(f.canvas.get(), places[0].rect.center());
    press(f.canvas.get(), places[1].rect.center());
    ASSERT_TRUE(f.canvas->imageToolMenu());
    EXPECT_EQ(menuTexts(f.canvas->imageToolMenu()), QStringList({"复制图片", "打开文件"}));
    action(f.canvas->imageToolMenu(), QStringLiteral("打开文件"))->trigger();
    EXPECT_EQ(host.calls, QStringList({"info B", "open B"}));
    EXPECT_EQ(f.selected(), QString()) << "the bar's presses do not reach the canvas";

    f.canvas->hideImageToolBar();
    // The same spot that reached the host a moment ago must now add nothing, so the count stays at
    // the two calls made above.
    press(f.canvas.get(), places[0].rect.center());
    EXPECT_EQ(host.calls.size(), 2);
}

} // namespace
} // namespace mindmap::test
