#include "app/service/sync/data_change_hub.h"
#include "app/tests/view/desktop/doc/doc_pages_fixture.h"
#include "app/view/desktop/doc/doc_node_rename_dialog.h"
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QInputMethodEvent>
#include <QLineEdit>

namespace tavrio {
namespace {

using base::test::wait;
using test::tabIds;
using test::waitUntil;

class DocTreeTitlesTest : public test::DocPagesTest
{
protected:
    QString storedTitle(const QString &id) { return wait(docs().queryNode(id))->title.value_or(QString()); }
    // The tree row, the tab and the store all name the document so, once the page is idle.
    bool everywhere(const QString &id, const QString &title)
    {
        return waitUntil([&] {
            auto *tree = docPage() ? docPage()->controller()->pageController()->treeController() : nullptr;
            const auto *row = tree ? tree->findLoadedDocNode(id) : nullptr;
            return row && row->docNode->title == title && treeRows().contains(title)
                   && tabIds(layout()->primaryTabs()) == title && storedTitle(id) == title
                   && content::runningDetached() == 0;
        });
    }
};

// The document is renamed from every place that can: typed into its tab's title in two
// goes, the tree's rename dialog, another writer on this device (the AI tools, the MCP
// server), another device by sync. The tree row always ends on the stored title.
TEST_P(DocTreeTitlesTest, TheTreeRowFollowsEveryRename)
{
    const QString repo = addRepo(QStringLiteral("仓库"));
    const QString group = addGroup(repo, QStringLiteral("分组"), 0);
    const auto node = addNode(repo, group, QStringLiteral("文档"), 0);
    const QString id = node.uuid.toString();
    go(QStringLiteral("/doc/repo/") + repo, {{QStringLiteral("docGroupId"), group}, {QStringLiteral("docNodeId"), id}});
    ASSERT_TRUE(waitForTabs(QStringLiteral("文档"), QString()));
    auto *tree = docPage()->controller()->pageController()->treeController();
    ASSERT_TRUE(waitUntil([&] { return tree->findLoadedDocNode(id) != nullptr; }));
    auto *content = qobject_cast<DuvuZirDocTabContent *>(layout()->primaryTabs()->contentCache.value(id).data());
    auto *view = content ? qobject_cast<ZoltRichContentView *>(content->editorView()) : nullptr;
    ASSERT_TRUE(view && waitUntil([&] { return view->titleField() && view->titleField()->isVisible(); }));
    QApplication::setActiveWindow(window.get());

    // The tab's title, typed in two goes with the first one stored in between.
    QLineEdit *field = view->titleField();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("kdoc"));
    ASSERT_TRUE(waitUntil([&] { return storedTitle(id) == QStringLiteral("kdoc"); }));
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, QStringLiteral("A"));
    view->surface()->setFocus();
    EXPECT_TRUE(everywhere(id, QStringLiteral("kdocA")))
        << treeRows().join(u',').toStdString() << " stored " << storedTitle(id).toStdString() << " tab "
        << tabIds(layout()->primaryTabs()).toStdString() << " field " << view->titleField()->text().toStdString();

    // The tree's rename dialog.
    DocNodeRenameDialog::open(window.get(), tree, tree->findLoadedDocNode(id)->docNode);
    DesktopDialogHost *rename = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (auto *w : QApplication::topLevelWidgets())
            if (auto *h = qobject_cast<DesktopDialogHost *>(w); h && h->isVisible())
                rename = h;
        return rename != nullptr;
    }));
    DocNodeRenameDialog::field(rename)->selectAll();
    // Chinese comes as the input method's committed text.
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("对话框改名"));
    QCoreApplication::sendEvent(DocNodeRenameDialog::field(rename), &typed);
    QTest::keyClick(DocNodeRenameDialog::field(rename), Qt::Key_Return);
    EXPECT_TRUE(everywhere(id, QStringLiteral("对话框改名"))) << treeRows().join(u',').toStdString();

    // Another writer here: the node service's update, as the AI tools and the MCP server call it.
    auto written = *wait(docs().queryNode(id));
    written.title = QStringLiteral("工具改名");
    wait(docs().updateDocNode(written));
    EXPECT_TRUE(everywhere(id, QStringLiteral("工具改名"))) << treeRows().join(u',').toStdString();

    // Another device: its row arrives later than every version here.
    auto received = *wait(docs().queryNode(id));
    received.title = QStringLiteral("别处改名");
    received.updateTime = base::DateTime::fromMs(QDateTime::currentMSecsSinceEpoch() + 60000);
    wait(docs().mergeRows(ZoltbakDataType::docNode, {received.toJson()}));
    DataChangeHub::markReceived(ZoltbakDataType::docNode);
    wait(DataChangeNotifier::instance().notifyUpdate(ZoltbakDataType::docNode, {received.toJson()}));
    EXPECT_TRUE(everywhere(id, QStringLiteral("别处改名"))) << treeRows().join(u',').toStdString();
    test::savePicture(*window, QStringLiteral("doc-tree-follows-renames-") + theme());
}

// A writer here publishes the node's row from a copy made before a rename (a save of the
// content with the node it opened): the store keeps the new title, and so does the tree,
// whichever way the two notices come.
TEST_P(DocTreeTitlesTest, ARowPublishedWithAnOlderTitleLeavesTheStoredOne)
{
    const QString repo = addRepo(QStringLiteral("仓库"));
    const QString group = addGroup(repo, QStringLiteral("分组"), 0);
    const auto node = addNode(repo, group, QStringLiteral("旧标题"), 0);
    const QString id = node.uuid.toString();
    go(QStringLiteral("/doc/repo/") + repo, {{QStringLiteral("docGroupId"), group}, {QStringLiteral("docNodeId"), id}});
    ASSERT_TRUE(waitForTabs(QStringLiteral("旧标题"), QString()));
    auto *tree = docPage()->controller()->pageController()->treeController();
    ASSERT_TRUE(waitUntil([&] { return tree->findLoadedDocNode(id) != nullptr; }));
    const auto older = *wait(docs().queryNode(id));
    for (const bool olderLast : {true, false}) {
        SCOPED_TRACE(olderLast ? "the older row last" : "the older row first");
        const QString title = olderLast ? QStringLiteral("新标题") : QStringLiteral("再改名");
        auto renamed = older;
        renamed.title = title;
        if (!olderLast)
            wait(DataChangeNotifier::instance().notifyUpdate(ZoltbakDataType::docNode, {older.toJson()}));
        wait(docs().updateDocNode(renamed));
        if (olderLast)
            wait(DataChangeNotifier::instance().notifyUpdate(ZoltbakDataType::docNode, {older.toJson()}));
        ASSERT_EQ(storedTitle(id), title);
        EXPECT_TRUE(waitUntil([&] {
            const auto *row = tree->findLoadedDocNode(id);
            return row && row->docNode->title == title && treeRows().contains(title) && content::runningDetached() == 0;
        })) << treeRows().join(u',').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, DocTreeTitlesTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio
