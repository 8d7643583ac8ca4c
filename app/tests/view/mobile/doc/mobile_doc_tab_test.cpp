/*
 * Tests the mobile documents tab against the real document and tag services: paging, folder and
 * document counts, filters, the empty state, the cards with their menu, and the drawer. A case
 * seeds repositories, opens the tab through the router and polls until the controller has settled
 * before it looks at the page. List changes, counts and repainting arrive after the call that
 * caused them, so most expectations sit behind a wait. The two drawer cases enter through /mobile,
 * because the drawer belongs to the main page around the tab.
 */
#include "app/service/content/content_support.h"
#include "app/service/tag/tag_service_impl.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/view/mobile/doc/mobile_doc_tab_fixture.h"
#include "app/view/mobile/doc/mobile_doc_card.h"
#include "app/view/mobile/doc/mobile_doc_count_footer.h"
#include "app/view/mobile/doc/mobile_doc_meta_row.h"
#include "app/view/mobile/doc/mobile_doc_texts.h"
#include "app/view/mobile/main/mobile_main_controller.h"
#include "app/view/mobile/main/mobile_main_page.h"
#include "app/view/mobile/note/mobile_note_fab.h"
#include "app/view/mobile/widgets/mobile_drawer/mobile_drawer.h"
#include "app/view/mobile/widgets/mobile_drawer/mobile_tag_chip.h"
#include "app/view/mobile/widgets/mobile_edge_drawer.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QDateTime>

#include <QScrollArea>
#include <QScrollBar>
#include <functional>

#include "ui_kit/heatmap/heat_map.h"
#include "ui_kit/heatmap/heat_map_page.h"

#include "app/tests/support/same_day.h"

namespace tavrio::test {
namespace {

using T = MobileDocTexts;

// Milliseconds since the epoch, 15 June 2025 15:06:40 UTC. Repositories are seeded at small
// offsets from it, which fixes their newest-first order.
constexpr qint64 kBase = 1'750'000'000'000;

class MobileDocTabPageTest : public MobileDocTabTest
{
protected:
    // Null until the tab is on screen, hence the `tab() &&` at the start of the first wait in a
    // test.
    MobileDocController *tab() const { return docs_page() ? docs_page()->controller() : nullptr; }
    // True once no page is loading and every listed repository has a folder count. The counts
    // arrive after the list, so the loading flag alone would be too early. The key is looked up
    // instead of the value because 0 is a valid count. An empty list passes as soon as nothing
    // loads, so callers also check the expected size or titles.
    bool settled() const
    {
        MobileDocController *c = tab();
        if (!c || c->loadMoreState.loading)
            return false;
        for (const auto &repo : c->repositories)
            if (!c->folderCounts.contains(repo.uuid.toString()))
                return false;
        return true;
    }
    // Layout is settled first so that the bar's maximum includes the cards added last. Arriving at
    // the end is what makes the tab fetch its next page.
    void scrollToEnd()
    {
        settleUi();
        QScrollBar *bar = docs_page()->list()->verticalScrollBar();
        bar->setValue(bar->maximum());
        settleUi();
    }
    QStringList titles() const
    {
        QStringList out;
        for (const auto &repo : tab()->repositories)
            out << repo.title.value_or(QString());
        return out;
    }
};

TEST_P(MobileDocTabPageTest, PagesFortyFiveRepositoriesTwentyTwentyFiveThenEnds)
{
    // Creation times rise by one second with the number, so 仓库44 is the newest and row n of the
    // list should be 仓库(44 - n).
    for (int i = 0; i < 45; ++i)
        addTaggedRepo(QStringLiteral("仓库%1").arg(i), kBase + i * 1000, {});
    go(QStringLiteral("/mobile/doc"));
    ASSERT_TRUE(waitUntil([&] { return tab() && tab()->repositories.size() == 20 && settled(); }));
    EXPECT_EQ(titles().first(), QStringLiteral("仓库44")) << "newest first";
    EXPECT_EQ(docs_page()->shownState(), QStringLiteral("list"));
    EXPECT_EQ(docs_page()->cards().size(), 20);
    EXPECT_EQ(docs_page()->footerKind(), QString());
    png(window.get(), QStringLiteral("mobile_doc_tab"));

    scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return tab()->repositories.size() == 40 && settled(); }));
    // Index 20 is the first row of the second page: 44 - 20 = 24. Any other title would mean a row
    // skipped or repeated where the pages meet.
    EXPECT_EQ(titles().value(20), QStringLiteral("仓库24"));
    scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return tab()->repositories.size() == 45 && settled(); }));
    EXPECT_FALSE(tab()->loadMoreState.noMore) << "a short page leaves the paging open";
    // The third page brought only 5 rows, which is not taken as the end. This scroll asks once
    // more, gets nothing, and only then is noMore set.
    scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return tab()->loadMoreState.noMore && !tab()->loadMoreState.loading; }));
    EXPECT_EQ(tab()->repositories.size(), 45);
    EXPECT_EQ(docs_page()->footerKind(), QStringLiteral("end"));
    QSet<QString> ids;
    for (const auto &repo : tab()->repositories)
        ids.insert(repo.uuid.toString());
    EXPECT_EQ(ids.size(), 45) << "no repository twice";

    // A reload empties and refills the list and brings it back to where it was.
    QScrollBar *bar = docs_page()->list()->verticalScrollBar();
    // The reload goes back to one page of 20, so the position has to be one that 20 cards can
    // still reach.
    bar->setValue(600);
    settleUi();
    base::test::wait(tab()->reload());
    ASSERT_TRUE(waitUntil([&] { return tab()->repositories.size() == 20 && settled(); }));
    // The position can only return once the refilled cards have been laid out, so it is polled
    // with a limit of 3 seconds.
    EXPECT_TRUE(waitUntil(
        [&] {
        settleUi();
        return bar->value() == 600;
        },
        3000))
        << bar->value();
}

