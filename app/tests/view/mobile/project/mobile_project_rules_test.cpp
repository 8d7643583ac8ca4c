/*
 * Checks the rules behind the mobile project pages without building a widget: mapping between
 * stored records and page values, applying an edited form to a stored record, and wording times
 * for the list and detail pages. The tests feed fixed input to free functions and static
 * formatters and compare the results. Where a result depends on the current time, a PinnedClock on
 * the test's stack must exist before the first call that reads it.
 */
#include "app/service/project/agent_project_form.h"
#include "app/service/project/project_mapper.h"
#include "app/view/mobile/project/mobile_project_detail_page.h"
#include "app/view/mobile/project/mobile_project_list_page.h"
#include "base/clock.h"

#include <QTimeZone>
#include <QUuid>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

// Pins "now" and the zone for one test.
class PinnedClock
{
public:
    // The clock takes microseconds, hence the factor 1000 on the milliseconds since the epoch.
    explicit PinnedClock(const QDateTime &now) : _clock(now.toMSecsSinceEpoch() * 1000, now.timeZone())
    {
        // Registered by address, so this object must outlive the code that asks for the time.
        base::Clock::setCurrentForTesting(&_clock);
    }
    // Runs before _clock is destroyed; without it the current clock would point at a dead object
    // once the test ends.
    ~PinnedClock() { base::Clock::setCurrentForTesting(nullptr); }
    base::FixedClock &clock() { return _clock; }

private:
    base::FixedClock _clock;
};

// A plain offset of 28800 seconds, with no daylight saving to shift the expected texts.
const QTimeZone kZone(8 * 3600);

TEST(MobileProjectMapperTest, RecordsAndValuesMapBothWays)
{
    const PinnedClock pin(QDateTime(QDate(2024, 3, 5), QTime(9, 7), kZone));
    agent::ProjectEntity record;
    record.uuid = QStringLiteral("ABCDEF12-3456-4789-8ABC-DEF012345678");
    record.userId = 7;
    record.spaceId = QStringLiteral("sp");
    record.title = QStringLiteral("项目");
    record.description = QStringLiteral("说明");
    record.audit.createTime = 1000;
    record.audit.updateTime = 2000;
    record.audit.createBy = QStringLiteral("me");

    struct Case
    {
        int deleted;
        bool shownDeleted;
    };
    // Just the value 1 counts as deleted. A stored 2 is shown as not deleted and comes back as 0,
    // so the round trip does not keep it.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.deleted);
        record.audit.deleted = c.deleted;
        const ZoltProject value = zoltProjectFromAgentProject(record);
        // Peers may write the uuid in upper case; the pages show and copy it lower-cased.
        EXPECT_EQ(value.uuid, QStringLiteral("abcdef12-3456-4789-8abc-def012345678"));
        EXPECT_FALSE(value.id);
        EXPECT_EQ(value.deleted, c.shownDeleted);
        EXPECT_EQ(value.createTime->ms(), 1000);
        EXPECT_EQ(value.updateTime->ms(), 2000);
        EXPECT_EQ(value.userId, 7);
        EXPECT_FALSE(value.deleteTime);

        // The passed fields replace those of the value: the title becomes 新, and the absent
        // description is cleared rather than inherited. The uuid, creation time and creator still
        // come from the value.
        const agent::ProjectEntity back = agentProjectFromZoltProject(
            value, QStringLiteral("sp2"), QStringLiteral("新"), std::nullopt, QStringLiteral("/w"), std::nullopt);
        EXPECT_EQ(back.uuid, value.uuid);
        EXPECT_EQ(back.audit.deleted, c.shownDeleted ? 1 : 0);
        EXPECT_EQ(back.spaceId, QStringLiteral("sp2"));
        EXPECT_EQ(back.title, QStringLiteral("新"));
        EXPECT_FALSE(back.description);
        EXPECT_EQ(back.workPath, QStringLiteral("/w"));
        EXPECT_EQ(back.audit.createTime, 1000);
        EXPECT_EQ(back.audit.createBy, QStringLiteral("me"));
        // The old update time 2000 is not carried over. The pinned clock makes an exact comparison
        // with now possible.
        EXPECT_EQ(back.audit.updateTime, base::Clock::current().nowMs());
    }

    // With no earlier value a new record is made: a random uuid, one moment for both times and no
    // user.
    const agent::ProjectEntity fresh = agentProjectFromZoltProject(std::nullopt, QStringLiteral("sp"),
                                                                   QStringLiteral("名"), {}, {}, {});
    EXPECT_EQ(QUuid::fromString(fresh.uuid).version(), QUuid::Random);
    EXPECT_EQ(fresh.audit.deleted, 0);
    EXPECT_EQ(fresh.audit.createTime, fresh.audit.updateTime);
    EXPECT_EQ(fresh.audit.createTime, base::Clock::current().nowMs());
    EXPECT_FALSE(fresh.userId);
}

