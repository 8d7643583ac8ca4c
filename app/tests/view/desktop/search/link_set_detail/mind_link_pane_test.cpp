#include "app/tests/view/desktop/search/link_set_detail/link_panel_fixture.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_mind_content_view.h"
#include "app/view/desktop/note/zolt_note_provider.h"
#include "app/view/desktop/search/link_card/zolt_link_card.h"
#include "app/view/desktop/search/link_set_list/zolt_link_set_card.h"
#include "app/view/desktop/search/link_set_list/zolt_link_set_view.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/desktop/desktop_toolbar.h"
#include "mindmap/widgets/mind_map_widget.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

// The map page's tool button of tooltip `tip`; none if it has none.
DesktopIconButton *toolButton(const ZoltMindContentView &view, const QString &tip)
{
    for (auto *button : view.toolButtons())
        if (button->toolTip() == tip)
            return button;
    return nullptr;
}

// Clicks the one set of the set list that `host` shows, once it has loaded.
bool pickTheOnlySet(DesktopDialogHost *host)
{
    if (!host)
        return false;
    ZoltLinkSetView *list = host->dialog()->findChild<ZoltLinkSetView *>();
    if (!list)
        list = qobject_cast<ZoltLinkSetView *>(host->dialog());
    if (!list || !waitUntil([&] { return list->cards().size() == 1; }))
        return false;
    QTest::mouseClick(list->cards()[0], Qt::LeftButton, {}, QPoint(40, 60));
    return true;
}

TEST_F(LinkPanelTest, ATapOnALinkedNodeOpensItsSetBesideTheMap)
{
    const auto note = addReadingMap(QStringLiteral(R"({"uuid":"a","parentId":"r","content":"书单","zoltLink":"%1"},)"
                                                   R"({"uuid":"b","parentId":"r","content":"笔记"})")
                                        .arg(setUuid));

    ZoltMindContentController controller(std::make_unique<ZoltNoteProvider>(note, spaceId));
    ZoltMindContentView view(controller);
    view.resize(1000, 700);
    view.show();
    controller.onInit();
    ASSERT_TRUE(waitUntil([&] { return view.canvas() != nullptr; }));
    EXPECT_TRUE(controller.splitController()->isClosed);
    EXPECT_FALSE(view.linkSetDetailView());

    // A node without a link set opens nothing.
    auto *map = controller.mindMapController();
    view.canvas()->onNodeTap(map->getNodeByUuid(QStringLiteral("b")));
    EXPECT_FALSE(view.linkSetDetailView());

    view.canvas()->onNodeTap(map->getNodeByUuid(QStringLiteral("a")));
    ASSERT_TRUE(view.linkSetDetailView());
    EXPECT_FALSE(controller.splitController()->isClosed);
    auto *panel = view.linkSetDetailView();
    idle(panel);
    EXPECT_EQ(panel->header()->titleText()->text(), QStringLiteral("阅读清单"));
    ASSERT_EQ(panel->cards().size(), 1);
    EXPECT_FALSE(panel->cards().first()->isErrorCard());
    // The pane slides open.
    QTest::qWait(400);
    EXPECT_GE(panel->width(), 380);
    EXPECT_LE(view.toolbar()->geometry().right(), panel->mapTo(&view, QPoint(0, 0)).x());
    snap(&view, QStringLiteral("mind_link_side_pane"), false);

    // The same node again keeps the panel and its state; the close button shuts the pane.
    panel->controller()->setType(ZoltLinkSetDetailController::kTask);
    view.canvas()->onNodeTap(map->getNodeByUuid(QStringLiteral("a")));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.linkSetDetailView(), panel);
    EXPECT_EQ(panel->controller()->typeFilter, ZoltLinkSetDetailController::kTask);
    EXPECT_EQ(panel->controller(), controller.linkSetDetailController());
    // The new controller's answers reach the user too.
    Q_EMIT panel->controller()->toastRequested(QStringLiteral("新控制器"));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("新控制器"));
    for (auto *button : panel->header()->findChildren<DesktopIconButton *>())
        if (button->toolTip() == ZoltLinkSetDetailView::kClose)
            button->click();
    EXPECT_TRUE(controller.splitController()->isClosed);

    // "插入澜序链" picks a set from the list for the selected node and opens the pane again.
    DesktopIconButton *insert = toolButton(view, QStringLiteral("插入澜序链"));
    ASSERT_TRUE(insert);
    map->selectState().setSelectNode(map->getNodeByUuid(QStringLiteral("b")));
    insert->click();
    ASSERT_TRUE(pickTheOnlySet(shownDialog()));
    ASSERT_TRUE(waitUntil([&] { return !controller.splitController()->isClosed; }, 5000));
    EXPECT_EQ(map->getNodeByUuid(QStringLiteral("b"))->info->zoltLink, setUuid);
    finishWithin(controller.onDispose());
}

// A set picked through "插入澜序链" on a map where no linked node was tapped
// shows in the pane at once, with its title and links.
TEST_F(LinkPanelTest, ASetPickedForANodeShowsBesideTheMapAtOnce)
{
    const auto note = addReadingMap(QStringLiteral(R"({"uuid":"b","parentId":"r","content":"笔记"})"));

    ZoltMindContentController controller(std::make_unique<ZoltNoteProvider>(note, spaceId));
    ZoltMindContentView view(controller);
    view.resize(1000, 700);
    view.show();
    controller.onInit();
    ASSERT_TRUE(waitUntil([&] { return view.canvas() != nullptr; }));
    auto *map = controller.mindMapController();
    map->selectState().setSelectNode(map->getNodeByUuid(QStringLiteral("b")));
    DesktopIconButton *insert = toolButton(view, QStringLiteral("插入澜序链"));
    ASSERT_TRUE(insert);
    QTest::mouseClick(insert, Qt::LeftButton);
    ASSERT_TRUE(pickTheOnlySet(shownDialog()));
    ASSERT_TRUE(waitUntil([&] { return view.linkSetDetailView() != nullptr; }, 5000));
    EXPECT_EQ(map->getNodeByUuid(QStringLiteral("b"))->info->zoltLink, setUuid);
    auto *panel = view.linkSetDetailView();
    EXPECT_EQ(panel->controller()->linkSetUuid, setUuid);
    idle(panel);
    EXPECT_EQ(panel->header()->titleText()->text(), QStringLiteral("阅读清单"));
    ASSERT_TRUE(waitUntil([&] { return panel->cards().size() == 1; }));
    // The pane has slid fully open.
    ASSERT_TRUE(waitUntil(
        [&] {
        return panel->isVisible() && panel->width() >= 380
               && panel->mapTo(&view, QPoint(panel->width(), 0)).x() <= view.width();
        },
        5000));
    snap(&view, QStringLiteral("mind_link_picked_set_pane"), false);
    finishWithin(controller.onDispose());
}

} // namespace
} // namespace tavrio::test