TEST_P(MobileDocTabPageTest, CountsFoldersAndDocumentsAndDropsCountsOfAnOlderList)
{
    const QString full = addTaggedRepo(QStringLiteral("产品手册"), kBase + 2000, QStringLiteral("工作"));
    const QString bare = addTaggedRepo(QStringLiteral("空仓库"), kBase + 1000, {});
    const QString g1 = addGroup(full, QStringLiteral("入门"));
    const QString g2 = addGroup(full, QStringLiteral("进阶"));
    // The three nodes form a small tree: 安装 and its child 配置 in the first group, 插件 in the second.
    // The expected 2 documents are 配置 and 插件; the expected 2 folders are the groups.
    const auto root = addNode(full, g1, QStringLiteral("安装"));
    addNode(full, g1, QStringLiteral("配置"), 0, root.uuid.toString());
    addNode(full, g2, QStringLiteral("插件"));
    go(QStringLiteral("/mobile/doc"));
    ASSERT_TRUE(waitUntil([&] { return tab() && tab()->repositories.size() == 2 && settled(); }));
    MobileDocController *c = tab();
    EXPECT_EQ(c->folderCounts.value(full), 2);
    // 配置 counts at its depth; 安装 only holds it, a folder.
    EXPECT_EQ(c->docCounts.value(full), 2) << "documents at any depth";
    // value() would also give 0 for a missing key, but settled() has already shown that this
    // repository has an entry.
    EXPECT_EQ(c->folderCounts.value(bare), 0);
    // The card is waited for separately, since its footer may change later than the controller's
    // map.
    ASSERT_TRUE(
        waitUntil([&] { return docs_page()->card(full)->footer()->folderText() == QStringLiteral("2 个文件夹"); }));
    EXPECT_EQ(docs_page()->card(full)->footer()->docText(), QStringLiteral("2 篇文档"));

    // A wave that started under an older list stores nothing.
    c->folderCounts.clear();
    c->docCounts.clear();
    base::test::wait(c->fetchRepoStats(c->repositories, c->statsGeneration - 1));
    settleUi();
    // Gives a late write time to appear; without the pause the maps could be empty merely because
    // nothing had arrived yet.
    QTest::qWait(100);
    EXPECT_TRUE(c->folderCounts.isEmpty());
    EXPECT_TRUE(c->docCounts.isEmpty());

    // A wave still running when a filter resets the list: only the new list's counts stay.
    const int before = c->statsGeneration;
    base::test::wait(c->fetchRepoStats(c->repositories, c->statsGeneration));
    c->toggleTag(QStringLiteral("工作"));
    // The generation is part of the condition so that the old, already settled list cannot satisfy
    // it. Only the first repository carries 工作, so one row remains.
    ASSERT_TRUE(waitUntil([&] { return c->statsGeneration > before && c->repositories.size() == 1 && settled(); }));
    QTest::qWait(200);
    // The other repository had a count a moment ago. Its key must be gone, not just unused, once
    // the list no longer holds it.
    EXPECT_EQ(c->folderCounts.keys(), QList<QString>{full});
    EXPECT_EQ(c->docCounts.value(full), 2);
}

TEST_P(MobileDocTabPageTest, FiltersByAnyChosenTagAndTogglesTheDay)
{
    addTaggedRepo(QStringLiteral("甲"), kBase + 4000, QStringLiteral("设计"));
    // The blank after the comma is deliberate: it must not turn 设计 into a second, different tag.
    addTaggedRepo(QStringLiteral("乙"), kBase + 3000, QStringLiteral("研发, 设计"));
    addTaggedRepo(QStringLiteral("丙"), kBase + 2000, QStringLiteral("研发"));
    addTaggedRepo(QStringLiteral("丁"), kBase + 1000, {});
    go(QStringLiteral("/mobile/doc"));
    ASSERT_TRUE(waitUntil([&] { return tab() && tab()->repositories.size() == 4 && settled(); }));
    MobileDocController *c = tab();
    // Four repositories give two distinct names, and the one without tags adds none. 研发 comes
    // first although the newest repository carries only 设计, so the names do not simply follow the
    // list.
    EXPECT_EQ(c->tagNames(), (QStringList{QStringLiteral("研发"), QStringLiteral("设计")}));
    EXPECT_EQ(c->tagTotal(), QStringLiteral("2"));

    c->toggleTag(QStringLiteral("设计"));
    EXPECT_TRUE(c->isSelectTag(QStringLiteral("设计")));
    ASSERT_TRUE(waitUntil([&] {
        return titles() == QStringList{QStringLiteral("甲"), QStringLiteral("乙")} && settled();
    }));
    c->toggleTag(QStringLiteral("研发"));
    // Two chosen tags widen the list from two rows to three. A filter that asked for both tags
    // would leave only 乙.
    ASSERT_TRUE(waitUntil([&] {
        return titles() == QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")} && settled();
    })) << "either tag";
    c->toggleTag(QStringLiteral("设计"));
    // Dropping 设计 removes 甲, which has no other tag, and keeps 乙, which still matches through 研发.
    ASSERT_TRUE(waitUntil([&] {
        return titles() == QStringList{QStringLiteral("乙"), QStringLiteral("丙")} && settled();
    }));

    // A selected tag that no repository carries leaves the selection at the next load.
    c->selectTags << QStringLiteral("旧标签");
    base::test::wait(c->reload());
    EXPECT_EQ(c->selectTags, QStringList{QStringLiteral("研发")});

    // The day: chosen, chosen again clears it; the list stays the same.
    const QDate day(2025, 6, 15);
    c->updateSelectDate(day);
    EXPECT_EQ(c->selectDate(), day);
    // The two rows are those of the 研发 filter, which is still on; choosing a day does not narrow
    // them further.
    ASSERT_TRUE(waitUntil([&] { return settled() && c->repositories.size() == 2; }));
    c->updateSelectDate(day);
    EXPECT_FALSE(c->selectDate());
    // Takes off the last filter, so all four repositories return, including the one without tags.
    c->toggleTag(QStringLiteral("研发"));
    ASSERT_TRUE(waitUntil([&] { return settled() && c->repositories.size() == 4; }));
}

