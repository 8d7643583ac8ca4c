#include "app/tests/view/desktop/doc/doc_pages_fixture.h"
#include "app/view/desktop/doc/doc_group_tab_controller.h"

namespace tavrio {
namespace {

using test::tabIds;
using test::waitUntil;

class DocHistoryTest : public test::DocPagesTest
{
protected:
    // The history drives the window's router, as the app wires it.
    void SetUp() override
    {
        DocPagesTest::SetUp();
        GlobalRouteHistoryService::instance().setNavigator(&Routes::webRouter());
    }
    void TearDown() override
    {
        GlobalRouteHistoryService::instance().setNavigator(nullptr);
        DocPagesTest::TearDown();
    }
    bool loaded() const { return docPage() && docPage()->controller()->isLoadFinished(); }
    bool showsRepo(const QString &repo, const QString &tab) const
    {
        return docPage() && docPage()->controller()->docRepoId() == repo && layout()
               && tabIds(layout()->primaryTabs()) == tab;
    }
};

// The "文档" tab opens the entry page, which puts the recent repository in its
// place; after a second repository was opened from the menu, going back shows
// the first one again, not the entry's newest pick, which is now the second.
TEST_P(DocHistoryTest, GoingBackFromAnotherRepositoryShowsTheFirstAgain)
{
    const QString first = addRepo(QStringLiteral("第一个仓库"));
    const QString firstGroup = addGroup(first, QStringLiteral("分组"), 0);
    addNode(first, firstGroup, QStringLiteral("一号文档"), 0);
    const QString second = addRepo(QStringLiteral("第二个仓库"));
    const QString secondGroup = addGroup(second, QStringLiteral("分组"), 0);
    addNode(second, secondGroup, QStringLiteral("二号文档"), 0);
    RecentItemsService::instance().addDoc(first, QStringLiteral("第一个仓库"));

    NavigationHelper::navigateToDoc(window.get());
    ASSERT_TRUE(waitUntil([&] { return showsRepo(first, QStringLiteral("一号文档")); }))
        << Routes::currentPath().toStdString() << " "
        << (layout() ? tabIds(layout()->primaryTabs()).toStdString() : "");
    content::startDetached(NavigationHelper::navigateToDocRepo(window.get(), second), QStringLiteral("test"));
    ASSERT_TRUE(waitUntil([&] { return showsRepo(second, QString()); }));
    ASSERT_TRUE(waitUntil([&] { return recentDocIds().value(0) == second; }));

    GlobalRouteHistoryService::instance().goBack(window.get());
    EXPECT_TRUE(waitUntil([&] { return showsRepo(first, QStringLiteral("一号文档")); }))
        << Routes::currentPath().toStdString();
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/doc/repo/") + first);
    EXPECT_TRUE(waitUntil([&] { return trail().value(1) == QStringLiteral("第一个仓库"); }));
    QTest::qWait(100);
    test::savePicture(*window, QStringLiteral("doc-history-back-") + theme());

    // Forward again, then back once the first repository is gone: the entry picks what is left.
    // Checked once the page's load is over: a document the entry named would open only then.
    GlobalRouteHistoryService::instance().goForward(window.get());
    ASSERT_TRUE(waitUntil([&] { return loaded() && showsRepo(second, QString()); }))
        << Routes::currentPath().toStdString() << " "
        << (docPage() ? docPage()->controller()->docRepoId().value_or(QString()).toStdString() : "") << " "
        << (layout() ? tabIds(layout()->primaryTabs()).toStdString() : "");
    cloud_client::DuvuZirRepository gone;
    gone.uuid = cloud_client::UuidValue(first);
    base::test::wait(docs().deleteDocRepository(gone));
    GlobalRouteHistoryService::instance().goBack(window.get());
    EXPECT_TRUE(waitUntil([&] { return Routes::currentPath() == QStringLiteral("/doc/repo/") + second; }))
        << Routes::currentPath().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Themes, DocHistoryTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio
