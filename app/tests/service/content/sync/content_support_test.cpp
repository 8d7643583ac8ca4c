/*
 * Checks how stored tag text becomes a list of names, and that a push publishes an event only when
 * it carried rows and succeeded.
 */
#include "app/service/content/content_support.h"
#include "app/tests/service/content/content_test_fixture.h"

#include "base/testing/wait.h"

using namespace tavrio;
using base::test::wait;

TEST(ContentSupport, ReadTagNames)
{
    struct Case
    {
        std::optional<QString> text;
        QStringList names;
    };
    // A JSON array made up of strings keeps its items untouched, so " b" keeps its space. Other
    // text is split at commas, trimmed and stripped of empty parts; ["a",1] holds a number, so it
    // is split too, into ["a" and 1].
    const QList<Case> cases = {
        {std::nullopt, {}},
        {QString(), {}},
        {QStringLiteral(R"(["a"," b"])"), {"a", " b"}},
        {QStringLiteral(" a , b,, c "), {"a", "b", "c"}},
        {QStringLiteral(R"(["a",1])"), {R"(["a")", "1]"}},
        {QStringLiteral("单"), {"单"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(content::readTagNames(c.text), c.names) << c.text.value_or("null").toStdString();
}

class PushTest : public test::ContentTest
{
};

TEST_F(PushTest, AwaitedPushPublishesAfterTheBridgeAndDetachedFailsWithoutEvent)
{
    wait(content::pushRows(spaceId, ZoltbakDataType::tag, {base::Json{{"uuid", "t1"}}}, DataChangeType::create));
    ASSERT_EQ(pushesOf(ZoltbakDataType::tag).size(), 1);
    ASSERT_EQ(eventsOf(ZoltbakDataType::tag).size(), 1);
    EXPECT_EQ(events[0].dataUuids, QStringList{"t1"});

    wait(content::pushRows(spaceId, ZoltbakDataType::tag, {}, DataChangeType::create));
    EXPECT_THROW(wait(content::pushRowsDetached(QString(), ZoltbakDataType::note, {base::Json{{"uuid", "n"}}},
                                                DataChangeType::create)),
                 std::exception);
    // An event published late would arrive during this wait, so the count below covers those too.
    settle();
    EXPECT_EQ(events.size(), 1);
}