TEST_P(MobileDocTabPageTest, ShowsTheEmptyStateWithoutRepositories)
{
    go(QStringLiteral("/mobile/doc"));
    // An empty list looks the same before and after loading. Waiting for noMore proves that the
    // first load has finished, so the empty state is a result and not a starting point.
    ASSERT_TRUE(waitUntil([&] { return tab() && tab()->loadMoreState.noMore; }));
    settleUi();
    EXPECT_EQ(docs_page()->shownState(), QStringLiteral("empty"));
    EXPECT_TRUE(docs_page()->cards().isEmpty());
    EXPECT_EQ(docs_page()->createFab()->accessibleName(), T::kCreate);
    png(window.get(), QStringLiteral("mobile_doc_tab_empty"));
}

TEST_P(MobileDocTabPageTest, CardShowsItsFieldsAndItsMenuOpensOrDeletes)
{
    // Built in local time, the zone in which the card is expected to show it. The card's text has
    // no leading zeros: 09:05 on 7 March reads "2025-3-7 9:5".
    const qint64 created = QDateTime(QDate(2025, 3, 7), QTime(9, 5)).toMSecsSinceEpoch();
    // The tags string holds blanks, an empty entry and a trailing comma. Trimming and dropping
    // empty parts leaves exactly 规范 and 流程. The author and description carry outer blanks for the
    // same reason.
    const QString named = addTaggedRepo(QStringLiteral("团队知识库"), created, QStringLiteral(" 规范 , ,流程,"),
                                        QStringLiteral("  李雷 "), QStringLiteral("  团队的流程、规范与经验沉淀。  "));
    // Has an empty title and no other text, so its card must fall back to the placeholder texts.
    const QString plain = addTaggedRepo(QString(), created - 1000, {});
    go(QStringLiteral("/mobile/doc"));
    ASSERT_TRUE(waitUntil([&] { return tab() && tab()->repositories.size() == 2 && settled(); }));
    MobileDocCard *card = docs_page()->card(named);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->controller()->tags(), (QStringList{QStringLiteral("规范"), QStringLiteral("流程")}));
    EXPECT_EQ(card->metaRow()->author(), QStringLiteral("李雷"));
    EXPECT_EQ(card->metaRow()->time(), QStringLiteral("2025-3-7 9:5"));
    EXPECT_EQ(card->findChild<MobileText *>(QStringLiteral("docCardDescription"))->text(),
              QStringLiteral("团队的流程、规范与经验沉淀。"));
    MobileDocCard *untitled = docs_page()->card(plain);
    EXPECT_EQ(untitled->findChild<MobileText *>(QStringLiteral("docCardTitle"))->text(), T::kUntitled);
    EXPECT_EQ(untitled->findChild<MobileText *>(QStringLiteral("docCardDescription"))->text(), T::kNoDescription);
    EXPECT_TRUE(untitled->metaRow()->author().isEmpty());
    EXPECT_EQ(untitled->surface()->accessibleName(), T::kUntitled);

    // The time searches the documents of that day.
    QTest::mouseClick(card->metaRow(), Qt::LeftButton, {}, card->metaRow()->timeRect().center());
    settleUi();
    ASSERT_TRUE(waitUntil([&] {
        return GlobalRouteHistoryService::instance().current()->key.startsWith(QStringLiteral("/mobile/search"));
    }));
    const QVariantMap params = GlobalRouteHistoryService::instance().current()->params.value_or(QVariantMap());
    EXPECT_EQ(params.value(QStringLiteral("type")).toString(), T::kSearchType);
    // The parameter carries the exact moment of creation, not midnight of that day.
    EXPECT_EQ(params.value(QStringLiteral("date")).toDateTime().toMSecsSinceEpoch(), created);
    GlobalRouteHistoryService::instance().goBack(window.get());
    ASSERT_TRUE(waitUntil([&] { return docs_page() && tab() && tab()->repositories.size() == 2 && settled(); }));
    // Looked up again because the cards may have been rebuilt while the search page was shown,
    // which would leave the old pointer dangling.
    card = docs_page()->card(named);

    // The menu: open, then delete cancelled and confirmed.
    tap(card->moreButton());
    ASSERT_TRUE(waitUntil([&] { return shownSheet() != nullptr; }));
    EXPECT_EQ(rowTitles(shownSheet()), (QStringList{T::kOpen, T::kDelete}));
    png(shownSheet(), QStringLiteral("mobile_doc_card_menu"));
    tap(row(shownSheet(), T::kDelete));
    ASSERT_TRUE(waitUntil([&] { return shownDialog() != nullptr; }));
    tap(button(shownDialog(), T::kCancel));
    ASSERT_TRUE(waitUntil([&] { return !shownDialog(); }));
    settleUi();
    // Cancelling must leave the repository in the store, not only on the screen.
    EXPECT_TRUE(base::test::wait(docs().queryDocRepo(named)));

    // Opens the menu through the card's own method this time; the button was covered above.
    card->showActionSheet();
    ASSERT_TRUE(waitUntil([&] { return shownSheet() != nullptr; }));
    tap(row(shownSheet(), T::kDelete));
    ASSERT_TRUE(waitUntil([&] { return shownDialog() != nullptr; }));
    tap(button(shownDialog(), T::kDelete));
    // Waits for both the controller's list and the card to let go. The `card` pointer must not be
    // used beyond this point.
    ASSERT_TRUE(waitUntil([&] { return tab()->repositories.size() == 1 && !docs_page()->card(named); }));
    EXPECT_FALSE(base::test::wait(docs().queryDocRepo(named)));

    // "打开仓库" goes to the repository's page.
    docs_page()->card(plain)->showActionSheet();
    ASSERT_TRUE(waitUntil([&] { return shownSheet() != nullptr; }));
    tap(row(shownSheet(), T::kOpen));
    ASSERT_TRUE(waitUntil([&] {
        return GlobalRouteHistoryService::instance().current()->key == QStringLiteral("/mobile/doc/repo/") + plain;
    }));
}

