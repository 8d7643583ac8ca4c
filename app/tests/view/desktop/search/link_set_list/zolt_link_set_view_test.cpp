/*
 * Checks the link set list: grid layout, card texts, paging state, and the view itself with its
 * search, create, edit, delete and pick actions. Most view tests seed sets through the service of
 * the test space, open the view, act on its widgets and then read back both the cards and the
 * stored sets. Where a test needs a late answer or a failure, a scripted service is put into the
 * controller before the view opens, so the very first query already goes to it. The view loads
 * asynchronously, so tests poll for a state before they check it.
 */
#include "app/service/link/zolt_link_service_impl.h"
#include "app/tests/view/desktop/space_view_fixture.h"
#include "app/utils/cache_utils.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/desktop/search/link_set_list/create_edit_zolt_link_set_dialog.h"
#include "app/view/desktop/search/link_set_list/zolt_link_set_card.h"
#include "app/view/desktop/search/link_set_list/zolt_link_set_grid_layout.h"
#include "app/view/desktop/search/link_set_list/zolt_link_set_view.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_empty_state.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUuid>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <stdexcept>

namespace tavrio::test {
namespace {

using base::test::wait;
using cloud_client::ZoltLinkSet;

// Creation times are offsets from this fixed instant in milliseconds. The list shows the newest
// set first, so the offset a test gives a set decides which card index it gets.
constexpr qint64 kBaseTime = 1'760'000'000'000;

// Leaves uuid, counters and flags at their defaults. Without a third argument the description
// stays unset, which is different from an empty text.
ZoltLinkSet makeSet(const QString &title, qint64 createMs, std::optional<QString> description = std::nullopt)
{
    ZoltLinkSet set;
    set.title = title;
    set.description = std::move(description);
    set.createTime = base::DateTime::fromMs(createMs);
    set.updateTime = set.createTime;
    return set;
}

// Answers list queries from a script: each answer after its delay, or a failure.
class ScriptedLinkService final : public ZoltLinkService
{
public:
    // An aggregate filled by position: {{}, 0, true} is no sets, no delay and a failure, while
    // {page} alone answers at once and succeeds.
    struct Answer
    {
        QList<ZoltLinkSet> sets;
        int delayMs = 0;
        bool fail = false;
    };
    // Taken from the front, one for each list query in the order the queries start. Once the
    // script has run out, a query gets an empty list without delay.
    std::deque<Answer> answers;
    // One entry per list query, added when the query starts and not when it is answered. The
    // length therefore counts attempts, failed and pending ones included.
    QList<std::optional<qint64>> cursors;
    QStringList keywords;

