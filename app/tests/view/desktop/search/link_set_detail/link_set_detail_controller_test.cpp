/*
 * Drives the link set panel's controller against stored notes, documents and tasks. One test opens
 * the panel and checks how its tabs, type filter and search box agree. Another runs a bare
 * controller without a view, turns search hits into links and reads them back from the store. The
 * last is a plain table over the estimate parser of the quick task dialog and needs no fixture.
 */
#include "app/service/search/doc_search_result.h"
#include "app/service/search/note_search_result.h"
#include "app/service/search/task_node_search_result.h"
#include "app/service/search/task_row_map.h"
#include "app/service/search/task_search_result.h"
#include "app/tests/view/desktop/search/link_set_detail/link_panel_fixture.h"
#include "app/view/desktop/search/link_set_detail/quick_create_task_controller.h"
#include "app/widgets/desktop/desktop_segmented_nav.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using C = ZoltLinkSetDetailController;

QStringList tabTexts(ZoltLinkSetDetailView *view)
{
    // The items' texts come out in tab order, so one list comparison checks labels, counts and
    // order together.
    QStringList out;
    for (auto *item : view->tabBar()->items())
        out << item->text();
    return out;
}

TEST_F(LinkPanelTest, TabsCountKindsWhileAllCountsWhatIsListed)
{
    const auto a = addNote(QStringLiteral("笔记甲"), QStringLiteral("甲"));
    const auto b = addNote(QStringLiteral("笔记乙"), QStringLiteral("乙"));
    const auto d = addDoc(QStringLiteral("文档丙"), QStringLiteral("丙"));
    link(C::kNote, a.uuid.toString(), QStringLiteral("Alpha 读书"), QStringLiteral("第一章"));
    link(C::kNote, b.uuid.toString(), QStringLiteral("beta"));
    link(C::kDoc, d.uuid.toString(), QStringLiteral("设计文档"));
    auto *view = open();
    EXPECT_EQ(view->header()->titleText()->text(), QStringLiteral("阅读清单"));
    // A kind with no links shows its bare name: the fixture holds no task link, so the last tab
    // reads "任务" and not "任务 0".
    EXPECT_EQ(tabTexts(view), (QStringList{"全部 3", "笔记 2", "文档 1", "任务"}));

    view->controller()->setType(C::kNote);
    // Picking a kind narrows only the first tab's count, 3 to 2. The kind tabs keep counting the
    // whole set, so "文档 1" stays although no document is listed.
    EXPECT_EQ(tabTexts(view), (QStringList{"全部 2", "笔记 2", "文档 1", "任务"}));
    EXPECT_EQ(view->cards().size(), 2);

    // The panel's own filter: trimmed, any case, title or description.
    view->controller()->setType(std::nullopt);
    view->controller()->onSearchChanged(QStringLiteral("  ALPHA "));
    EXPECT_EQ(tabTexts(view), (QStringList{"全部 1", "笔记 2", "文档 1", "任务"}));
    // Only the first note's description, "第一章", holds this text; no title does, so the one hit
    // proves that descriptions are searched.
    view->controller()->onSearchChanged(QStringLiteral("第一"));
    EXPECT_EQ(view->controller()->shownLinks.size(), 1);
    view->controller()->onSearchChanged(QStringLiteral("无此链接"));
    EXPECT_TRUE(view->showsEmpty());

    // An unknown set keeps the default title and lists nothing.
    setUuid = QStringLiteral("no-such-set");
    auto *other = open();
    EXPECT_EQ(other->header()->titleText()->text(), C::kDefaultTitle);
    EXPECT_TRUE(other->showsEmpty());
}

