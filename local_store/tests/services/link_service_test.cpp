#include "local_store/tests/services/repository_test.h"

#include "local_store/src/services/local_zolt_link_service.h"

using base::test::wait;

namespace local_store::test {
namespace {

using Links = LocalZoltLinkService;

class LinkServiceTest : public RepositoryTest
{
protected:
    Links &links() { return Links::getInstance(path()); }
    Links::LinkSet set(const char *uuid, const char *tags, qint64 created, bool top = false)
    {
        Links::LinkSet s;
        s.uuid = cloud_client::UuidValue(QString::fromUtf8(uuid));
        s.title = QString::fromUtf8(uuid);
        s.tags = QString::fromUtf8(tags);
        s.top = top;
        s.createTime = base::DateTime::fromMs(created);
        return s;
    }
};

TEST_F(LinkServiceTest, SetListsFilterByTagTextsAndPinFirst)
{
    wait(links().createLinkSet(set("s1", "work,home", 100)));
    wait(links().createLinkSet(set("s2", "work", 300)));
    wait(links().createLinkSet(set("s3", "homework", 200, true)));
    auto both = wait(links().queryLinkSetList(QString(), {"work", "home"}));
    ASSERT_EQ(both.size(), 2); // s3 matches as a substring
    EXPECT_EQ(both[0].uuid.toString(), QStringLiteral("s3"));
    auto all = wait(links().queryLinkSetList(QString(), {}));
    EXPECT_EQ(all[0].uuid.toString(), QStringLiteral("s3"));
    EXPECT_EQ(all[1].uuid.toString(), QStringLiteral("s2"));
    EXPECT_EQ(wait(links().queryLinkSetList(QString(), {}, 200)).size(), 1);
    // % and _ in a keyword or a tag text are their own characters.
    wait(links().createLinkSet(set("s_4", "50%", 50)));
    const auto underscore = wait(links().queryLinkSetList(QStringLiteral("_"), {}));
    ASSERT_EQ(underscore.size(), 1);
    EXPECT_EQ(underscore[0].uuid.toString(), QStringLiteral("s_4"));
    EXPECT_TRUE(wait(links().queryLinkSetList(QStringLiteral("%"), {})).isEmpty());
    EXPECT_EQ(wait(links().queryLinkSetList(QString(), {QStringLiteral("%")})).size(), 1);
    EXPECT_EQ(wait(links().queryLinkSetList(QString(), {QStringLiteral("w_rk")})).size(), 0);
}

TEST_F(LinkServiceTest, DeletingASetDeletesItsLinks)
{
    wait(links().createLinkSet(set("s1", "", 100)));
    for (int i = 0; i < 3; ++i) {
        Links::Link l;
        l.uuid = cloud_client::UuidValue(QString(QStringLiteral("l") + QString::number(i)));
        l.linkSetId = QStringLiteral("s1");
        l.orderIndex = i == 2 ? 0 : 1;
        l.createTime = base::DateTime::fromMs(100 + i);
        wait(links().createLink(l));
    }
    auto list = wait(links().queryLinkList("s1", QString()));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].uuid.toString(), QStringLiteral("l2"));
    EXPECT_EQ(list[1].uuid.toString(), QStringLiteral("l1"));
    wait(links().deleteLinkSet("s1"));
    EXPECT_TRUE(wait(links().queryLinkList("s1", QString())).isEmpty());
    EXPECT_FALSE(wait(links().queryLinkSet("s1")));
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT deleteTime) FROM (SELECT deleteTime FROM zolt_link UNION ALL SELECT deleteTime FROM zolt_link_set)"), 1);
    wait(links().batchInsertLinks({}));
}

} // namespace
} // namespace local_store::test