// The colour the drawer's heat map paints the cell of `day` in; none when the
// day is not in the map.
std::optional<QColor> dayColour(MobileDrawer *drawer, const QDate &day)
{
    auto *heat = drawer->content()->findChild<ui_kit::HeatMap *>(QStringLiteral("mobileDrawerHeatMap"));
    if (!heat)
        return std::nullopt;
    ui_kit::HeatMapPage *page = heat->page();
    // The picture is measured in device pixels and the cells in logical ones, so the sampled point
    // is scaled by the pixel ratio: at a ratio of 2, the cell centre (30, 40) is read at (60, 80).
    const QImage picture = page->grab().toImage();
    for (int c = 0; c < int(page->columns().size()); ++c)
        for (int r = 0; r < 7; ++r) {
            // The grid is walked cell by cell, and the page itself is asked which date lies at
            // each centre, so this needs no knowledge of where the first week starts.
            const QPoint at = page->cellRect(c, r).center();
            if (const auto d = page->dateAt(at); d && d->date() == day)
                return picture.pixelColor(at * picture.devicePixelRatio());
        }
    return std::nullopt;
}

// The order is that of the widgets in the drawer, and the test below compares the values by
// position.
QStringList statValues(MobileDrawer *drawer)
{
    QStringList values;
    for (auto *text : drawer->content()->findChildren<MobileText *>(QStringLiteral("statValue")))
        values << text->text();
    return values;
}