TEST_F(LinkPanelTest, SearchHitsBecomeLinksOnceEach)
{
    // The empty content matters: it leaves this hit without a description, which the check on the
    // stored links below relies on.
    const auto note = addNote(QStringLiteral("读书笔记"), QString());
    const auto node = addDoc(QStringLiteral("架构说明"), QStringLiteral("分层"));
    const auto task = addTask(QStringLiteral("整理书单"), QStringLiteral("本周"));
    cloud_client::DuvuZirNodeContent content = *base::test::wait(
        DocServiceImpl::getInstance(spaceId).queryNodeContent(node.uuid.toString()));
    // The item carries its own uuid, but its taskId is the uuid of the task above, and that is
    // what makes it a duplicate later.
    cloud_client::ZoltTaskNode item;
    item.uuid = cloud_client::UuidValue(QStringLiteral("item-1"));
    item.taskId = task.uuid.toString();
    item.name = QStringLiteral("第一本");

    C controller(setUuid);
    QSignalSpy toasts(&controller, &C::toastRequested);
    finishWithin(controller.refresh());

    struct Case
    {
        // Held by base pointer so that one table can mix the three result classes;
        // addLinkFromSearch takes the base by reference.
        std::shared_ptr<global_search::SearchResult> hit;
        QString type;
        QString target;
    };
    const std::vector<Case> cases{
        {std::make_shared<global_search::NoteSearchResult>(note), C::kNote, note.uuid.toString()},
        {std::make_shared<global_search::DocSearchResult>(content), C::kDoc, node.uuid.toString()},
        {std::make_shared<global_search::TaskSearchResult>(global_search::taskRowMap(task)), C::kTask,
         task.uuid.toString()},
    };
    for (const auto &c : cases) {
        finishWithin(controller.addLinkFromSearch(*c.hit));
        // takeLast removes the signal it reads, so a later pass cannot mistake this toast for its
        // own.
        EXPECT_EQ(toasts.takeLast().first().toString(), C::kAdded) << c.type.toStdString();
        const auto all = stored();
        // Each case has a different type, so the type alone finds the link that this pass has just
        // added.
        const auto it = std::find_if(all.begin(), all.end(), [&](const auto &l) { return l.type == c.type; });
        ASSERT_NE(it, all.end()) << c.type.toStdString();
        EXPECT_EQ(it->targetUuid, c.target);
        EXPECT_EQ(it->title, c.hit->name);
        EXPECT_FALSE(it->orderIndex.has_value());
    }
    // The note hit had no description: the link has none either.
    for (const auto &l : stored())
        EXPECT_EQ(l.description.has_value(), l.type != C::kNote) << l.type->toStdString();

    // The same targets again, a task item's hit for its task among them.
    for (const auto &c : cases) {
        finishWithin(controller.addLinkFromSearch(*c.hit));
        EXPECT_EQ(toasts.takeLast().first().toString(), C::kDuplicate);
    }
    finishWithin(controller.addLinkFromSearch(global_search::TaskNodeSearchResult(item)));
    EXPECT_EQ(toasts.takeLast().first().toString(), C::kDuplicate);
    // Three adds and then four refused repeats leave three links in the store.
    EXPECT_EQ(stored().size(), 3);
    EXPECT_EQ(controller.noteCount() + controller.docCount() + controller.taskCount(), 3);
}

// The number must be whole to count. "10" minutes gives 10 × 60,000 = 600,000 ms, while "1.5"
// hours gives 0 and not 5,400,000. Letters and an empty field give 0 as well.
TEST(QuickTaskEstimate, WholeNumbersTimesTheUnitAndZeroForTheRest)
{
    struct Case
    {
        QString number;
        QString unit;
        qint64 ms;
    };
    for (const auto &c : std::vector<Case>{{"10", TaskEstimate::kMinute, 600'000},
                                           {"2", TaskEstimate::kHour, 7'200'000},
                                           {"1", TaskEstimate::kDay, 86'400'000},
                                           {"abc", TaskEstimate::kHour, 0},
                                           {"1.5", TaskEstimate::kHour, 0},
                                           {"", TaskEstimate::kMinute, 0}})
        EXPECT_EQ(QuickCreateTaskController::estimateMs({c.number, c.unit}), c.ms) << c.number.toStdString();
}

} // namespace
} // namespace tavrio::test
