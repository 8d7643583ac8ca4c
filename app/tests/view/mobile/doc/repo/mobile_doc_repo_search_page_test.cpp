/*
 * Runs the search page of a single document repository inside the fixture's window. A test fills
 * the store, pushes the search route, types and taps, and then compares the controller's results,
 * the cards and the route history with what it stored. Searches finish at some later time, so the
 * checks on results come after a wait for the expected state. Page and controller are looked up
 * through the router at each call, because navigation can change them between two steps. The
 * replacement date picker is static state shared by the tests and is reset after each one.
 */
#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/search/doc_search_result.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/view/mobile/doc/mobile_doc_tab_fixture.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/mobile/doc/search/mobile_doc_repo_search_filter_panel.h"
#include "app/view/mobile/doc/search/mobile_doc_repo_search_page.h"
#include "app/view/mobile/doc/search/mobile_doc_repo_search_result_card.h"
#include "app/view/mobile/search/mobile_filter_tag_chip.h"
#include "app/view/mobile/search/mobile_search_field.h"
#include "app/view/mobile/search/mobile_search_texts.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/widgets/app/toast.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>

namespace tavrio::test {
namespace {

// Chinese comes through the input method, as from a real keyboard; ASCII as key clicks.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    // One character outside ASCII sends the whole string through the input method: "a果" arrives as
    // a single commit, not as a key click and a commit. An empty string counts as ASCII and sends
    // nothing.
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii) {
        QTest::keyClicks(edit, text);
        return;
    }
    // The event can live on the stack because sendEvent delivers it before returning. The commit
    // string goes in at the cursor in one piece, so the field sees one change for the whole word.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(edit, &commit);
}

namespace st = mobile_search_texts;

constexpr int kWait = 20000;
// The day around which the documents are dated. The first test filters by it, with one document
// dated an hour before it begins.
const QDate kDay(2025, 6, 2);

// The time is local, as are the filter dates the tests build with QDateTime, so the day borders
// agree in whatever time zone the machine runs.
qint64 at(const QDate &day, int hour)
{
    return QDateTime(day, QTime(hour, 0)).toMSecsSinceEpoch();
}

class MobileDocRepoSearchPageTest : public MobileDocTabTest
{
protected:
    void TearDown() override
    {
        // The replacement picker is set on the class, not on a panel, so without this reset the
        // fixed day would reach later tests. An empty function takes it away.
        MobileDocRepoSearchFilterPanel::setDatePickerForTesting({});
        MobileDocTabTest::TearDown();
    }
    MobileDocRepoSearchPage *searchPage() const
    {
        // Null whenever another page is on show, since the cast then fails. Waits therefore go
        // through searched() before they look into the page.
        return qobject_cast<MobileDocRepoSearchPage *>(Routes::webRouter().view()->currentWidget());
    }
    MobileDocRepoSearchController *search() const { return searchPage() ? searchPage()->controller() : nullptr; }
    QString currentKey() const
    {
        const auto &current = GlobalRouteHistoryService::instance().current();
        return current ? current->key : QString();
    }
    // An empty map is sent as no parameters at all. The window is shown here because the later
    // taps and isVisible() checks need it on screen.
    void push(const QString &location, const QVariantMap &extra = {})
    {
        GlobalRouteHistoryService::instance().push(
            nullptr, NavigationHelper::createPageItem(location, extra.isEmpty() ? std::nullopt
                                                                                : std::optional<QVariantMap>(extra)));
        window->show();
        settleUi();
    }
    // Stores a node and then its content, which needs the node's uuid, and returns that uuid. For
    // the text, the default QString() means present but empty, while std::nullopt means no text at
    // all; the mind map cards differ by exactly this.
    QString addContent(const QString &repo, const QString &group, const QString &title, qint64 createdMs,
                       const QString &tags, const QString &type = {}, std::optional<QString> text = QString(),
                       std::optional<QString> preview = std::nullopt)
    {
        auto node = addNode(repo, group, title);
        // A document's tags are its node's, as the editor writes them; the content follows.
        if (!tags.isEmpty()) {
            node.tags = tags;
            base::test::wait(docs().updateDocNode(node));
        }
        cloud_client::DuvuZirNodeContent content;
        content.docNodeId = node.uuid.toString();
        content.docRepoId = repo;
        content.docGroupId = group;
        content.title = title;
        content.docNodeContent = title;
        content.textContent = text;
        content.previewContent = preview;
        // Without tags or a type the optional field stays unset, instead of holding an empty
        // string.
        if (!tags.isEmpty())
            content.tags = tags;
        if (!type.isEmpty())
            content.docNodeType = type;
        // The day filter is checked against this time, so a test places a document inside or
        // outside the filter through createdMs.
        content.createTime = base::DateTime::fromMs(createdMs);
        base::test::wait(docs().updateDocNodeContent(content));
        return node.uuid.toString();
    }
    // Sorting makes the comparison independent of the order of the results, so an expected list
    // must be written in code point order: 苹果报告 before 苹果旧稿, as 报 is U+62A5 and 旧 is U+65E7. The
    // search page must be current.
    QStringList hitNames() const
    {
        QStringList out;
        for (const auto &hit : search()->results)
            out << hit->name;
        out.sort();
        return out;
    }
    // Tells that no search is running, not which one has finished, and it may also hold before a
    // search begins. A wait for a particular outcome therefore adds that outcome to its condition.
    bool searched() const { return search() && !search()->isLoading(); }
    void typeKeyword(const QString &text)
    {
        // Nothing is cleared first, so the text joins what the field already holds.
        typeInto(searchPage()->field(), text);
        settleUi();
    }
};

// Six documents, of which five fail one condition each: 苹果清单 has another tag, 苹果旧稿 another day, 香蕉
// lacks the keyword, 苹果工作坊 has a tag that merely begins with 工作, and 苹果别处 lies in another
// repository. A single hit, 苹果报告, thus proves all the conditions at once.
TEST_P(MobileDocRepoSearchPageTest, KeywordDateAndTagAreCombinedWithAnd)
{
    const QString repo = addTaggedRepo(QStringLiteral("周报仓库"), at(kDay, 8), QStringLiteral("工作,生活"));
    const QString other = addTaggedRepo(QStringLiteral("别的仓库"), at(kDay, 8), {});
    const QString group = addGroup(repo, QStringLiteral("周报"), 0);
    const QString otherGroup = addGroup(other, QStringLiteral("杂项"), 0);
    // The tag stands in a list with a blank after the comma, so the filter has to match one entry
    // of "工作, 周报" and not the whole string.
    addContent(repo, group, QStringLiteral("苹果报告"), at(kDay, 10), QStringLiteral("工作, 周报"), {},
               QStringLiteral("本周苹果项目的进展与下周计划"), QStringLiteral("本周苹果项目的进展与下周计划"));
    addContent(repo, group, QStringLiteral("苹果清单"), at(kDay, 11), QStringLiteral("生活"));
    addContent(repo, group, QStringLiteral("苹果旧稿"), at(kDay.addDays(-1), 23), QStringLiteral("工作"));
    addContent(repo, group, QStringLiteral("香蕉"), at(kDay, 12), QStringLiteral("工作"));
    addContent(repo, group, QStringLiteral("苹果工作坊"), at(kDay, 13), QStringLiteral("工作坊"));
    addContent(other, otherGroup, QStringLiteral("苹果别处"), at(kDay, 10), QStringLiteral("工作"));

    go(QStringLiteral("/mobile/doc"));
    // The date carries 15:00 while the matching document is from 10:00: the filter means the whole
    // day, not the moment.
    push(QStringLiteral("/mobile/doc/repo/") + repo + QStringLiteral("/search"),
         {{QStringLiteral("tag"), QStringLiteral("工作")}, {QStringLiteral("date"), QDateTime(kDay, QTime(15, 0))}});
    ASSERT_TRUE(waitUntil([&] { return searched() && searchPage()->shownState() == QStringLiteral("empty"); }, kWait));
    // No keyword: nothing, even with both filters.
    EXPECT_TRUE(search()->results.isEmpty());
    EXPECT_EQ(searchPage()->field()->placeholderText(), st::kHintWithTag);
    EXPECT_TRUE(searchPage()->isFilterMarked());

    typeKeyword(QStringLiteral("苹果"));
    ASSERT_TRUE(waitUntil([&] { return searched() && hitNames() == QStringList{QStringLiteral("苹果报告")}; }, kWait));
    EXPECT_EQ(searchPage()->shownState(), QStringLiteral("list"));
    ASSERT_EQ(searchPage()->cards().size(), 1);
    png(window.get(), QStringLiteral("mobile_doc_repo_search"));

    // The drawer: its tags are the repositories' tags, the current one selected.
    tap(searchPage()->filterButton());
    // The panel is null until the drawer opens, and its tags load afterwards. Two chips are
    // expected because they come from the repository's "工作,生活"; the document tags 周报 and 工作坊 give
    // none.
    ASSERT_TRUE(waitUntil(
        [&] {
        auto *panel = searchPage()->filterPanel();
        return panel && !panel->isLoadingTags() && panel->chips().size() == 2;
        },
        kWait));
    MobileDocRepoSearchFilterPanel *panel = searchPage()->filterPanel();
    ASSERT_TRUE(panel->chip(QStringLiteral("工作")));
    EXPECT_TRUE(panel->chip(QStringLiteral("工作"))->isSelected());
    EXPECT_FALSE(panel->chip(QStringLiteral("生活"))->isSelected());
    EXPECT_EQ(panel->dateButton()->text(), QStringLiteral("2025-06-02"));
    EXPECT_TRUE(panel->clearDateButton()->isVisible());
    EXPECT_TRUE(panel->clearTagButton()->isVisible());
    png(window.get(), QStringLiteral("mobile_doc_repo_search_filters"));

    // Without the day, the earlier day's draft joins.
    tap(panel->clearDateButton());
    // The tag filter still holds, so 苹果清单 and 苹果工作坊 stay out and two names remain.
    ASSERT_TRUE(waitUntil(
        [&] {
        return searched() && hitNames() == QStringList{QStringLiteral("苹果报告"), QStringLiteral("苹果旧稿")};
        },
        kWait));
    EXPECT_EQ(panel->dateButton()->text(), st::kPickDate);
    EXPECT_FALSE(panel->clearDateButton()->isVisible());

    // Tapping another chip while one is selected keeps the earlier tag.
    tap(panel->chip(QStringLiteral("生活")));
    ASSERT_TRUE(waitUntil([&] { return searched(); }, kWait));
    EXPECT_EQ(search()->tag, std::optional<QString>(QStringLiteral("工作")));
    // Tapping the selected chip clears the filter: every 苹果 of this repository.
    tap(panel->chip(QStringLiteral("工作")));
    // Four names are left: 苹果报告, 苹果清单, 苹果旧稿 and 苹果工作坊. The keyword still excludes 香蕉. The chip's
    // state is part of the wait, since the drawer may follow the controller a little later.
    ASSERT_TRUE(waitUntil(
        [&] {
        return searched() && !search()->tag && hitNames().size() == 4 && panel->chips().size() == 2
               && !panel->chip(QStringLiteral("工作"))->isSelected();
        },
        kWait));
    EXPECT_FALSE(hitNames().contains(QStringLiteral("苹果别处"))) << "another repository's document";
    EXPECT_FALSE(searchPage()->isFilterMarked());
    EXPECT_EQ(searchPage()->field()->placeholderText(), st::kHint);
    // A chip with none selected sets the filter.
    tap(panel->chip(QStringLiteral("生活")));
    ASSERT_TRUE(waitUntil([&] { return searched() && hitNames() == QStringList{QStringLiteral("苹果清单")}; }, kWait));

    // A picked day becomes that day's local midnight.
    MobileDocRepoSearchFilterPanel::setDatePickerForTesting(
        [](QWidget *, std::optional<QDate>) -> QCoro::Task<std::optional<QDate>> { co_return QDate(2025, 6, 1); });
    // The replacement picker answers at once with 1 June, so no dialog has to be operated.
    tap(panel->dateButton());
    // Keyword and 生活 still apply. The one document of 1 June, 苹果旧稿, is tagged 工作, so the result is
    // empty. Testing date in the wait also guards the dereference that follows.
    ASSERT_TRUE(waitUntil([&] { return searched() && search()->date && search()->results.isEmpty(); }, kWait));
    EXPECT_EQ(*search()->date, QDateTime(QDate(2025, 6, 1), QTime(0, 0)));
    // Closing may hide the panel or delete it. A QPointer turns null on deletion, so both outcomes
    // can be checked without touching a dead object.
    QPointer<MobileDocRepoSearchFilterPanel> shown(panel);
    tap(panel->closeButton());
    EXPECT_FALSE(searchPage()->filterPanel());
    EXPECT_TRUE(!shown || !shown->isVisible());
}