// A document made today: ☰ on the documents tab counts it and lights today in
// the heat map with the primary colour.
TEST_P(MobileDocTabPageTest, DrawerLightsTheDayOfADocumentMadeToday)
{
    // The document is made today in UTC too: the heat map counts UTC days.
    const SameDayClock sameDay;
    const QString repo = addRepo(QStringLiteral("今日仓库"));
    const QString group = addGroup(repo, QStringLiteral("分组"));
    cloud_client::DuvuZirNode node;
    node.title = QStringLiteral("今天的文档");
    node.docRepoId = repo;
    node.docGroupId = group;
    cloud_client::DuvuZirNodeContent content;
    // The content repeats the node's own id along with its repository and group, which ties the
    // two records together before they are stored in one call.
    content.docNodeId = node.uuid.toString();
    content.docRepoId = repo;
    content.docGroupId = group;
    content.title = node.title;
    base::test::wait(docs().createDocNodesWithContents({node}, {content}));

    // Opened through the main page, since a tab routed on its own has no drawer around it.
    // docs_page() then finds the tab as a descendant.
    go(QStringLiteral("/mobile"));
    auto *main = Routes::webRouter().view()->currentWidget()->findChild<MobileMainPage *>();
    ASSERT_TRUE(main);
    main->controller()->setIndex(MobileTabs::doc);
    settleUi();
    ASSERT_TRUE(waitUntil([&] { return docs_page() && settled() && tab()->repositories.size() == 1; }));
    tap(docs_page()->menuButton());
    ASSERT_TRUE(main->edgeDrawer()->isOpen());
    MobileDrawer *drawer = main->drawer();
    const QColor lit = MobileKitStyle::current().primary;
    const QDate today = QDate::currentDate();
    // The numbers and the heat map are filled after the drawer opens, so both are read again on
    // each try until they agree.
    EXPECT_TRUE(waitUntil([&] {
        settleUi();
        return statValues(drawer) == QStringList({"1", "1", "0"}) && dayColour(drawer, today) == lit;
    })) << statValues(drawer).join(u',').toStdString()
        << ' ' << dayColour(drawer, today).value_or(QColor()).name().toStdString();
    // Guards against a map that paints every cell in the primary colour, which would satisfy the
    // check above as well.
    EXPECT_NE(dayColour(drawer, today.addDays(-1)), lit) << "only the day with a document";
    // The drawer slides in; the picture is taken only once it is fully open.
    ASSERT_TRUE(waitUntil([&] { return main->edgeDrawer()->progress() >= 1.0; }));
    png(window.get(), QStringLiteral("mobile_doc_drawer_today"));
}

