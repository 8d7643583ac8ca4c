/*
 * Tests the page history: one current entry between a back list and a forward list, where moving
 * to a page also calls a navigator. A recording navigator and a counter on the changed signal let
 * the tests tell apart three effects: the lists changed, listeners were told, and a navigation
 * took place. The history is a single shared instance, so the fixture resets it before and after
 * each test.
 */
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/route_navigator.h"

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

// Stands in for the real navigation and keeps what it was given. Both lists grow together, so the
// same index in each belongs to one call.
struct RecordingNavigator final : RouteNavigator
{
    QStringList locations;
    QList<QVariantMap> extras;
    void go(const QString &location, const QVariantMap &extra) override
    {
        locations << location;
        extras << extra;
    }
};

// Uses the key as the name too and leaves stateMap unset; a test that needs one sets it
// afterwards.
PageItem page(const QString &key, std::optional<QVariantMap> params = std::nullopt)
{
    return PageItem{key, key, std::move(params), std::nullopt};
}

QStringList keys(const QList<PageItem> &items)
{
    QStringList out;
    for (const auto &item : items)
        out << item.key;
    return out;
}

class HistoryTest : public ::testing::Test
{
protected:
    // The reset precedes the set-up so that the navigator and the counter start on an empty
    // history.
    void SetUp() override
    {
        GlobalRouteHistoryService::resetForTesting();
        history().setNavigator(&navigator);
        QObject::connect(&history(), &GlobalRouteHistoryService::changed, [this] { ++notified; });
    }
    // The service was given a pointer to a member of this fixture, so the reset has to run before
    // the fixture is destroyed.
    void TearDown() override { GlobalRouteHistoryService::resetForTesting(); }
    static GlobalRouteHistoryService &history() { return GlobalRouteHistoryService::instance(); }

    RecordingNavigator navigator;
    int notified = 0;
};

} // namespace

// At the second "/a" the entries are /a and /b; the old /a is dropped and /b remains behind the
// new one. The navigator is still called for each of the three pushes.
TEST_F(HistoryTest, PushingAPageAgainDropsItsOlderCopies)
{
    for (const char *key : {"/a", "/b", "/a"})
        history().push(nullptr, page(key));
    EXPECT_EQ(history().current()->key, "/a");
    EXPECT_EQ(keys(history().backList()), QStringList{"/b"});
    EXPECT_EQ(navigator.locations, (QStringList{"/a", "/b", "/a"}));
}

// 52 pushes make /p51 current with 51 pages before it. The limit of 50 drops the oldest, /p0,
// which leaves /p1 to /p50.
TEST_F(HistoryTest, BackListKeepsTheFiftyBeforeTheCurrent)
{
    for (int i = 0; i < 52; ++i)
        history().push(nullptr, page(QStringLiteral("/p%1").arg(i)));
    // Must stop the test on failure, because first() and last() below need a list that isn't
    // empty.
    ASSERT_EQ(history().backList().size(), 50);
    EXPECT_EQ(history().backList().first().key, "/p1");
    EXPECT_EQ(history().backList().last().key, "/p50");
    EXPECT_EQ(history().current()->key, "/p51");
}

TEST_F(HistoryTest, SamePageIsNavigatedAgainButNotRecorded)
{
    history().push(nullptr, page("/a", QVariantMap{{"x", 1}}));
    history().push(nullptr, page("/b"));
    const int before = notified;
    PageItem again = page("/b", QVariantMap{}); // empty equals missing
    // State is not part of what makes a page the same. The push counts as a repeat, and the
    // recorded entry keeps its own unset stateMap.
    again.stateMap = QVariantMap{{"s", 1}};
    history().push(nullptr, again);
    EXPECT_EQ(notified, before);
    EXPECT_EQ(keys(history().backList()), QStringList{"/a"});
    EXPECT_FALSE(history().current()->stateMap.has_value());
    // The pushes of /a, /b and the repeated /b each navigated.
    EXPECT_EQ(navigator.locations.size(), 3);

    // Same key, other parameters: a new page.
    history().push(nullptr, page("/b", QVariantMap{{"y", 2}}));
    EXPECT_EQ(keys(history().backList()), (QStringList{"/a", "/b"}));
    // The parameters of the page are what the navigator receives as extra.
    EXPECT_EQ(navigator.extras.last(), (QVariantMap{{"y", 2}}));
}

TEST_F(HistoryTest, BackAndForwardSequences)
{
    for (const char *key : {"/a", "/b", "/c"})
        history().push(nullptr, page(key));
    history().goBack(nullptr);
    history().goBack(nullptr);
    EXPECT_EQ(history().current()->key, "/a");
    // The forward list has the nearest page first, whereas the back list has the oldest first.
    EXPECT_EQ(keys(history().forwardList()), (QStringList{"/b", "/c"}));
    EXPECT_FALSE(history().canBack());
    history().goBack(nullptr); // nothing behind
    EXPECT_EQ(history().current()->key, "/a");
    history().goForward(nullptr);
    history().goForward(nullptr);
    EXPECT_EQ(history().current()->key, "/c");
    EXPECT_EQ(keys(history().backList()), (QStringList{"/a", "/b"}));
    EXPECT_FALSE(history().canForward());
    // Skips the three pushes. Four moves remain, so the goBack with nothing behind it did not
    // navigate.
    EXPECT_EQ(navigator.locations.mid(3), (QStringList{"/b", "/a", "/b", "/c"}));

    history().goBack(nullptr);
    // Going back left /c ahead; a new page discards that branch.
    history().push(nullptr, page("/d"));
    EXPECT_TRUE(history().forwardList().isEmpty());
}