// Four documents cover the four card bodies: a mind map with empty text shows none, a mind map
// without text shows a map preview, a preview text shows as description, and a preview equal to
// the placeholder kNoDescription shows none.
TEST_P(MobileDocRepoSearchPageTest, CardsShowTheirKindAndATagPillSetsTheFilter)
{
    const QString repo = addTaggedRepo(QStringLiteral("混合仓库"), at(kDay, 8), {});
    const QString group = addGroup(repo, QStringLiteral("全部"), 0);
    addContent(repo, group, QStringLiteral("导图空文"), at(kDay, 9), {}, QStringLiteral("mindmap"), QString());
    // The type is "mind" here and "mindmap" above, so both spellings are put on cards.
    addContent(repo, group, QStringLiteral("导图无文"), at(kDay, 10), QStringLiteral("灵感"), QStringLiteral("mind"),
               std::nullopt, std::nullopt);
    addContent(repo, group, QStringLiteral("导图说明"), at(kDay, 11), {}, {}, QStringLiteral("正文"),
               QStringLiteral("一段说明文字"));
    addContent(repo, group, QStringLiteral("导图占位"), at(kDay, 12), {}, {}, QStringLiteral("正文"),
               st::kNoDescription);
    go(QStringLiteral("/mobile/doc"));
    push(QStringLiteral("/mobile/doc/repo/") + repo + QStringLiteral("/search"));
    ASSERT_TRUE(waitUntil([&] { return searched(); }, kWait));
    EXPECT_EQ(searchPage()->field()->placeholderText(), st::kHint);
    EXPECT_FALSE(searchPage()->isFilterMarked());
    typeKeyword(QStringLiteral("导图"));
    ASSERT_TRUE(waitUntil([&] { return searched() && searchPage()->cards().size() == 4; }, kWait));
    settleUi();
    // The names are distinct and four cards are on show, so each lookup below finds its card. An
    // unknown name would insert a null pointer through operator[].
    QHash<QString, MobileDocRepoSearchResultCard *> byName;
    for (auto *card : searchPage()->cards())
        byName.insert(card->hit()->name, card);
    EXPECT_TRUE(byName[QStringLiteral("导图空文")]->isMindMap());
    EXPECT_FALSE(byName[QStringLiteral("导图空文")]->body()) << "an empty map text shows nothing";
    ASSERT_TRUE(byName[QStringLiteral("导图无文")]->body()) << "no text at all: the preview of {}";
    EXPECT_EQ(byName[QStringLiteral("导图无文")]->body()->objectName(), QStringLiteral("hitMindMap"));
    ASSERT_TRUE(byName[QStringLiteral("导图说明")]->body());
    EXPECT_EQ(byName[QStringLiteral("导图说明")]->body()->objectName(), QStringLiteral("hitDescription"));
    EXPECT_FALSE(byName[QStringLiteral("导图占位")]->body());
    png(window.get(), QStringLiteral("mobile_doc_repo_search_cards"));

    ASSERT_EQ(byName[QStringLiteral("导图无文")]->tagPills().size(), 1);
    tap(byName[QStringLiteral("导图无文")]->tagPills().first());
    // 导图无文 is the one document tagged 灵感, so the keyword that matched four names now leaves one.
    ASSERT_TRUE(waitUntil([&] { return searched() && hitNames() == QStringList{QStringLiteral("导图无文")}; }, kWait));
    EXPECT_EQ(search()->tag, std::optional<QString>(QStringLiteral("灵感")));
    EXPECT_TRUE(searchPage()->isFilterMarked());
    EXPECT_EQ(searchPage()->field()->placeholderText(), st::kHintWithTag);

    // "复制标题" puts the name on the clipboard.
    searchPage()->showResultSheet(search()->results.first());
    ASSERT_TRUE(waitUntil([&] { return shownSheet() != nullptr; }, kWait));
    EXPECT_EQ(rowTitles(shownSheet()), (QStringList{st::kOpen, st::kCopyTitle}));
    tap(row(shownSheet(), st::kCopyTitle));
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::clipboard()->text() == QStringLiteral("导图无文"); }, kWait));
    EXPECT_EQ(Toast::lastMessage(), st::kTitleCopied);

    // The clear button empties the field without a new search.
    const int rebuilds = searchPage()->rebuildCount();
    searchPage()->field()->clearButton()->click();
    settleUi();
    EXPECT_TRUE(searchPage()->field()->text().isEmpty());
    EXPECT_EQ(searchPage()->rebuildCount(), rebuilds);
    EXPECT_EQ(search()->results.size(), 1);
}

