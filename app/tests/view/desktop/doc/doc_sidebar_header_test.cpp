#include "app/tests/view/desktop/doc/doc_tree_view_fixture.h"
#include "app/view/desktop/doc/doc_sidebar_header.h"
#include "app/view/desktop/doc/doc_sidebar_title_button.h"

#include <QTest>

namespace tavrio::test {
namespace {

QStringList menuTexts(const std::vector<ui_kit::DropMenu> &entries)
{
    QStringList out;
    for (const auto &e : entries) {
        out << e.text;
        for (const auto &c : e.children)
            out << QStringLiteral("  ") + c.text;
    }
    return out;
}

class DocSidebarHeaderTest : public DocTreeViewTest
{
protected:
    cloud_client::DuvuZirRepository other()
    {
        cloud_client::DuvuZirRepository repo;
        repo.uuid = cloud_client::UuidValue(QStringLiteral("r2"));
        base::test::wait(docs().createDocRepository(repo));
        return repo;
    }
    void answer(const QString &button)
    {
        auto *dialog = shownDialog();
        ASSERT_TRUE(dialog);
        auto *b = named<QAbstractButton>(dialog, button);
        ASSERT_TRUE(b) << button.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(DocSidebarHeaderTest, MenuListsRepositoriesWithTheirSubmenus)
{
    host.repositories->append(other());
    open();
    EXPECT_GE(host.repoLoads, 1);
    EXPECT_EQ(menuTexts(view->header()->menuEntries()),
              (QStringList{"产品设计仓库", "  打开", "  编辑", "  ", "  删除", "未命名仓库", "  打开", "  编辑", "  ",
                           "  删除", "", "创建文档仓库"}));
    view->header()->menuEntries()[1].children[0].onTap(view);
    EXPECT_EQ(host.openedRepos, QStringList{"r2"});

    host.repositories = QList<cloud_client::DuvuZirRepository>{};
    base::test::wait(view->header()->loadRepositories());
    EXPECT_EQ(menuTexts(view->header()->menuEntries()), (QStringList{"创建文档仓库", "暂无文档仓库"}));
    // A failed load keeps the list it had.
    host.repositories.reset();
    base::test::wait(view->header()->loadRepositories());
    EXPECT_FALSE(view->header()->loading());
    EXPECT_EQ(menuTexts(view->header()->menuEntries()), (QStringList{"创建文档仓库", "暂无文档仓库"}));
}

TEST_F(DocSidebarHeaderTest, TitleClickOpensTheMenuAndASecondClickClosesIt)
{
    open();
    const int loads = host.repoLoads;
    QTest::mouseClick(view->header()->titleButton(), Qt::LeftButton);
    EXPECT_TRUE(view->header()->menuOpen());
    EXPECT_EQ(host.repoLoads, loads + 1);
    QTest::mouseClick(view->header()->titleButton(), Qt::LeftButton);
    EXPECT_FALSE(view->header()->menuOpen());
}

TEST_F(DocSidebarHeaderTest, DeletingAnotherRepositoryRefreshesAndTheOpenOneLeavesToTheEntry)
{
    const auto r2 = other();
    open();
    EXPECT_EQ(DocSidebarHeader::deleteQuestion(r2), "确定要删除文档仓库 \"未命名仓库\" 吗？此操作不可撤销。");

    // Cancelling deletes nothing.
    auto cancelled = view->header()->deleteRepo(r2);
    answer(QStringLiteral("取消"));
    base::test::wait(std::move(cancelled));
    EXPECT_TRUE(base::test::wait(docs().queryDocRepo("r2")));

    auto other = view->header()->deleteRepo(r2);
    answer(QStringLiteral("删除"));
    base::test::wait(std::move(other));
    const auto gone = base::test::wait(docs().queryDocRepo("r2"));
    EXPECT_TRUE(!gone || gone->deleted);
    EXPECT_EQ(host.refreshCount, 1);
    EXPECT_EQ(host.entryCount, 0);

    auto current = view->header()->deleteRepo(*host.repository);
    answer(QStringLiteral("删除"));
    base::test::wait(std::move(current));
    EXPECT_EQ(host.entryCount, 1);
    EXPECT_EQ(host.refreshCount, 1);
}

TEST_F(DocSidebarHeaderTest, WithoutAPageTheHeaderNamesNoRepository)
{
    controller = std::make_unique<DuvuZirTreeController>(spaceId);
    DocSidebarHeader header(controller.get());
    EXPECT_EQ(header.title(), "文档仓库");
    EXPECT_EQ(header.subtitle(), "0 个分组 / 0 篇文档");
    EXPECT_EQ(menuTexts(header.menuEntries()), (QStringList{"创建文档仓库", "暂无文档仓库"}));
}

} // namespace
} // namespace tavrio::test
