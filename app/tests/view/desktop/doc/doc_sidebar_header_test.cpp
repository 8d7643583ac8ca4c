/*
 * Drives the document sidebar header through its public calls and real mouse clicks, and checks
 * the menu of repositories, deletion and reloading. The header asks the fixture's host for the
 * repository list and reports back to it, so the tests steer it by setting fields on `host` before
 * a load and read the host's counters afterwards. Repositories that get deleted must also exist in
 * the store behind `docs()`, because the list the host answers with is separate from the stored
 * rows. Dialog answers are clicked while the deletion task is still pending.
 */
#include "app/tests/view/desktop/doc/doc_tree_view_fixture.h"
#include "app/view/desktop/doc/doc_sidebar_header.h"
#include "app/view/desktop/doc/doc_sidebar_title_button.h"

#include "base/next_signal.h"
#include "ui_kit/tests/gallery.h"

#include <QTest>
#include <QTimer>

namespace tavrio::test {
namespace {

// Flattens the menu, one level of children deep, so a whole menu compares as one list. A child
// gets two leading spaces, which is why a child without text appears as "  " and a top-level entry
// without text as "".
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
    // Stores a second repository without a title, so the menu and the delete question show it as
    // 未命名仓库. It is not put into `host.repositories`; a test that wants it listed appends it.
    cloud_client::DuvuZirRepository other()
    {
        cloud_client::DuvuZirRepository repo;
        repo.uuid = cloud_client::UuidValue(QStringLiteral("r2"));
        base::test::wait(docs().createDocRepository(repo));
        return repo;
    }
    // The assertions here return from this helper only. A missing dialog or button marks the test
    // failed, but the caller's next lines still run.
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
    // Appended before `open()`, since the header takes its list from the host when it loads.
    host.repositories->append(other());
    open();
    EXPECT_GE(host.repoLoads, 1);
    EXPECT_EQ(menuTexts(view->header()->menuEntries()),
              (QStringList{"产品设计仓库", "  打开", "  编辑", "  ", "  删除", "未命名仓库", "  打开", "  编辑", "  ",
                           "  删除", "", "创建文档仓库"}));
    // Entry 1 is the untitled repository and its child 0 is 打开, so the tap has to reach the host
    // with "r2".
    view->header()->menuEntries()[1].children[0].onTap(view);
    EXPECT_EQ(host.openedRepos, QStringList{"r2"});

    // An empty list is a successful answer and replaces the two repositories. The `reset()`
    // further down makes the answer nullopt instead, which stands for a failed load.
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
    // Opening the view loads the list as well, so the click is measured against the count reached
    // by then.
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
    // The task is already waiting on its question here. Waiting for the task before clicking would
    // block on an answer that nobody gives.
    answer(QStringLiteral("取消"));
    base::test::wait(std::move(cancelled));
    EXPECT_TRUE(base::test::wait(docs().queryDocRepo("r2")));

    auto other = view->header()->deleteRepo(r2);
    // Both answers are plain text buttons.
    for (const QString text : {QStringLiteral("取消"), QStringLiteral("删除")}) {
        auto *b = shownDialog() ? named<QAbstractButton>(shownDialog(), text) : nullptr;
        ASSERT_TRUE(b) << text.toStdString();
        EXPECT_EQ(b->property("tavrioVariant").toString(), QStringLiteral("text")) << text.toStdString();
    }
    if (auto *dialog = shownDialog())
        dialog->window()->grab().save(pictureFolder() + QStringLiteral("/doc_repo_delete_question.png"));
    answer(QStringLiteral("删除"));
    base::test::wait(std::move(other));
    // The row may be gone or kept with its deleted mark; either counts as deleted.
    const auto gone = base::test::wait(docs().queryDocRepo("r2"));
    EXPECT_TRUE(!gone || gone->deleted);
    EXPECT_EQ(host.refreshCount, 1);
    EXPECT_EQ(host.entryCount, 0);