// Checks the back list after a hit is opened, first from the repository page and then from a
// folder page that is to be replaced.
TEST_P(MobileDocRepoSearchPageTest, AHitOpensItsFolderPageOnItsNode)
{
    const QString repo = addTaggedRepo(QStringLiteral("跳转仓库"), at(kDay, 8), {});
    const QString group = addGroup(repo, QStringLiteral("目标"), 0);
    const QString node = addContent(repo, group, QStringLiteral("目标文档"), at(kDay, 9), {});
    const QString repoKey = QStringLiteral("/mobile/doc/repo/") + repo;
    const QString searchKey = repoKey + QStringLiteral("/search");
    const QString groupKey = QStringLiteral("/mobile/doc/group/") + group;
    // The history is made anew below: it is looked up at each use.
    const auto history = [] { return &GlobalRouteHistoryService::instance(); };
    // ASSERT_* returns from the enclosing function, which must return void; in here that is the
    // lambda, so the test itself goes on after a failed step.
    const auto openFirstHit = [&] {
        ASSERT_TRUE(waitUntil([&] { return searched(); }, kWait));
        typeKeyword(QStringLiteral("目标"));
        ASSERT_TRUE(waitUntil([&] { return searched() && searchPage()->cards().size() == 1; }, kWait));
        tap(searchPage()->cards().first());
        ASSERT_TRUE(waitUntil([&] { return currentKey() == groupKey; }, kWait));
        // The route key names just the folder. The document to show there travels in the docNodeId
        // parameter.
        EXPECT_EQ(history()->current()->params->value(QStringLiteral("docNodeId")).toString(), node);
    };

    // From the repository page: the page below the search stays under the folder page.
    go(QStringLiteral("/mobile/doc"));
    push(repoKey);
    push(searchKey);
    openFirstHit();
    // The history was tab, repository, search. The folder page took the place of the search, so
    // going back leads to the repository.
    ASSERT_FALSE(history()->backList().isEmpty());
    EXPECT_EQ(history()->backList().last().key, repoKey);

    // From a folder page that asked to be replaced: it goes with the search.
    GlobalRouteHistoryService::resetForTesting();
    // A new history has neither a first route nor a navigator, so both are given before go() and
    // push() use it.
    GlobalRouteHistoryService::instance().initializeWithRoute(QStringLiteral("/mobile/doc"));
    GlobalRouteHistoryService::instance().setNavigator(&Routes::webRouter());
    go(QStringLiteral("/mobile/doc"));
    push(repoKey);
    push(groupKey);
    push(searchKey, {{QStringLiteral("replaceRoute"), true}});
    ASSERT_TRUE(searchPage() && searchPage()->replaceRoute());
    openFirstHit();
    // The history was tab, repository, folder, search. Both the search and the old folder entry
    // are gone, or the last entry would be one of them instead of the repository.
    ASSERT_FALSE(history()->backList().isEmpty());
    EXPECT_EQ(history()->backList().last().key, repoKey);
    for (const auto &item : history()->backList())
        EXPECT_NE(item.key, searchKey);
}

