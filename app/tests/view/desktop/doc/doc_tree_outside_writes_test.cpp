#include "app/service/ai/chat_functions.h"
#include "app/service/ai/doc_functions.h"
#include "app/service/ai/permission_service.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/sync/data_change_notifier.h"
#include "app/service/sync/received_rows_merger.h"
#include "app/tests/view/desktop/doc/doc_tree_view_fixture.h"
#include "app/view/desktop/doc/create_doc_button.h"
#include "app/view/desktop/doc/doc_group_tree_item.h"
#include "app/view/desktop/doc/doc_tree_drag_layer.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

namespace tavrio::test {
namespace {

// Rows written by someone else (an import, another page, a sync) while the pane is open:
// addNode writes through the service, as an import does, without the tree knowing.
class DocTreeOutsideWritesTest : public DocTreeViewTest
{
protected:
    void SetUp() override
    {
        DocTreeViewTest::SetUp();
        // "a" holds "a1" and has no type or content of its own: a folder, not
        // one of the documents the header counts.
        addNode("a", "g1", nullptr, 0);
        addNode("a1", "g1", "a", 0);
        addNode("b", "g1", nullptr, 1);
        addNode("c", "g1", nullptr, 2);
        expandNodes("g1", R"({"a":true})");
    }
    QPoint inWindow(const QString &uuid, int x, int y) const
    {
        auto *r = row(uuid);
        return r ? window->windowHandle()->mapFromGlobal(r->mapToGlobal(QPoint(x, y))) : QPoint();
    }
    std::string shownRows() const { return visibleRows().join(u',').toStdString(); }
    DocGroupTreeItem *header(const char *group) const
    {
        for (QWidget *w : view->rowWidgets())
            if (auto *h = dynamic_cast<DocGroupTreeItem *>(w); h && h->group().uuid.toString() == group)
                return h;
        return nullptr;
    }
    // As a receiver hands rows of another device over: merged, then published as received.
    void receive(cloud_client::DuvuZirNode row)
    {
        row.updateTime = base::DateTime::fromMs(base::DateTime::now().ms() + 60'000);
        std::vector<base::Json> rows{row.toJson()};
        base::test::wait(mergeReceivedRows(spaceId, ZoltbakDataType::docNode, rows));
        DataChangeHub::markReceived(ZoltbakDataType::docNode);
        base::test::wait(DataChangeNotifier::instance().notifyUpdate(ZoltbakDataType::docNode, std::move(rows)));
    }
    QString headerCounts() const
    {
        for (auto *label : view->findChildren<QLabel *>())
            if (label->text().contains(QStringLiteral("篇文档")))
                return label->text();
        return {};
    }
};

struct OutsideDropCase
{
    const char *name;
    const char *dragged;
    const char *target;
    const char *wantStored;
    const char *wantShown;
};

class DocTreeDropDuringReloadTest : public DocTreeOutsideWritesTest,
                                    public ::testing::WithParamInterface<OutsideDropCase>
{
};

// The pane's tree is replaced between the press and the release: the drop still lands where
// the person let go, on the tree shown since, and the written rows show beside it.
TEST_P(DocTreeDropDuringReloadTest, TheDropTakesAndTheWrittenRowsShow)
{
    const OutsideDropCase c = GetParam();
    open();
    ASSERT_EQ(shownRows(), "a,a1,b,c");
    QWindow *w = window->windowHandle();
    auto *pressed = row(c.dragged);
    const QPoint start = inWindow(c.dragged, 40, 18);
    QTest::mousePress(w, Qt::LeftButton, {}, start);
    QTest::mouseMove(w, start + QPoint(0, 12));
    QTest::mouseMove(w, inWindow(c.target, 40, 6));
    ASSERT_TRUE(view->dragLayer()->dragging());

    const auto before = controller->getDocTreeForGroup(QStringLiteral("g1"));
    addNode("x", "g1", nullptr, 3);
    addNode("a2", "g1", "a", 1);
    ASSERT_TRUE(waitUntil([&] { return controller->findLoadedDocNode(QStringLiteral("x")) != nullptr; }, 10000));
    ASSERT_NE(controller->getDocTreeForGroup(QStringLiteral("g1")), before);
    settle(20);
    // The rows the person sees stay as they were until the gesture ends.
    EXPECT_EQ(row(c.dragged), pressed);
    EXPECT_EQ(shownRows(), "a,a1,b,c");

    const QPoint end = inWindow(c.target, 40, 6);
    QTest::mouseMove(w, end);
    EXPECT_EQ(row(c.target)->dropPosition(), DragPosition::top);
    QTest::mouseRelease(w, Qt::LeftButton, {}, end);
    ASSERT_TRUE(waitUntil([&] { return shownRows() == c.wantShown; }, 10000)) << shownRows();
    idle();
    EXPECT_EQ(shownRows(), c.wantShown);
    EXPECT_EQ(stored("g1"), c.wantStored);
    EXPECT_EQ(headerCounts(), QStringLiteral("2 个分组 / 5 篇文档"));
    snap(window.get(), QStringLiteral("doc_tree_drop_during_reload_") + QString::fromLatin1(c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DocTreeDropDuringReloadTest,
    ::testing::Values(OutsideDropCase{"root", "c", "b", "a<-:0 a1<a:0 a2<a:1 b<-:2 c<-:1 x<-:3", "a,a1,a2,c,b,x"},
                      // A child leaves its parent in the new tree, not in the replaced one.
                      OutsideDropCase{"child", "a1", "b", "a<-:0 a1<-:1 a2<a:1 b<-:2 c<-:3 x<-:4", "a,a2,a1,b,c,x"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DocTreeOutsideWritesTest, RowsWrittenIntoAFoldedGroupUpdateItsCountAndLeaveTheOpenTreeAlone)
{
    open();
    ASSERT_FALSE(controller->isDocGroupExpanded(QStringLiteral("g2")));
    ASSERT_EQ(headerCounts(), QStringLiteral("2 个分组 / 3 篇文档"));
    const auto shown = controller->getDocTreeForGroup(QStringLiteral("g1"));
    addNode("y1", "g2", nullptr, 0);
    addNode("y2", "g2", nullptr, 1);
    ASSERT_TRUE(waitUntil([&] { return controller->docCountOf(QStringLiteral("g2")) == 2; }, 10000));
    idle();
    EXPECT_EQ(headerCounts(), QStringLiteral("2 个分组 / 5 篇文档"));
    EXPECT_EQ(controller->getDocTreeForGroup(QStringLiteral("g1")), shown);
    EXPECT_FALSE(controller->getDocTreeForGroup(QStringLiteral("g2")));

    // Rows the tree holds, written again by this device, load nothing either.
    auto row = base::test::wait(docs().queryNode(QStringLiteral("b")));
    row->title = QStringLiteral("改名");
    base::test::wait(docs().updateDocNode(*row));
    idle();
    EXPECT_EQ(controller->getDocTreeForGroup(QStringLiteral("g1")), shown);
}

// Another device moves a node from g1 to g2, both open here, and another page moves it back:
// each time it leaves the one and joins the other. Received rows need real uuids.
TEST_F(DocTreeOutsideWritesTest, ANodeMovedByAnotherDeviceOrPageShowsInItsNewGroupOnly)
{
    const char *m = "6f1c2a3b-0d4e-4f50-8a61-7b8c9d0e1f2a", *y = "0a9b8c7d-6e5f-4a3b-9c2d-1e0f9a8b7c6d";
    addNode(m, "g1", nullptr, 3, QStringLiteral("移走的文档"));
    addNode(y, "g2", nullptr, 0, QStringLiteral("纪要"));
    open();
    QTest::mouseClick(header("g2")->toggleButton(), Qt::LeftButton);
    const QString before = QStringLiteral("a,a1,b,c,%1,%2").arg(m, y);
    ASSERT_TRUE(waitUntil([&] { return visibleRows().join(u',') == before; }, 10000)) << shownRows();
    ASSERT_EQ(headerCounts(), QStringLiteral("2 个分组 / 5 篇文档"));

    auto moved = *base::test::wait(docs().queryNode(QString::fromLatin1(m)));
    moved.docGroupId = QStringLiteral("g2");
    moved.orderIndex = 1;
    receive(moved);
    const QString after = QStringLiteral("a,a1,b,c,%1,%2").arg(y, m);
    EXPECT_TRUE(waitUntil([&] { return visibleRows().join(u',') == after; }, 10000)) << shownRows();
    idle();
    EXPECT_EQ(visibleRows().join(u','), after);
    EXPECT_EQ(base::test::wait(docs().queryNode(QString::fromLatin1(m)))->docGroupId, QStringLiteral("g2"));
    EXPECT_EQ(controller->docCountOf(QStringLiteral("g1")), 3);
    EXPECT_EQ(controller->docCountOf(QStringLiteral("g2")), 2);
    EXPECT_EQ(headerCounts(), QStringLiteral("2 个分组 / 5 篇文档"));
    snap(window.get(), QStringLiteral("doc_tree_moved_elsewhere"));

    // Another page of this device moves it back.
    moved = *base::test::wait(docs().queryNode(QString::fromLatin1(m)));
    moved.docGroupId = QStringLiteral("g1");
    moved.orderIndex = 3;
    base::test::wait(docs().updateDocNode(moved));
    EXPECT_TRUE(waitUntil([&] { return visibleRows().join(u',') == before; }, 10000)) << shownRows();
    idle();
    EXPECT_EQ(controller->docCountOf(QStringLiteral("g1")), 4);
    EXPECT_EQ(controller->docCountOf(QStringLiteral("g2")), 1);
    EXPECT_EQ(headerCounts(), QStringLiteral("2 个分组 / 5 篇文档"));
}

// The assistant's update_doc_node renames a node the tree shows: its row shows the title at
// once, without loading the group again.
TEST_F(DocTreeOutsideWritesTest, ATitleTheAssistantWritesShowsAtOnce)
{
    PermissionService::resetForTesting();
    ChatFunctions::clearForTesting();
    DocFunctions::registerTools();
    // Writing is allowed below; a question would be a fault, and is refused.
    PermissionService::instance().subscribe(
        [](std::shared_ptr<PermissionRequest> r) { PermissionService::instance().denyPermission(r->id); });
    ConfigServiceImpl::instance().writeConfig(QStringLiteral("global_permission_%1_document_write").arg(spaceId),
                                              QStringLiteral(R"({"enabled":true,"rules":[{"pattern":".*"}]})"));
    open();
    const auto shown = controller->getDocTreeForGroup(QStringLiteral("g1"));
    const FunctionResult result = base::test::wait(ChatFunctions::executeFunction(
        QStringLiteral("update_doc_node"), {{"nodeId", "b"}, {"title", "助手的标题"}, {"content", "正文"}},
        std::nullopt, std::nullopt, spaceId));
    ASSERT_TRUE(result.isSuccess) << result.error.value_or(QString()).toStdString();
    EXPECT_TRUE(
        waitUntil([&] { return row("b") && row("b")->accessibleName() == QStringLiteral("助手的标题"); }, 10000));
    EXPECT_EQ(base::test::wait(docs().queryNode(QStringLiteral("b")))->title, QStringLiteral("助手的标题"));
    EXPECT_EQ(controller->getDocTreeForGroup(QStringLiteral("g1")), shown);
    idle();
    EXPECT_EQ(shownRows(), "a,a1,b,c");
    snap(window.get(), QStringLiteral("doc_tree_assistant_title"));
    ChatFunctions::clearForTesting();
    PermissionService::resetForTesting();
}

// A new document made while its group loads opens, and its row shows.
TEST_F(DocTreeOutsideWritesTest, ADocumentCreatedWhileItsGroupLoadsOpens)
{
    open();
    QTest::mouseClick(header("g1")->createButton(), Qt::LeftButton);
    QWidget *entry = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (entry = named(window.get(), CreateDocButton::kNewNode)) != nullptr; }, 3000));
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(20, entry->height() / 2));
    // The new row is being written; the load starts behind it and is under way as it lands.
    controller->ensureDocGroupTreeLoaded(QStringLiteral("g1"), true);
    ASSERT_TRUE(controller->isDocGroupTreeLoading(QStringLiteral("g1")));
    ASSERT_TRUE(waitUntil([&] { return host.opened.size() == 1; }, 10000));
    idle();
    const auto created = base::test::wait(docs().queryNode(host.opened[0]));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->title, QStringLiteral("新建节点"));
    EXPECT_EQ(created->docGroupId, QStringLiteral("g1"));
    EXPECT_TRUE(visibleRows().contains(host.opened[0]));
    EXPECT_EQ(headerCounts(), QStringLiteral("2 个分组 / 4 篇文档"));
    snap(window.get(), QStringLiteral("doc_tree_created_while_loading"));
}

// Another page moves "c" to the top while its rename dialog is open: the rename keeps the new
// place, in the tree and stored.
TEST_F(DocTreeOutsideWritesTest, ARenameKeepsAPlaceWrittenElsewhereMeanwhile)
{
    open();
    QTest::mouseClick(row("c")->moreButton(), Qt::LeftButton);
    tapMenuEntry(window.get(), DuvuZirNodeTreeNodeWidget::kRename);
    auto *dialog = shownDialog();
    ASSERT_TRUE(dialog);
    auto *field = named<QLineEdit>(dialog, QStringLiteral("请输入文档名称"));
    ASSERT_TRUE(field);

    auto moved = *base::test::wait(docs().queryNode(QStringLiteral("c")));
    moved.orderIndex = -1;
    base::test::wait(docs().updateDocNode(moved));
    ASSERT_TRUE(waitUntil([&] { return shownRows() == "c,a,a1,b"; }, 10000)) << shownRows();

    field->setText(QStringLiteral("置顶"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return row("c") && row("c")->accessibleName() == QStringLiteral("置顶"); }, 10000));
    idle();
    EXPECT_EQ(shownRows(), "c,a,a1,b");
    const auto stored = base::test::wait(docs().queryNode(QStringLiteral("c")));
    EXPECT_EQ(stored->title, QStringLiteral("置顶"));
    EXPECT_EQ(stored->orderIndex, -1);
}

} // namespace
} // namespace tavrio::test