    QCoro::Task<QList<ZoltLinkSet>> queryLinkSetList(QString keyword, std::optional<qint64> before) override
    {
        keywords << keyword;
        cursors << before;
        // The answer is copied and popped before the coroutine can suspend. A second query
        // arriving while this one sleeps then takes the next entry, which lets a later query
        // finish before an earlier one.
        Answer answer = answers.empty() ? Answer{} : answers.front();
        if (!answers.empty())
            answers.pop_front();
        if (answer.delayMs > 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(answer.delayMs));
        // Checked after the delay, so a scripted failure can also arrive late.
        if (answer.fail)
            throw std::runtime_error("disk gone");
        co_return answer.sets;
    }
    QCoro::Task<std::optional<ZoltLinkSet>> queryLinkSet(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<ZoltLinkSet>> createLinkSet(ZoltLinkSet) override
    {
        throw std::runtime_error("read-only");
        // Never reached, but it makes the function a coroutine: the exception then travels inside
        // the task to whoever awaits it, instead of leaving the call itself.
        co_return std::nullopt;
    }
    QCoro::Task<void> updateLinkSet(ZoltLinkSet) override { co_return; }
    QCoro::Task<void> deleteLinkSet(QString) override { co_return; }
    QCoro::Task<QList<cloud_client::ZoltLink>> queryLinkList(QString, QString) override { co_return {}; }
    QCoro::Task<std::optional<cloud_client::ZoltLink>> queryLink(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<cloud_client::ZoltLink>> createLink(cloud_client::ZoltLink) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<void> deleteLink(QString) override { co_return; }
};

// Holds the opened view for the helpers below. openList has to run before scrollToEnd or
// cardTitles, as both go through that pointer.
class LinkSetListTest : public SpaceViewTest
{
protected:
    ZoltLinkServiceImpl &service() { return ZoltLinkServiceImpl::getInstance(spaceId); }
    // Dereferences the result, so creation must succeed. Tests that need the uuid later use the
    // returned set and not the one they passed in.
    ZoltLinkSet seed(const ZoltLinkSet &set) { return *wait(service().createLinkSet(set)); }
    // Asks without keyword or cursor and so gets the first page, which is enough for the tests
    // that store one set or none.
    QList<ZoltLinkSet> stored() { return wait(service().queryLinkSetList(QString(), std::nullopt)); }

    // Without a controller the view gets a new one on the default service. The fixed size keeps
    // the viewport small enough that thirty cards have to scroll.
    ZoltLinkSetView *openList(ZoltLinkSetController *controller = nullptr, ZoltLinkSetView::PickCallback pick = {})
    {
        view = show(new ZoltLinkSetView(controller ? controller : new ZoltLinkSetController, std::move(pick)),
                    QSize(800, 600));
        idle();
        return view;
    }
    // Reads the maximum afresh on each call, because the range grows as pages are added.
    void scrollToEnd()
    {
        QScrollBar *bar = view->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        idle();
    }
    // Titles in the order the view lists its cards, so a check on them is also a check on the
    // sorting.
    QStringList cardTitles() const
    {
        QStringList titles;
        for (auto *card : view->cards())
            titles << card->controller().title();
        return titles;
    }

    ZoltLinkSetView *view = nullptr;
};

TEST(LinkSetGridLayout, ColumnsAndAspectFollowTheWidth)
{
    struct Case
    {
        int width;
        int columns;
        double aspect;
    };
    // The widths sit on both sides of each breakpoint, and the breakpoint itself belongs to the
    // narrower layout: 1200 gives three columns and 1201 gives four.
    for (const Case c : {Case{1300, 4, 2.95}, Case{1201, 4, 2.95}, Case{1200, 3, 2.65}, Case{801, 3, 2.65},
                         Case{800, 2, 2.6}, Case{601, 2, 2.6}, Case{600, 1, 3.7}, Case{200, 1, 3.7}}) {
        const auto grid = ZoltLinkSetGridLayout::forWidth(c.width);
        EXPECT_EQ(grid.columns, c.columns) << c.width;
        EXPECT_DOUBLE_EQ(grid.aspect, c.aspect) << c.width;
    }
    // A width of 700 means two columns, so three boxes need two rows: box 1 stands beside box 0
    // and box 2 starts the row below it.
    const auto boxes = ZoltLinkSetGridLayout::forWidth(700).place(700, 3);
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0].topLeft(), QPoint(12, 12));
    // QRect::right() and bottom() name the last pixel inside the box. Adding 1 reaches the edge,
    // and 12 more is the gap between boxes.
    EXPECT_EQ(boxes[1].left(), boxes[0].right() + 1 + 12);
    EXPECT_EQ(boxes[2].top(), boxes[0].bottom() + 1 + 12);
}

TEST(LinkSetCardController, BadgeIntroductionAndTime)
{
    // Nothing is set: no links gives the wording for none instead of a zero, and a missing
    // creation time gives two dashes.
    ZoltLinkSet set;
    EXPECT_EQ(ZoltLinkSetCardController(set).linkBadgeText(), QStringLiteral("暂无链接"));
    EXPECT_EQ(ZoltLinkSetCardController(set).createTimeText(), QStringLiteral("--"));
    EXPECT_FALSE(ZoltLinkSetCardController(set).hasDescription());
    // The optional now holds a value, but an empty one. It must still count as no description, or
    // the card would treat a blank text as an introduction.
    set.description = QString();
    EXPECT_FALSE(ZoltLinkSetCardController(set).hasDescription());
    set.description = QStringLiteral("简介");
    set.linkCount = 3;
    EXPECT_TRUE(ZoltLinkSetCardController(set).hasDescription());
    EXPECT_EQ(ZoltLinkSetCardController(set).linkBadgeText(), QStringLiteral("3个链接"));
}

TEST(LoadMoreStateFlags, StartSuccessErrorEnd)
{
    // A load in progress blocks a further one, an error ends the loading and raises the failed
    // flag, and the next start clears that flag. Success allows another page, whereas reaching the
    // end blocks loading for good in this sequence.
    LoadMoreState s;
    EXPECT_TRUE(s.canLoadMore());
    s.onLoadStart();
    EXPECT_TRUE(s.loading);
    EXPECT_FALSE(s.canLoadMore());
    s.onLoadError();
    EXPECT_FALSE(s.loading);
    EXPECT_TRUE(s.failed);
    s.onLoadStart();
    EXPECT_FALSE(s.failed);
    s.onLoadSuccess();
    EXPECT_TRUE(s.canLoadMore());
    s.onLoadEnd();
    EXPECT_TRUE(s.noMore);
    EXPECT_FALSE(s.canLoadMore());
}

// 620 sets: the service's first page holds 500, the cursor of the oldest
// loaded set brings the other 120, and a third ask finds the end.
TEST_F(LinkSetListTest, PagesWithTheOldestCreationTimeAsCursor)
{
    for (int i = 0; i < 620; ++i)
        seed(makeSet(QStringLiteral("集合 %1").arg(i, 3, 10, QLatin1Char('0')), kBaseTime + i * 1000));
    openList();
    // The newest 500 are numbers 619 down to 120, so the first card is 619. The footer stays blank
    // at this point, since the end has not been found yet.
    ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 500; }));
    EXPECT_EQ(cardTitles().first(), QStringLiteral("集合 619"));
    EXPECT_EQ(view->footerText(), QString());
    scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 620; }));
    // Index 500 is the first card of the second page. It must be 119, directly after 120: a cursor
    // that was off by one would repeat or skip a set here.
    EXPECT_EQ(cardTitles().at(500), QStringLiteral("集合 119"));
    EXPECT_EQ(cardTitles().last(), QStringLiteral("集合 000"));
    scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return view->footerText() == ZoltLinkSetView::kNoMore; }));
    // The query that finds the end must add no card and remove none.
    EXPECT_EQ(view->cards().size(), 620);
    // A search empties the list and starts over from the newest.
    typeText(view->searchField()->controller(), QStringLiteral("集合 61"));
    // Titles are padded to three digits, so this text matches 610 to 619, ten sets. Number 061
    // does not match, because a zero follows the blank there.
    ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 10; }));
    EXPECT_EQ(cardTitles().first(), QStringLiteral("集合 619"));
}