// The page behind moves up to become current, and without one there is no current page. Neither
// step navigates, so showing another page is left to the caller.
TEST_F(HistoryTest, RemovingTheCurrentEntry)
{
    history().push(nullptr, page("/a"));
    history().push(nullptr, page("/b"));
    const int navigations = navigator.locations.size();
    history().remove(page("/b"));
    EXPECT_EQ(history().current()->key, "/a");
    EXPECT_FALSE(history().canBack());
    history().remove(page("/a"));
    EXPECT_FALSE(history().current().has_value());
    EXPECT_EQ(navigator.locations.size(), navigations);

    // With no current entry there is nothing to move to the back list, so it stays empty.
    history().push(nullptr, page("/c"));
    EXPECT_TRUE(history().backList().isEmpty());
}

TEST_F(HistoryTest, RemoveDropsEveryCopyAndAlwaysNotifies)
{
    for (const char *key : {"/a", "/b", "/c"})
        history().push(nullptr, page(key));
    history().goBack(nullptr); // current /b, back [/a], forward [/c]
    const int before = notified;
    history().remove(page("/c"));
    history().remove(page("/zzz"));
    // One signal per call, even for /zzz, which was not in the history.
    EXPECT_EQ(notified, before + 2);
    EXPECT_TRUE(history().forwardList().isEmpty());
    EXPECT_EQ(history().getPageItem("/a")->key, "/a");
    EXPECT_FALSE(history().getPageItem("/zzz").has_value());
}

TEST_F(HistoryTest, UpdateCurrentParamsMergesWithoutNavigating)
{
    history().initializeWithRoute();
    EXPECT_EQ(history().current()->name, "笔记");
    PageItem item = page("/task", QVariantMap{{"a", 1}, {"b", 2}});
    item.stateMap = QVariantMap{{"search", "x"}};
    history().push(nullptr, item);
    const int navigations = navigator.locations.size();
    // Merges key by key: a stays 1, b goes from 2 to 3 and c is added. Key and stateMap of the
    // entry are untouched.
    history().updateCurrentParams({{"b", 3}, {"c", 4}});
    EXPECT_EQ(*history().current()->params, (QVariantMap{{"a", 1}, {"b", 3}, {"c", 4}}));
    EXPECT_EQ(*history().current()->stateMap, (QVariantMap{{"search", "x"}}));
    EXPECT_EQ(history().current()->key, "/task");
    EXPECT_EQ(navigator.locations.size(), navigations);
}

TEST(PageItem, InitialNamesAndTextForms)
{
    EXPECT_EQ(GlobalRouteHistoryService::initialName("/"), "首页");
    EXPECT_EQ(GlobalRouteHistoryService::initialName("/mobile/note"), "首页");
    EXPECT_EQ(GlobalRouteHistoryService::initialName("/doc/repo/1"), "文档");
    // Without a matching rule the last path segment becomes the name.
    EXPECT_EQ(GlobalRouteHistoryService::initialName("/x/y"), "y");
    const PageItem item{"/note", "笔记", std::nullopt, std::nullopt};
    EXPECT_EQ(item.toString(), "PageItem(key: /note, name: 笔记)");
    // Equality looks at the key alone, so another name and other parameters make no difference.
    // Push is stricter and compares parameters as well.
    EXPECT_EQ(item, (PageItem{"/note", "other", QVariantMap{{"a", 1}}, std::nullopt}));
}

// A page hands an object (an employee's agent proxy) on to the next page; the
// object goes while its entry waits in the history. Going back to the entry
// hands on no object rather than the freed one, and a live one still arrives.
TEST_F(HistoryTest, AnObjectInAnEntryIsHandedOnOnlyWhileItLives)
{
    // On the heap so that it can be deleted while its entry waits; the other object lives until
    // the test ends.
    auto *proxy = new QObject;
    QObject kept;
    const auto withObject = [](QObject *object) {
        return QVariantMap{{QStringLiteral("agentProxy"), QVariant::fromValue(object)},
                           {QStringLiteral("employeeId"), QStringLiteral("e1")}};
    };
    history().push(nullptr, page("/spec-read", withObject(proxy)));
    history().push(nullptr, page("/spec-edit", withObject(&kept)));
    history().push(nullptr, page("/other"));
    // At this point /spec-read is two steps back and still refers to the object.
    delete proxy;
    history().goBack(nullptr);
    ASSERT_EQ(navigator.locations.last(), "/spec-edit");
    EXPECT_EQ(navigator.extras.last().value("agentProxy").value<QObject *>(), &kept);
    history().goBack(nullptr);
    ASSERT_EQ(navigator.locations.last(), "/spec-read");
    const QVariant handed = navigator.extras.last().value("agentProxy");
    // The parameter keeps its key and its pointer type and just holds null, so a page can read it
    // as usual and test for null.
    EXPECT_TRUE(handed.canConvert<QObject *>());
    EXPECT_EQ(handed.value<QObject *>(), nullptr);
    EXPECT_EQ(navigator.extras.last().value("employeeId").toString(), "e1");
    // The same entry pushed again is still the same page.
    history().push(nullptr, page("/spec-read", withObject(nullptr)));
    // Both goBack calls emptied the back list. If the entry with the dead object did not equal one
    // with null, this push would have moved it there.
    EXPECT_EQ(keys(history().backList()), QStringList{});
}