// Two history entries name the repository, its page and its search. When its deletion arrives,
// both must go, or back would lead to a repository that no longer exists.
TEST_P(MobileDocRepoSearchPageTest, TheSearchOfARepositoryDeletedElsewhereGoesBackToTheList)
{
    const QString repo = addTaggedRepo(QStringLiteral("同步仓库"), at(kDay, 8), {});
    const QString other = addTaggedRepo(QStringLiteral("留下的仓库"), at(kDay, 7), {});
    go(QStringLiteral("/mobile/doc"));
    push(QStringLiteral("/mobile/doc/repo/") + repo);
    push(QStringLiteral("/mobile/doc/repo/") + repo + QStringLiteral("/search"));
    ASSERT_TRUE(waitUntil([&] { return searched(); }, kWait));

    // The stored row is read back first and turned into a deleted one, so the merge meets the same
    // repository and not a new row.
    base::test::wait(docs().mergeRows(ZoltbakDataType::docRepository,
                                      {deletedElsewhere(*base::test::wait(docs().queryDocRepo(repo)))}));

    ASSERT_TRUE(waitUntil([&] { return docs_page() && docs_page()->cards().size() == 1; }, kWait));
    EXPECT_EQ(currentKey(), QStringLiteral("/mobile/doc"));
    for (const PageItem &item : GlobalRouteHistoryService::instance().backList())
        EXPECT_FALSE(item.key.contains(repo)) << item.key.toStdString();
    // The search must not remain as a forward entry either.
    EXPECT_FALSE(GlobalRouteHistoryService::instance().canForward());
    png(window.get(), QStringLiteral("mobile_doc_repo_search_repo_deleted_elsewhere"));
}