TEST_F(LinkSetListTest, EmptyStatesAndQuickCreationFromTheSearchText)
{
    openList();
    // The empty state appears once the first query has come back with nothing. Quick creation
    // stays hidden while there is no search text to use as a title.
    ASSERT_TRUE(waitUntil([&] { return view->emptyState()->isVisible(); }));
    EXPECT_EQ(view->emptyState()->titleText()->text(), ZoltLinkSetView::kEmpty);
    EXPECT_FALSE(view->quickCreateButton()->isVisible());
    for (const bool dark : {false, true}) {
        useTheme(dark);
        // The screenshots use a separate dialog host for each theme. It is dismissed and deleted
        // within the turn, so the view under test is the one that remains afterwards.
        auto *host = ZoltLinkSetView::createHost(window.get(), {});
        host->show();
        idle();
        snap(host->dialog(), QStringLiteral("link_set_list_empty"), dark);
        host->dismiss();
        delete host;
    }
    useTheme(false);

    typeText(view->searchField()->controller(), QStringLiteral("周报"));
    idle();
    // An empty list with a search text has its own wording, and the button names the text it would
    // create a set from.
    EXPECT_EQ(view->emptyState()->titleText()->text(), ZoltLinkSetView::kNoResult);
    ASSERT_TRUE(view->quickCreateButton()->isVisible());
    EXPECT_EQ(view->quickCreateButton()->text(), QStringLiteral("创建澜序链\"周报\""));
    view->quickCreateButton()->click();
    // The change hub may show the new card before the creation clears the search.
    ASSERT_TRUE(
        waitUntil([&] { return view->cards().size() == 1 && view->searchField()->controller()->text().isEmpty(); }));
    EXPECT_FALSE(view->quickCreateButton()->isVisible());
    // The stored set proves that the click reached the service. The title is the search text, and
    // the description is unset and not blank.
    const auto sets = stored();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].title, QStringLiteral("周报"));
    EXPECT_FALSE(sets[0].description.has_value());
}

