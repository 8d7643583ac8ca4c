/*
 * Drives the mobile note list controller against notes seeded into the fixture's space and
 * compares the titles it holds, newest first. Refresh and load-more are awaited directly, and a
 * refresh has to come first because paging continues from the oldest loaded note. Tag and day
 * changes reload the list on their own, so those results are polled for.
 */
#include "app/service/note/note_service_impl.h"
#include "app/tests/view/mobile/note/mobile_note_tab_fixture.h"
#include "app/view/mobile/note/mobile_note_controller.h"

#include <QDateTime>
#include <QTimeZone>

namespace tavrio::test {
namespace {

using base::test::wait;

QStringList titles(const MobileNoteController &c)
{
    QStringList out;
    for (const auto &note : c.noteList)
        out << note.title.value_or(QString());
    return out;
}

// Noon UTC falls on the same calendar date in zones from UTC-12 to just under UTC+12, which suits
// the checks made per day.
qint64 noonUtc(int daysAgo, int hour = 12)
{
    return QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(hour, 0), QTimeZone::utc()).toMSecsSinceEpoch();
}

class MobileNoteControllerTest : public MobileNoteTabTest
{
};

TEST_F(MobileNoteControllerTest, PagesByAStrictCreateTimeCursorAndMergesAnIncrementalRefresh)
{
    // Note i is created i minutes before this moment, so 笔记0 is the newest. Starting an hour back
    // leaves room for a newer note later on.
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - 3600'000;
    QStringList uuids;
    for (int i = 0; i < 45; ++i)
        uuids << seed(QStringLiteral("笔记%1").arg(i), start - i * 60'000).uuid.toString();
    MobileNoteController c;
    wait(c.refresh());
    ASSERT_EQ(c.noteList.size(), 20);
    EXPECT_FALSE(c.loadMoreState.noMore);
    EXPECT_EQ(c.allTotal(), QStringLiteral("45"));
    // Created at the same moment as the oldest loaded note: the next page skips it.
    seed(QStringLiteral("同刻"), c.noteList.last().createTime->ms());
    // The cursor is the create time of 笔记19 and is exclusive, so this page runs from 笔记20 to 笔记39.
    wait(c.loadMore());
    EXPECT_EQ(c.noteList.size(), 40);
    wait(c.loadMore());
    EXPECT_EQ(c.noteList.size(), 45);
    EXPECT_FALSE(c.loadMoreState.noMore) << "a short page does not end the list";
    // The third page brought only five notes; it takes this empty one to set noMore.
    wait(c.loadMore());
    EXPECT_EQ(c.noteList.size(), 45);
    EXPECT_TRUE(c.loadMoreState.noMore);
    EXPECT_FALSE(titles(c).contains(QStringLiteral("同刻")));
    for (int i = 0; i < 45; ++i)
        ASSERT_EQ(c.noteList[i].title, QStringLiteral("笔记%1").arg(i));

    // Deleted elsewhere, and a new note: the loaded pages further down stay.
    wait(NoteServiceImpl::getInstance(spaceId).deleteNote({uuids[30]}));
    // One note gone from the second page and one added on top: 45 - 1 + 1 is 45 again.
    seed(QStringLiteral("新笔记"), QDateTime::currentMSecsSinceEpoch());
    wait(c.refresh());
    EXPECT_EQ(c.noteList.size(), 45);
    EXPECT_EQ(c.noteList.first().title, QStringLiteral("新笔记"));
    EXPECT_FALSE(titles(c).contains(QStringLiteral("笔记30")));
    EXPECT_TRUE(titles(c).contains(QStringLiteral("笔记44")));

    // A full refresh starts over at the first page.
    wait(c.refresh(RefreshType::full));
    EXPECT_EQ(c.noteList.size(), 20);
    EXPECT_FALSE(c.loadMoreState.noMore);
}

TEST_F(MobileNoteControllerTest, EmptySpaceEndsTheListAtOnce)
{
    MobileNoteController c;
    // The first page is already empty, so no load-more is needed to reach the end.
    wait(c.refresh());
    EXPECT_TRUE(c.noteList.isEmpty());
    EXPECT_TRUE(c.loadMoreState.noMore);
    EXPECT_EQ(c.allTotal(), QStringLiteral("0"));
}

TEST_F(MobileNoteControllerTest, DrawerTagsAndDayFilterTheList)
{
    seed(QStringLiteral("工作一"), noonUtc(3), QStringLiteral("工作"));
    seed(QStringLiteral("生活一"), noonUtc(2), QStringLiteral("生活"));
    seed(QStringLiteral("两者"), noonUtc(2, 14), QStringLiteral("工作, 生活"));
    seed(QStringLiteral("无标签"), noonUtc(1));
    MobileNoteController c;
    wait(c.refresh());
    EXPECT_EQ(c.tagNames(), (QStringList{QStringLiteral("工作"), QStringLiteral("生活")}));
    EXPECT_EQ(c.tagTotal(), QStringLiteral("2"));
    const QDate day2 = QDate::currentDate().addDays(-2);
    EXPECT_EQ(c.heatMapData()[day2], 2);
    EXPECT_EQ(c.heatMapData()[QDate::currentDate().addDays(-3)], 1);

    // The toggles return before the list has reloaded, so this waits up to five seconds for the
    // exact titles in order.
    const auto shows = [&](const QStringList &expected) {
        return waitUntil([&] { return titles(c) == expected; }, 5000);
    };
    c.toggleTag(QStringLiteral("工作"));
    EXPECT_TRUE(c.isSelectTag(QStringLiteral("工作")));
    EXPECT_TRUE(shows({QStringLiteral("两者"), QStringLiteral("工作一")})) << titles(c).join(',').toStdString();
    c.toggleTag(QStringLiteral("生活"));
    EXPECT_TRUE(shows({QStringLiteral("两者"), QStringLiteral("生活一"), QStringLiteral("工作一")}))
        << "several tags widen the list";
    c.toggleTag(QStringLiteral("工作"));
    c.toggleTag(QStringLiteral("生活"));
    EXPECT_TRUE(
        shows({QStringLiteral("无标签"), QStringLiteral("两者"), QStringLiteral("生活一"), QStringLiteral("工作一")}));

    c.updateSelectDate(day2);
    EXPECT_EQ(c.selectDate(), day2);
    EXPECT_TRUE(shows({QStringLiteral("两者"), QStringLiteral("生活一")}));
    // Choosing the selected day a second time clears the filter.
    c.updateSelectDate(day2);
    EXPECT_FALSE(c.selectDate());
    EXPECT_TRUE(
        shows({QStringLiteral("无标签"), QStringLiteral("两者"), QStringLiteral("生活一"), QStringLiteral("工作一")}));
}

} // namespace
} // namespace tavrio::test
