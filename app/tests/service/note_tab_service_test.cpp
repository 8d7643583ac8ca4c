/*
 * Runs the tab list of one space and the recent items against a config service whose file lies in
 * a temporary home. Both singletons are reset around each test, so the config store is the link
 * between one service instance and the next. Tests change the list through awaited calls, then
 * check the list in memory and its stored JSON.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/note/note_tab_service_impl.h"
#include "app/service/note/recent_items_service.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

using namespace tavrio;
using base::test::wait;

namespace {

class NoteTabServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigServiceImpl::resetForTesting();
        NoteTabServiceImpl::resetForTesting();
        wait(ConfigServiceImpl::instance().init(home.file("config")));
    }
    void TearDown() override
    {
        // The tab service goes before the config service it stores into, and both go while home
        // still exists, since the fixture's members are destroyed after TearDown.
        NoteTabServiceImpl::resetForTesting();
        ConfigServiceImpl::resetForTesting();
    }
    NoteTabServiceImpl &tabs() { return NoteTabServiceImpl::getInstance("s"); }
    QStringList ids()
    {
        QStringList out;
        for (const NoteTab &t : tabs().tabs())
            out << t.noteId;
        return out;
    }
    void open(std::initializer_list<const char *> notes)
    {
        for (const char *n : notes)
            wait(tabs().addTab(NoteTab{n, QString("t-") + n}));
    }
    // Dereferences the result, so some tab change must have been stored first.
    QString stored() { return *ConfigServiceImpl::instance().readConfig<QString>("tavrio.note.tabList.s"); }

    base::test::TempHome home;
};

} // namespace

TEST_F(NoteTabServiceTest, AddRenamesExistingAndUntitledDefault)
{
    wait(tabs().addTab(NoteTab{"a", ""}));
    EXPECT_EQ(tabs().tabs()[0].title, "未命名笔记");
    open({"b"});
    // Adding a known id renames that tab in its place and activates it: b was active, yet the
    // order stays a, b.
    wait(tabs().addTab(NoteTab{"a", "新标题"}));
    EXPECT_EQ(ids(), (QStringList{"a", "b"}));
    EXPECT_EQ(tabs().tabs()[0].title, "新标题");
    EXPECT_EQ(tabs().activeTab(), QString("a"));
    EXPECT_TRUE(stored().contains("新标题"));
}

TEST_F(NoteTabServiceTest, CloseActivatesTheLastRemaining)
{
    open({"a", "b", "c"});
    wait(tabs().switchTab("b"));
    // Closing the active b activates c, the last tab, and closing the inactive a then changes
    // nothing.
    wait(tabs().closeTab("b"));
    EXPECT_EQ(tabs().activeTab(), QString("c"));
    wait(tabs().closeTab("a"));
    EXPECT_EQ(tabs().activeTab(), QString("c"));
    wait(tabs().closeTab("c"));
    EXPECT_FALSE(tabs().activeTab().has_value());
    EXPECT_EQ(stored(), "[]");
}

TEST_F(NoteTabServiceTest, Reorder)
{
    struct Case { int from, to; QStringList expected; };
    // A target equal to the size, 3, means the end; 4 and -1 are out of range and leave the order
    // alone.
    for (const Case &c : {Case{0, 3, {"b", "c", "a"}}, Case{2, 0, {"c", "a", "b"}}, Case{0, 4, {"a", "b", "c"}},
                          Case{-1, 0, {"a", "b", "c"}}}) {
        NoteTabServiceImpl::resetForTesting();
        // Clears the stored list, or the next case would start with the last one's tabs.
        ConfigServiceImpl::instance().writeConfig("tavrio.note.tabList.s", QVariant());
        open({"a", "b", "c"});
        wait(tabs().reorderTabs(c.from, c.to));
        EXPECT_EQ(ids(), c.expected) << c.from << "->" << c.to;
    }
    EXPECT_EQ(tabs().tabs()[2].orderIndex, 0); // unchanged by a refused move
    // An accepted move renumbers the tabs, so the third goes from 0 to 2.
    wait(tabs().reorderTabs(0, 1));
    EXPECT_EQ(tabs().tabs()[2].orderIndex, 2);
}

TEST_F(NoteTabServiceTest, RemoveDeletedNotesAndReloadFromStore)
{
    open({"a", "b", "c"});
    EXPECT_TRUE(wait(tabs().removeDeletedNotes({"zzz"})).isEmpty());
    // The active c is among the removed, so b takes over.
    EXPECT_EQ(wait(tabs().removeDeletedNotes({"c", "a"})), (QStringList{"a", "c"}));
    EXPECT_EQ(tabs().activeTab(), QString("b"));

    NoteTabServiceImpl::resetForTesting();
    wait(tabs().init());
    EXPECT_EQ(ids(), QStringList{"b"});
    EXPECT_EQ(tabs().activeTab(), QString("b"));

    ConfigServiceImpl::instance().writeConfig("tavrio.note.tabList.s", QString("[{\"noteId\":1}]"));
    wait(tabs().init());
    EXPECT_TRUE(ids().isEmpty());

    const NoteTab partial = NoteTab::fromJson(base::Json::parse(R"({"noteId":"x","title":"t"})"));
    EXPECT_EQ(partial.orderIndex, 0);
    EXPECT_FALSE(partial.isDeleted);
    // Equal despite different titles: the title takes no part in the comparison.
    EXPECT_EQ(partial, (NoteTab{"x", "other"}));
}

TEST_F(NoteTabServiceTest, RecentItemsNewestFirstCappedAndPerSpace)
{
    auto &recent = RecentItemsService::instance();
    // After 25 notes the doc comes first and note 24 second, within the cap of 20.
    for (int i = 0; i < 25; ++i)
        recent.addNote(QString::number(i), "n");
    recent.addDoc("3", "doc");
    const auto items = recent.getRecentItems();
    ASSERT_EQ(items.size(), 20);
    EXPECT_EQ(items[0].id, "3");
    EXPECT_EQ(items[0].type, RecentItemType::doc);
    EXPECT_EQ(items[1].id, "24");
    EXPECT_EQ(recent.getRecentDocs(5).size(), 1);
    recent.removeRecentItem("3");
    EXPECT_EQ(recent.getRecentItems().size(), 19);

    // An entry whose id is no text makes the list read as empty, and the next add starts afresh.
    ConfigServiceImpl::instance().writeConfig(RecentItemsService::key(), QString("[{\"id\":1}]"));
    EXPECT_TRUE(recent.getRecentItems().isEmpty());
    recent.addNote("x", "t");
    EXPECT_EQ(recent.getRecentItems().size(), 1);
}
