/*
 * Checks where opening a hit leads. Hits built by hand from bare records go through _defaultOpen
 * and are judged by the page history, while the tag dialog's picks go through _openResult and are
 * judged by the current route. An opening may need a lookup first, so the history is compared
 * before and after within a time limit.
 */
#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/search/doc_search_result.h"
#include "app/service/search/note_search_result.h"
#include "app/service/search/task_node_search_result.h"
#include "app/service/search/task_search_result.h"
#include "app/tests/view/desktop/search/global_search_fixture.h"
#include "app/view/desktop/search/global_search_openers.h"

namespace tavrio::test {
namespace {

using namespace global_search;
using cloud_client::UuidValue;

class GlobalSearchOpenTest : public GlobalSearchTest
{
protected:
    void SetUp() override
    {
        GlobalSearchTest::SetUp();
        GlobalRouteHistoryService::resetForTesting();
        // Gives the history a first entry, so openedAfter has a key to compare with.
        GlobalRouteHistoryService::instance().initializeWithRoute(QStringLiteral("/note"));
    }
    // Where the page history stands once the opening (maybe a lookup) is done.
    QString openedAfter(const std::function<void()> &open)
    {
        // Held as a copy, so it remains the old entry after the history moves on.
        const auto before = GlobalRouteHistoryService::instance().current();
        open();
        // A change ends the wait early; an opening that does nothing takes the full second and
        // yields an empty string. Opening the page already current would look the same, so
        // consecutive cases need different routes.
        waitUntil([&] { return GlobalRouteHistoryService::instance().current()->key != before->key; }, 1000);
        const auto &now = GlobalRouteHistoryService::instance().current();
        return now->key == before->key ? QString() : now->key;
    }
};

TEST_F(GlobalSearchOpenTest, EachKindOpensItsPageOrNothing)
{
    QWidget context;
    cloud_client::ZoltNote note;
    note.uuid = UuidValue(QStringLiteral("n1"));
    cloud_client::DuvuZirNodeContent content;
    content.docGroupId = QStringLiteral("g9");
    content.docNodeId = QStringLiteral("d9");
    // Has no group id, as orphan below has no task id: both lack the part that their route is
    // built from.
    cloud_client::DuvuZirNodeContent loose;
    cloud_client::ZoltTaskNode item;
    item.uuid = UuidValue(QStringLiteral("i1"));
    item.taskId = QStringLiteral("t1");
    cloud_client::ZoltTaskNode orphan;

    const NoteSearchResult noteHit(note);
    EXPECT_EQ(openedAfter([&] { _defaultOpen(&context, noteHit); }), QStringLiteral("/note/detail/n1"));
    const DocSearchResult docHit(content);
    EXPECT_EQ(openedAfter([&] { _defaultOpen(&context, docHit); }), QStringLiteral("/doc/group/g9"));
    // A document opens the page of its group, g9; its own id d9 travels along as a parameter.
    EXPECT_EQ(GlobalRouteHistoryService::instance().current()->params->value(QStringLiteral("docNodeId")),
              QVariant(QStringLiteral("d9")));
    const TaskSearchResult taskHit(QVariantMap{{QStringLiteral("uuid"), QStringLiteral("t2")}});
    EXPECT_EQ(openedAfter([&] { _defaultOpen(&context, taskHit); }), QStringLiteral("/task/detail/t2"));
    const TaskNodeSearchResult itemHit(item);
    EXPECT_EQ(openedAfter([&] { _defaultOpen(&context, itemHit); }), QStringLiteral("/task/detail/t1"));
    // An item opens its task t1, and its own id i1 is passed in the state map, not in the
    // parameters.
    EXPECT_EQ(GlobalRouteHistoryService::instance().current()->stateMap->value(QStringLiteral("taskNodeId")),
              QVariant(QStringLiteral("i1")));

    const DocSearchResult looseHit(loose);
    EXPECT_EQ(openedAfter([&] { _defaultOpen(&context, looseHit); }), QString()) << "no group, no page";
    const TaskNodeSearchResult orphanHit(orphan);
    EXPECT_EQ(openedAfter([&] { _defaultOpen(&context, orphanHit); }), QString()) << "no task, no page";

    // The tag dialog's picks: a task item hands on nothing.
    EXPECT_TRUE(std::holds_alternative<cloud_client::ZoltNote>(pickRecordOf(noteHit)));
    EXPECT_TRUE(std::holds_alternative<QVariantMap>(pickRecordOf(taskHit)));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(pickRecordOf(itemHit)));
}

TEST_F(GlobalSearchOpenTest, TagPicksReplaceTheRoute)
{
    Routes::webRouter().setSpaceProvider([this] { return spaceId; });
    QWidget context;
    // Stored in the space, unlike the hand-made records above, so the route names an existing
    // note.
    cloud_client::ZoltNote note = addNote(QStringLiteral("标签笔记"), QStringLiteral("x"));
    _openResult(&context, note);
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/note/detail/") + note.uuid.toString());
    _openResult(&context, QVariantMap{{QStringLiteral("uuid"), QStringLiteral("t5")}});
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/task/detail/t5"));
    // Relies on the step before: the route must still be the one of t5.
    _openResult(&context, std::monostate{});
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/task/detail/t5")) << "a task item opens nothing";
    // This fixture adds no teardown for the routes, so the test resets them itself.
    Routes::resetForTesting();
}

} // namespace
} // namespace tavrio::test