TEST_F(LinkSetListTest, QuickCreationFailureIsToldAndKeepsTheText)
{
    ScriptedLinkService fake;
    auto *controller = new ZoltLinkSetController;
    // Set before the view opens. With no scripted answers each list query returns an empty list,
    // which is what makes the quick creation button appear, and creating throws "read-only".
    controller->setLinkService(&fake);
    openList(controller);
    typeText(view->searchField()->controller(), QStringLiteral("读书"));
    idle();
    view->quickCreateButton()->click();
    idle();
    // The message joins a fixed prefix with the text of the exception. The search text must
    // survive, so that the person can try again without typing it once more.
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("创建失败: read-only"));
    EXPECT_EQ(view->searchField()->controller()->text(), QStringLiteral("读书"));
}

TEST_F(LinkSetListTest, CreateFormChecksTheTitleAndSavesWhatWasTyped)
{
    openList();
    qobject_cast<QAbstractButton *>(view->createButton())->click();
    auto *host = shownDialog<CreateEditZoltLinkSetDialog>();
    ASSERT_TRUE(host);
    auto *form = qobject_cast<CreateEditZoltLinkSetDialog *>(host->dialog());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->titleLabel()->text(), CreateEditZoltLinkSetDialog::kCreateTitle);
    EXPECT_EQ(form->confirmButton()->text(), CreateEditZoltLinkSetDialog::kCreate);
    // The title is still empty here. The click must leave the dialog open, show the error at the
    // field and store nothing.
    form->confirmButton()->click();
    pause();
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(form->titleField()->errorLabel()->text(), CreateEditZoltLinkSetDialog::kTitleEmpty);
    EXPECT_TRUE(stored().isEmpty());
    for (const bool dark : {false, true}) {
        useTheme(dark);
        // A second dialog, filled from an unsaved set, is used for the screenshots in each theme.
        // The first form stays open meanwhile and is filled in after the loop.
        auto *shot = CreateEditZoltLinkSetDialog::createHost(
            window.get(), makeSet(QStringLiteral("项目资料"), kBaseTime, QStringLiteral("第一季度的文档与任务")));
        shot->show();
        pause();
        snap(shot->dialog(), QStringLiteral("link_set_edit_dialog"), dark);
        shot->dismiss();
        delete shot;
    }
    useTheme(false);
    // Blanks around the title are kept as typed.
    typeText(form->titleField()->lineEdit(), QStringLiteral(" 读书笔记 "));
    typeText(form->introField()->textArea(), QStringLiteral("每周整理"));
    form->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 1; }));
    // Saving has to close the form by itself, and no other dialog may be left over.
    EXPECT_EQ(visibleHosts(), 0);
    const auto sets = stored();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].title, QStringLiteral(" 读书笔记 "));
    EXPECT_EQ(sets[0].description, QStringLiteral("每周整理"));
}