TEST(MobileProjectFormTest, OptionalTextsAndTheWholeFormClearWhatWasEmptied)
{
    struct Text
    {
        const char *in;
        std::optional<QString> out;
    };
    // Blanks are cut at the ends but kept inside, and text with nothing left gives no value
    // instead of an empty string.
    for (const Text &t : {Text{"  a b ", QStringLiteral("a b")}, Text{"   ", std::nullopt}, Text{"", std::nullopt},
                          Text{"\tx\n", QStringLiteral("x")}}) {
        SCOPED_TRACE(t.in);
        EXPECT_EQ(agent_project_form::projectOptionalText(QString::fromUtf8(t.in)), t.out);
    }

    agent::ProjectEntity stored;
    stored.uuid = QStringLiteral("u");
    stored.title = QStringLiteral("旧");
    stored.description = QStringLiteral("说明");
    stored.workPath = QStringLiteral("/old");
    stored.gitUrl = QStringLiteral("https://git.example/a.git");
    stored.audit.createTime = 5;
    const agent::ProjectEntity next = agent_project_form::editedFromForm(
        stored, QStringLiteral(" 新 "), QStringLiteral("说明"), QStringLiteral("  "), QString(), 99);
    EXPECT_EQ(next.title, QStringLiteral("新"));
    EXPECT_EQ(next.description, QStringLiteral("说明"));
    // An emptied field is cleared, not kept.
    EXPECT_FALSE(next.workPath);
    EXPECT_FALSE(next.gitUrl);
    EXPECT_EQ(next.audit.createTime, 5);
    EXPECT_EQ(next.audit.updateTime, 99);
    EXPECT_EQ(next.uuid, stored.uuid);
}

TEST(MobileProjectTimeTest, CardAgesAndDetailTimes)
{
    const QDateTime now(QDate(2024, 3, 12), QTime(12, 0), kZone);
    const PinnedClock pin(now);
    struct Case
    {
        qint64 agoSeconds;
        const char *text;
    };
    // Units are rounded down: 3599 seconds are 59 minutes, 604799 seconds still 6 days, and from
    // 604800 on the date is shown. For 400 days, 366 lead back over 29 February to 2023-03-12 and
    // 34 more to 2023-02-06.
    const Case cases[] = {
        {0, "刚刚"},
        {30, "刚刚"},
        {59, "刚刚"},
        {60, "1分钟前"},
        {59 * 60 + 59, "59分钟前"},
        {3600, "1小时前"},
        {23 * 3600 + 3599, "23小时前"},
        {24 * 3600, "1天前"},
        {6 * 86400 + 86399, "6天前"},
        {7 * 86400, "2024-03-05"},
        {400 * 86400, "2023-02-06"},
        // A clock ahead of ours reads as now.
        {-120, "刚刚"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto time = base::DateTime::fromMs(now.toMSecsSinceEpoch() - c.agoSeconds * 1000);
        EXPECT_EQ(MobileProjectListPage::formatDateTime(time), QString::fromUtf8(c.text));
    }
    // A missing time leaves the card blank, while the detail page below has a word for it.
    EXPECT_EQ(MobileProjectListPage::formatDateTime(std::nullopt), QString());

    const QDateTime early(QDate(2024, 3, 5), QTime(9, 7), kZone);
    EXPECT_EQ(MobileProjectDetailPage::formatDateTime(base::DateTime::fromMs(early.toMSecsSinceEpoch())),
              QStringLiteral("2024-03-05 09:07"));
    EXPECT_EQ(MobileProjectDetailPage::formatDateTime(std::nullopt), QStringLiteral("未知"));
}

} // namespace
} // namespace tavrio::test
