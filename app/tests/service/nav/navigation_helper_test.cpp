/*
 * Checks the names given to routes and the entries that the navigation helpers leave in the shared
 * page history. The name cases are plain pairs of location and expected name. The helper tests
 * call a destination and then read the history's current entry, which is reset around each test.
 */
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"

#include <gtest/gtest.h>

using namespace tavrio;

struct RouteNameCase
{
    const char *location;
    const char *name;
};

class RouteName : public ::testing::TestWithParam<RouteNameCase>
{
};

// Several rules can fit one location, so their order matters: /note/detail/9 must reach the detail
// rule before the general one for /note.
TEST_P(RouteName, FirstMatchingRuleWins)
{
    EXPECT_EQ(NavigationHelper::getRouteName(QString::fromUtf8(GetParam().location)),
              QString::fromUtf8(GetParam().name));
}

// The last segment is the fallback, as in /mobile/terms giving "terms". A query does not disturb
// the match: /desktop/import?space=abc is still named 导入.
INSTANTIATE_TEST_SUITE_P(Locations, RouteName,
                         ::testing::Values(RouteNameCase{"/", "首页"}, RouteNameCase{"/note", "笔记"},
                                           RouteNameCase{"/note/detail/9", "笔记详情"},
                                           RouteNameCase{"/mobile/note/share/9", "分享笔记"},
                                           RouteNameCase{"/doc/repo/1", "文档"},
                                           RouteNameCase{"/doc/search", "文档搜索"},
                                           RouteNameCase{"/task/detail/2", "任务详情"},
                                           RouteNameCase{"/task/statistic", "任务统计"},
                                           RouteNameCase{"/tags/manage", "标签管理"},
                                           RouteNameCase{"/mobile/search", "搜索"},
                                           RouteNameCase{"/user/resetPassword", "重置密码"},
                                           RouteNameCase{"/ai/skill-shop", "技能商店"},
                                           RouteNameCase{"/ai/employee", "AI团队"},
                                           RouteNameCase{"/space/create", "创建空间"},
                                           RouteNameCase{"/mobile", "首页"},
                                           RouteNameCase{"/mobile/terms", "terms"},
                                           RouteNameCase{"/desktop/import?space=abc", "导入"},
                                           RouteNameCase{"/terminal/fullscreen/t1", "t1"},
                                           RouteNameCase{"/login", "login"}));

class NavigationHelperTest : public ::testing::Test
{
protected:
    void SetUp() override { GlobalRouteHistoryService::resetForTesting(); }
    void TearDown() override { GlobalRouteHistoryService::resetForTesting(); }
    // Dereferences the optional unchecked, so a page must be open. The removal test, which ends
    // with none, asks the service directly.
    static const PageItem &current() { return *GlobalRouteHistoryService::instance().current(); }
};

TEST_F(NavigationHelperTest, DestinationsAndTheirParameters)
{
    NavigationHelper::initialize();
    EXPECT_EQ(current().key, "/note");
    NavigationHelper::navigateToTaskDetail(nullptr, "t1");
    EXPECT_EQ(current().key, "/task/detail/t1");
    EXPECT_EQ(*current().params, (QVariantMap{{"taskId", "t1"}}));
    // The true flag selects the /mobile route, and the item id becomes a second parameter beside
    // taskId.
    NavigationHelper::navigateToTaskDetail(nullptr, "t1", true, std::nullopt, QStringLiteral("i1"));
    EXPECT_EQ(current().key, "/mobile/task/detail/t1");
    EXPECT_EQ(current().params->size(), 2);

    NavigationHelper::navigateToSearch(nullptr);
    // Taken after the first search, so an equal size below means that the second one was
    // recognised as the same page and not recorded.
    const int back = GlobalRouteHistoryService::instance().backList().size();
    NavigationHelper::navigateToSearch(nullptr);
    EXPECT_EQ(GlobalRouteHistoryService::instance().backList().size(), back);
    EXPECT_FALSE(current().params.has_value());

    NavigationHelper::navigateToDoc(nullptr, false);
    NavigationHelper::navigateToDoc(nullptr, true);
    // Both calls lead to /doc, but refresh is part of the parameters. That makes the second a new
    // page and leaves the first in the back list.
    EXPECT_EQ(GlobalRouteHistoryService::instance().backList().last().key, "/doc");
    EXPECT_EQ(*current().params, (QVariantMap{{"refresh", true}}));
}

TEST_F(NavigationHelperTest, RemovalByAnUnknownKeyChangesNothing)
{
    NavigationHelper::navigateToNote(nullptr);
    int notified = 0;
    // Connected after the first navigation, so that its signal isn't counted.
    QObject::connect(&GlobalRouteHistoryService::instance(), &GlobalRouteHistoryService::changed,
                     [&] { ++notified; });
    NavigationHelper::removePageItemByKey("/nothing");
    // The helper stays silent for an unknown key, while the history's own remove signals even
    // then.
    EXPECT_EQ(notified, 0);
    NavigationHelper::removePageItemByKey("/note");
    EXPECT_EQ(notified, 1);
    // /note was the sole entry, so nothing can take its place.
    EXPECT_FALSE(GlobalRouteHistoryService::instance().current().has_value());
}