TEST_F(LinkSetListTest, EditKeepsEveryOtherFieldAndDeleteAsksFirst)
{
    ZoltLinkSet pinned = makeSet(QStringLiteral("旧标题"), kBaseTime, QStringLiteral("简介"));
    pinned.top = true;
    pinned.favorite = true;
    pinned.tags = QStringLiteral("工作");
    // Replaced by the stored copy, whose uuid the links and the later queries refer to.
    pinned = seed(pinned);
    // The counters follow the set's links: three, two of them to notes.
    for (const char *type : {"note", "note", "task"}) {
        cloud_client::ZoltLink link;
        link.linkSetId = pinned.uuid.toString();
        link.targetUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        link.type = QString::fromLatin1(type);
        wait(service().createLink(link));
    }
    // Five seconds older than the set above, so it becomes the second card and index 0 stays the
    // set being edited.
    seed(makeSet(QStringLiteral("其他"), kBaseTime - 5000));
    openList();
    ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 2; }));
    EXPECT_EQ(view->cards()[0]->controller().linkBadgeText(), QStringLiteral("3个链接"));
    EXPECT_EQ(view->cards()[1]->controller().linkBadgeText(), QStringLiteral("暂无链接"));

    for (const bool dark : {false, true}) {
        useTheme(dark);
        auto *host = ZoltLinkSetView::createHost(window.get(), {});
        host->show();
        idle();
        // This is the view inside the new host, not the fixture's one. It loads on its own, so its
        // cards have to be waited for before the screenshot.
        auto *shown = host->dialog()->findChild<ZoltLinkSetView *>();
        ASSERT_TRUE(waitUntil([&] { return shown->cards().size() == 2; }));
        snap(host->dialog(), QStringLiteral("link_set_list_cards"), dark);
        host->dismiss();
        delete host;
    }
    useTheme(false);

    // Acts as if the edit entry of the card had been chosen. The form must open with the set's
    // present title and introduction.
    view->cards()[0]->choose(QStringLiteral("edit"));
    auto *host = shownDialog<CreateEditZoltLinkSetDialog>();
    ASSERT_TRUE(host);
    auto *form = qobject_cast<CreateEditZoltLinkSetDialog *>(host->dialog());
    EXPECT_EQ(form->titleLabel()->text(), CreateEditZoltLinkSetDialog::kEditTitle);
    EXPECT_EQ(form->titleField()->text(), QStringLiteral("旧标题"));
    EXPECT_EQ(form->introField()->text(), QStringLiteral("简介"));
    form->titleField()->lineEdit()->setText(QStringLiteral("新标题"));
    // Emptying the introduction must store an unset description, as the check on the edited set
    // shows.
    form->introField()->textArea()->clear();
    form->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view->cards()[0]->controller().title() == QStringLiteral("新标题"); }));
    // Read back from the service, because the form shows two of the fields and an edit that
    // rebuilt the set from them would lose the rest. Flags, tags, counters and creation time must
    // come through unchanged.
    const auto edited = *wait(service().queryLinkSet(pinned.uuid.toString()));
    EXPECT_EQ(edited.title, QStringLiteral("新标题"));
    EXPECT_FALSE(edited.description.has_value());
    EXPECT_TRUE(edited.top);
    EXPECT_TRUE(edited.favorite);
    EXPECT_EQ(edited.tags, QStringLiteral("工作"));
    EXPECT_EQ(edited.linkCount, 3);
    EXPECT_EQ(edited.noteCount, 2);
    EXPECT_EQ(edited.createTime->ms(), kBaseTime);

    // Cancel comes first, because the set has to survive it for the second turn to have something
    // to delete. The card count goes from 2 after cancelling to 1 after confirming.
    for (const bool confirm : {false, true}) {
        view->cards()[0]->choose(QStringLiteral("delete"));
        auto *ask = shownDialog<DesktopConfirmDialog>();
        ASSERT_TRUE(ask);
        auto *question = qobject_cast<DesktopConfirmDialog *>(ask->dialog());
        EXPECT_EQ(question->titleLabel()->text(), ZoltLinkSetView::kConfirmTitle);
        // The question must carry the new title, so the card has to be working with the edited set
        // and not the one it was first built from.
        EXPECT_TRUE(named(question, QStringLiteral("确定要删除澜序链 \"新标题\" 吗？此操作不可撤销。")));
        (confirm ? question->confirmButton() : question->cancelButton())->click();
        idle();
        EXPECT_EQ(view->cards().size(), confirm ? 1 : 2);
    }
    EXPECT_EQ(cardTitles(), QStringList{QStringLiteral("其他")});
    EXPECT_FALSE(wait(service().queryLinkSet(pinned.uuid.toString())).has_value());
}