TEST_P(MobileDocRepoSearchPageTest, LeavingWhileSearchesRunIsSafe)
{
    const QString repo = addTaggedRepo(QStringLiteral("快走仓库"), at(kDay, 8), QStringLiteral("工作"));
    const QString group = addGroup(repo, QStringLiteral("一"), 0);
    for (int i = 0; i < 5; ++i)
        addContent(repo, group, QStringLiteral("记录%1").arg(i), at(kDay, 9), QStringLiteral("工作"));
    go(QStringLiteral("/mobile/doc"));
    push(QStringLiteral("/mobile/doc/repo/") + repo + QStringLiteral("/search"));
    // Uses typeInto instead of typeKeyword, which would let the UI settle. Keyword, drawer and tag
    // filter are to start their work back to back, with the page popped right after.
    typeInto(searchPage()->field(), QStringLiteral("记录"));
    tap(searchPage()->filterButton());
    search()->updateTagFilter(QStringLiteral("工作"));
    Routes::webRouter().pop();
    // Detached tasks can outlive the page. Waiting for the last one makes a late result arrive
    // within this test and not during the next.
    ASSERT_TRUE(waitUntil([&] { return content::runningDetached() == 0; }, kWait));
    EXPECT_FALSE(searchPage());
}

// Runs each test twice, with GetParam() false and then true.
INSTANTIATE_TEST_SUITE_P(Themes, MobileDocRepoSearchPageTest, ::testing::Bool());

} // namespace
} // namespace tavrio::test