    // This is the repository the page shows, so the page leaves to the entry. The refresh count
    // stays at the 1 left by deleting r2.
    auto current = view->header()->deleteRepo(*host.repository);
    answer(QStringLiteral("删除"));
    base::test::wait(std::move(current));
    EXPECT_EQ(host.entryCount, 1);
    EXPECT_EQ(host.refreshCount, 1);
}

TEST_F(DocSidebarHeaderTest, AReloadAskedForWhileTheListLoadsRunsOnceThatLoadEnds)
{
    // Sync reads records, so this one has a real id.
    cloud_client::DuvuZirRepository r2;
    r2.uuid = cloud_client::UuidValue::generate();
    r2.title = QStringLiteral("别处删掉的仓库");
    base::test::wait(docs().createDocRepository(r2));
    // Loads read the stored list as the page does; the one marked is held after its read until let go.
    bool holdNext = false;
    // Set once the held load has read the store, so the test knows that a deletion made from then
    // on is missing from that load's answer.
    bool heldRead = false;
    QTimer letGo;
    letGo.setSingleShot(true);
    host.answerRepositories = [&]() -> QCoro::Task<std::optional<QList<cloud_client::DuvuZirRepository>>> {
        // Taking the mark clears it, so just one load is held and the one that follows runs
        // straight through.
        const bool held = std::exchange(holdNext, false);
        const auto response = co_await docs().queryDocRepositoryList(std::nullopt, 100, std::nullopt);
        // The fixture's short ids are no UUIDs a record reads back: the rows pick the records.
        QList<cloud_client::DuvuZirRepository> list;
        for (const auto &row : (*response.data)["data"])
            for (const auto &repo : {*host.repository, r2})
                if (repo.uuid.toString() == QString::fromStdString(row["uuid"].get<std::string>()))
                    list << repo;
        if (held) {
            heldRead = true;
            co_await base::nextSignal(&letGo, &QTimer::timeout);
        }
        co_return list;
    };
    open();
    auto *header = view->header();
    // The load started by opening must be over before the count is taken, or the difference
    // checked below would include it.
    ASSERT_TRUE(waitUntil([&] { return header->repositories().size() == 2 && !header->loading(); }));
    const int loads = host.repoLoads;

    holdNext = true;
    QTest::mouseClick(header->titleButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return heldRead; }));
    ASSERT_TRUE(header->loading());
    // Deleted on another device after the held load read the list.
    auto gone = *base::test::wait(docs().queryDocRepo(r2.uuid.toString()));
    // One minute ahead of the clock, which makes the deletion later than the row stored a moment
    // ago.
    const auto later = base::DateTime::fromMs(QDateTime::currentMSecsSinceEpoch() + 60000);
    gone.deleted = true;
    gone.deleteTime = later;
    gone.updateTime = later;
    base::test::wait(docs().mergeRows(ZoltbakDataType::docRepository, {gone.toJson()}));
    // A zero timer fires only when the event loop runs, which is in the wait below. The held load
    // then ends with its outdated list of two.
    letGo.start(0);

    ASSERT_TRUE(waitUntil([&] { return !header->loading(); }));
    ASSERT_EQ(header->repositories().size(), 1);
    EXPECT_EQ(header->repositories()[0].uuid.toString(), QStringLiteral("r1"));
    // The click's load is one and the repeat is two: from a count of 1 it must reach 3.
    EXPECT_EQ(host.repoLoads, loads + 2) << "the held load and one more, however often it was asked for";
    EXPECT_TRUE(header->menuOpen());
    EXPECT_EQ(menuTexts(header->menuEntries()),
              (QStringList{"产品设计仓库", "  打开", "  编辑", "  ", "  删除", "", "创建文档仓库"}));
    settle(30);
    EXPECT_TRUE(ui_kit::test::saveGallery(window.get(), QStringLiteral("doc_sidebar_header_reload_after_load")));
    QTest::mouseClick(header->titleButton(), Qt::LeftButton);
}

TEST_F(DocSidebarHeaderTest, WithoutAPageTheHeaderNamesNoRepository)
{
    // The new controller gets a space id and no host, so the header has nobody to ask and falls
    // back to its general title, zero counts and an empty list.
    controller = std::make_unique<DuvuZirTreeController>(spaceId);
    DocSidebarHeader header(controller.get());
    EXPECT_EQ(header.title(), "文档仓库");
    EXPECT_EQ(header.subtitle(), "0 个分组 / 0 篇文档");
    EXPECT_EQ(menuTexts(header.menuEntries()), (QStringList{"创建文档仓库", "暂无文档仓库"}));
}

} // namespace
} // namespace tavrio::test