TEST_F(LinkSetListTest, PickClosesTheDialogAndHandsOverThatSet)
{
    seed(makeSet(QStringLiteral("甲"), kBaseTime));
    // One second older than the other set, so it is card 1. Picking the second card shows that the
    // clicked set is handed over and not simply the first.
    const auto wanted = seed(makeSet(QStringLiteral("乙"), kBaseTime - 1000));
    QWidget *w = bareWindow();
    std::optional<ZoltLinkSet> picked;
    bool hostGoneBeforePick = false;
    bool finished = false;
    // The coroutine reaches its captures through this lambda object, so the lambda has to be kept
    // in a variable that outlives the task.
    auto run = [&]() -> QCoro::Task<void> {
        co_await ZoltLinkSetView::show(w, [&](const ZoltLinkSet &set) {
            // Read inside the callback, since that is the moment that matters: the dialog must
            // already be hidden when the pick is delivered.
            hostGoneBeforePick = visibleHosts() == 0;
            picked = set;
        });
        finished = true;
    };
    auto task = run();
    auto *host = shownDialog<ZoltLinkSetView>();
    ASSERT_TRUE(host);
    auto *list = host->dialog()->findChild<ZoltLinkSetView *>();
    ASSERT_TRUE(waitUntil([&] { return list->cards().size() == 2; }));
    // While the dialog is up, the cache must give out the very controller its list uses.
    EXPECT_EQ(CacheUtils::linkSetController(), list->controller());
    QTest::mouseClick(list->cards()[1], Qt::LeftButton, {}, QPoint(40, 60));
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    ASSERT_TRUE(picked.has_value());
    EXPECT_TRUE(hostGoneBeforePick);
    EXPECT_EQ(picked->uuid.toString(), wanted.uuid.toString());
    EXPECT_EQ(picked->title, QStringLiteral("乙"));
}

// A failed further page keeps the cards and offers a retry; scrolling away and
// back to the bottom tries once more.
TEST_F(LinkSetListTest, FailedFurtherPageRetriesOnceAfterScrollingBack)
{
    ScriptedLinkService fake;
    QList<ZoltLinkSet> page;
    // One second apart and newest first, so the last one, number 29, lies 29,000 ms before the
    // base time. That value is expected as the cursor of the next query.
    for (int i = 0; i < 30; ++i)
        page << makeSet(QStringLiteral("项 %1").arg(i), kBaseTime - i * 1000);
    // The opening query takes this page. Although it holds just 30 sets, the view goes on to ask
    // for more: the next answer fails and the third brings one older set.
    fake.answers.push_back({page});
    fake.answers.push_back({{}, 0, true});
    fake.answers.push_back({{makeSet(QStringLiteral("最后"), kBaseTime - 99'000)}});
    auto *controller = new ZoltLinkSetController;
    controller->setLinkService(&fake);
    openList(controller);
    ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 30; }));
    scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return view->footerText() == ZoltLinkSetView::kRetry; }));
    EXPECT_EQ(view->cards().size(), 30);
    // The opening query and the failed one. The cursor comes from the oldest card loaded, so a
    // failure must not disturb the cards it is taken from.
    ASSERT_EQ(fake.cursors.size(), 2);
    EXPECT_EQ(fake.cursors[1], kBaseTime - 29'000);
    // Still at the bottom: no new attempt while failed.
    scrollToEnd();
    EXPECT_EQ(fake.cursors.size(), 2);
    // Leaving the bottom is what arms the next attempt. Scrolling down again then asks once, which
    // takes the query count from 2 to 3.
    view->scrollArea()->verticalScrollBar()->setValue(0);
    idle();
    scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 31; }));
    EXPECT_EQ(fake.cursors.size(), 3);
}

// Quick keystrokes: an earlier search answering after a later one is dropped.
TEST_F(LinkSetListTest, ALateAnswerToAnOlderKeywordIsDropped)
{
    ScriptedLinkService fake;
    // Used up by the query the view makes on opening, so the two answers after it belong to the
    // two searches.
    fake.answers.push_back({});
    fake.answers.push_back({{makeSet(QStringLiteral("旧词结果"), kBaseTime)}, 300});
    fake.answers.push_back({{makeSet(QStringLiteral("新词结果"), kBaseTime)}, 0});
    auto *controller = new ZoltLinkSetController;
    controller->setLinkService(&fake);
    openList(controller);
    // The first search is answered after 300 ms and the second at once, so the answers arrive in
    // the reverse order of the questions.
    controller->setSearchText(QStringLiteral("a"));
    controller->setSearchText(QStringLiteral("ab"));
    // Keywords are recorded when a query starts, so three entries mean that both searches are
    // under way or done.
    ASSERT_TRUE(waitUntil([&] { return fake.keywords.size() == 3; }));
    // The condition never holds, so this simply keeps waiting for 450 ms, longer than the 300 ms
    // delay. By then the older answer has arrived and would have replaced the cards if it were
    // accepted.
    waitUntil([] { return false; }, 450);
    EXPECT_EQ(cardTitles(), QStringList{QStringLiteral("新词结果")});
}

} // namespace
} // namespace tavrio::test