// The last use of a tag goes while the drawer's chip filters the list by it: the tag
// taken off its repository, the repository deleted, the tag deleted. The chip goes, the
// list is filtered by it no more, and the other chips stay.
TEST_P(MobileDocTabPageTest, ATagWhoseLastRepositoryLetGoLeavesTheDrawerAndTheFilter)
{
    // Each repository has one tag that no other shares, so each removal below takes away the last
    // use of exactly one tag.
    const QString untagged = addTaggedRepo(QStringLiteral("甲"), kBase + 4000, QStringLiteral("设计"));
    const QString deleted = addTaggedRepo(QStringLiteral("丙"), kBase + 3000, QStringLiteral("规范"));
    addTaggedRepo(QStringLiteral("丁"), kBase + 2000, QStringLiteral("流程"));
    addTaggedRepo(QStringLiteral("乙"), kBase + 1000, QStringLiteral("研发"));
    go(QStringLiteral("/mobile"));
    auto *main = Routes::webRouter().view()->currentWidget()->findChild<MobileMainPage *>();
    ASSERT_TRUE(main);
    main->controller()->setIndex(MobileTabs::doc);
    settleUi();
    ASSERT_TRUE(waitUntil([&] { return docs_page() && settled() && tab()->repositories.size() == 4; }));
    tap(docs_page()->menuButton());
    MobileDrawer *drawer = main->drawer();
    // Collects the chip texts shown now. Chips hidden within the drawer are left out, and the
    // result is sorted so that only the set of tags matters, not their arrangement.
    const auto chips = [&] {
        settleUi();
        QStringList out;
        for (auto *chip : drawer->findChildren<MobileTagChip *>())
            if (chip->isVisibleTo(drawer))
                out << chip->text();
        out.sort();
        return out;
    };
    const auto chip = [&](const QString &name) -> QWidget * {
        for (auto *c : drawer->findChildren<MobileTagChip *>())
            if (c->isVisibleTo(drawer) && c->text() == name)
                return c;
        return nullptr;
    };
    // Sorted in the same way as the result of chips(), so the two lists can be compared directly.
    // Removing an entry later keeps the order.
    QStringList offered{QStringLiteral("流程"), QStringLiteral("研发"), QStringLiteral("规范"), QStringLiteral("设计")};
    offered.sort();
    ASSERT_TRUE(waitUntil([&] { return chips() == offered; })) << chips().join(u',').toStdString();

    // One way for a tag to lose its last use: the tag to filter by, the title of the single
    // repository it leaves, the action that removes it, and the titles expected once the filter is
    // gone.
    struct Removal
    {
        QString tag;
        QString filtered;
        std::function<void()> run;
        QStringList listed;
    };
    // The rows run in this order and build on each other. The second deletes 丙, so the third no
    // longer expects it. Taking off a tag or deleting the tag itself keeps its repository: 甲 and 丁
    // stay listed, which makes the expected lists 4, 3 and 3 titles long.
    const Removal removals[] =
        {
            {QStringLiteral("设计"),
             QStringLiteral("甲"),
             [&] {
        // Changes a fetched copy and stores it back, so the other fields stay as they were. The
        // repository must exist, since the result is dereferenced unchecked.
        auto repo = *base::test::wait(docs().queryDocRepo(untagged));
        repo.tags = QString();
        base::test::wait(docs().updateDocRepository(repo));
             },
             {QStringLiteral("甲"), QStringLiteral("丙"), QStringLiteral("丁"), QStringLiteral("乙")}},
            {QStringLiteral("规范"),
             QStringLiteral("丙"),
             [&] { base::test::wait(docs().deleteDocRepository(*base::test::wait(docs().queryDocRepo(deleted)))); },
             {QStringLiteral("甲"), QStringLiteral("丁"), QStringLiteral("乙")}},
            {QStringLiteral("流程"),
             QStringLiteral("丁"),
             [&] { base::test::wait(TagServiceImpl::getInstance(spaceId).deleteTag(QStringLiteral("流程"))); },
             {QStringLiteral("甲"), QStringLiteral("丁"), QStringLiteral("乙")}},
    };
    for (const Removal &removal : removals) {
        SCOPED_TRACE(removal.tag.toStdString());
        // The drawer builds its chips again as the tags change: the one asked for, once shown.
        QWidget *tapped = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            settleUi();
            return (tapped = chip(removal.tag)) != nullptr;
        }));
        tap(tapped);
        // The filter has to be in force before the removal; otherwise an empty selection
        // afterwards would prove nothing.
        ASSERT_TRUE(waitUntil([&] { return titles() == QStringList{removal.filtered} && settled(); }));
        removal.run();
        // The expected chips shrink with each round, from four to three, two and finally one.
        offered.removeOne(removal.tag);
        EXPECT_TRUE(waitUntil([&] { return chips() == offered; })) << chips().join(u',').toStdString();
        // Checked without waiting: by the time the chip has gone, the selection must have dropped
        // the tag too.
        EXPECT_TRUE(tab()->selectTags.isEmpty());
        // The full list has to come back by itself, as nothing here asks the tab to reload.
        EXPECT_TRUE(waitUntil([&] { return titles() == removal.listed && settled(); }))
            << titles().join(u',').toStdString();
    }
    ASSERT_TRUE(waitUntil([&] { return main->edgeDrawer()->progress() >= 1.0; }));
    png(window.get(), QStringLiteral("mobile_doc_drawer_tags_gone"));
}

INSTANTIATE_TEST_SUITE_P(Themes, MobileDocTabPageTest, ::testing::Bool());

} // namespace
} // namespace tavrio::test
