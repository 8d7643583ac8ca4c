/*
 * Opens result cards with simulated key presses and clicks and checks which page ends up current
 * in the route history. The fixture makes a space current and stores one repository with one group
 * in it, so that a group id can be resolved to its repository. The helper open() builds a card
 * around an action, presses its button and returns the current page, whose key and parameters the
 * tests compare. History and console sink are shared state, so the fixture sets them up before a
 * test and clears them after it.
 */
#include "app/service/doc/doc_service_impl.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/tests/service/content/doc/doc_test_support.h"
#include "app/tests/support/timed_wait.h"
#include "app/widgets/ai/function_result_renderers/function_result_card.h"
#include "app/widgets/ai/function_result_renderers/glyph_chip_button.h"
#include "base/console.h"
#include "base/testing/wait.h"

#include <QTest>

using namespace tavrio;
using base::test::wait;

namespace {

// The open buttons of result cards push their pages onto the real history,
// with a real document service over the space's own database.
class ResultOpenActions : public test::DocAreaTest
{
protected:
    // The base fixture goes first because the steps after it use its spaceId. The history is
    // cleared so that a page left by an earlier test cannot pass for a result.
    void SetUp() override
    {
        DocAreaTest::SetUp();
        GlobalRouteHistoryService::resetForTesting();
        wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
        // An empty sink swallows console output, which these tests do not look at.
        base::setConsoleSinkForTesting([](const QString &) {});
        DocService::Repo repo;
        repo.uuid = cloud_client::UuidValue(QStringLiteral("r1"));
        repo.title = QStringLiteral("仓库");
        wait(docs().createDocRepository(repo));
        DocService::Group group;
        group.uuid = cloud_client::UuidValue(QStringLiteral("g1"));
        // This link is what turns g1 into the page of r1 when the group is opened.
        group.docRepoId = QStringLiteral("r1");
        wait(docs().createDocGroup(group));
    }
    // The shared state is released before the base fixture takes down what lies beneath it.
    void TearDown() override
    {
        base::setConsoleSinkForTesting({});
        GlobalRouteHistoryService::resetForTesting();
        DocAreaTest::TearDown();
    }
    DocServiceImpl &docs() { return DocServiceImpl::getInstance(spaceId); }

    // Presses the open button of a card carrying the action, by keyboard.
    std::optional<PageItem> open(ResultOpenAction::Target target, const QString &id, const QString &subId = {})
    {
        FunctionResultRenderModel model;
        model.title = QStringLiteral("成功");
        model.openAction = ResultOpenAction{target, QStringLiteral("打开"), id, subId};
        FunctionResultCard card(model, QStringLiteral("m1"));
        card.show();
        // Remembered before the key press, so that the wait can tell a new page from the one
        // already open.
        const auto before = GlobalRouteHistoryService::instance().current();
        card.openButton()->setFocus();
        QTest::keyClick(card.openButton(), Qt::Key_Return);
        test::waitUntil(
            [&] {
            // A page counts as new when its key differs from the earlier one, or when there was no
            // page before. The card is a local variable and stays alive during this wait.
            const auto now = GlobalRouteHistoryService::instance().current();
            return now && (!before || now->key != before->key);
            },
            5000);
        // The current page is returned even if the wait ran out, so callers must compare the key
        // and not just test for a value.
        return GlobalRouteHistoryService::instance().current();
    }
};

TEST_F(ResultOpenActions, NotesTasksAndDocumentGroups)
{
    auto page = open(ResultOpenAction::Target::Note, QStringLiteral("n1"));
    // Fatal, because the following lines dereference the optional.
    ASSERT_TRUE(page);
    EXPECT_EQ(page->key, "/note/detail/n1");
    EXPECT_EQ(*page->params, (QVariantMap{{"noteId", "n1"}}));

    // The second id becomes taskItemId. In the next call it is empty, and the parameter is left
    // out altogether instead of being passed as an empty string.
    page = open(ResultOpenAction::Target::Task, QStringLiteral("t1"), QStringLiteral("i7"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->key, "/task/detail/t1");
    EXPECT_EQ(*page->params, (QVariantMap{{"taskId", "t1"}, {"taskItemId", "i7"}}));

    page = open(ResultOpenAction::Target::Task, QStringLiteral("t2"));
    ASSERT_TRUE(page);
    EXPECT_EQ(*page->params, (QVariantMap{{"taskId", "t2"}}));

    // The group's repository page, with the node selected.
    page = open(ResultOpenAction::Target::DocumentGroup, QStringLiteral("g1"), QStringLiteral("d1"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->key, "/doc/repo/r1");
    // The one node id d1 fills both docNodeId and docNodeContentId, while docRepoId comes from the
    // stored group and not from the action.
    EXPECT_EQ(
        *page->params,
        (QVariantMap{{"docGroupId", "g1"}, {"docNodeId", "d1"}, {"docNodeContentId", "d1"}, {"docRepoId", "r1"}}));

    page = open(ResultOpenAction::Target::DocumentRepository, QStringLiteral("r1"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->key, "/doc/repo/r1");
    EXPECT_EQ(*page->params, (QVariantMap{{"docRepoId", "r1"}}));

    // A group the space does not hold opens its own page.
    page = open(ResultOpenAction::Target::DocumentGroup, QStringLiteral("gone"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->key, "/doc/group/gone");
    // With no group to look up there is no docRepoId either, just the id the action carried.
    EXPECT_EQ(*page->params, (QVariantMap{{"docGroupId", "gone"}}));
}

TEST_F(ResultOpenActions, ATappableCardOpensFromAnywhere)
{
    FunctionResultRenderModel model;
    model.title = QStringLiteral("当前笔记");
    model.tappable = true;
    model.openAction = ResultOpenAction{ResultOpenAction::Target::Note, QStringLiteral("打开笔记"), "n9", {}};
    FunctionResultCard card(model);
    // A fixed size keeps the click point at (250, 10) inside the card.
    card.resize(300, 80);
    card.show();
    EXPECT_TRUE(card.isTappable());
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(250, 10));
    // The history is read straight after the click, so the page has to be there by the time
    // mouseClick returns.
    ASSERT_TRUE(GlobalRouteHistoryService::instance().current());
    EXPECT_EQ(GlobalRouteHistoryService::instance().current()->key, "/note/detail/n9");
    // A failed call opens nothing, by tap or button.
    model.failed = true;
    // The changed model goes into a second card, since a card receives its model when it is
    // constructed. `tappable` and the action are still set, so `failed` alone overrides both.
    FunctionResultCard failedCard(model);
    EXPECT_FALSE(failedCard.isTappable());
    EXPECT_EQ(failedCard.openButton(), nullptr);
}

// Here `tappable` was never set, so the missing button is due to the failure and not to the card
// being tappable.
TEST_F(ResultOpenActions, AFailedCallHasNoOpenButton)
{
    FunctionResultRenderModel model;
    model.failed = true;
    model.openAction = ResultOpenAction{ResultOpenAction::Target::Note, QStringLiteral("打开笔记"), "n1", {}};
    FunctionResultCard card(model);
    EXPECT_EQ(card.openButton(), nullptr);
}

} // namespace
