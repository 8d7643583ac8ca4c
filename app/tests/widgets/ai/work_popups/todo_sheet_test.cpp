#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/ai/work_popups/work_popups_fixture.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/widgets/ai/work_popups/count_tab_button.h"
#include "app/widgets/ai/work_popups/folding_body.h"
#include "app/widgets/ai/work_popups/rotating_chevron.h"
#include "app/widgets/ai/work_popups/status_views.h"
#include "app/widgets/ai/work_popups/todo_bottom_sheet.h"
#include "app/widgets/ai/work_popups/todo_bottom_sheet_button.h"
#include "app/widgets/ai/work_popups/todo_item_tile.h"
#include "app/widgets/ai/work_popups/tool_tray_button.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;
using base::Json;

namespace {

Json topic(const std::string &id, const char *status)
{
    return Json{{"id", id}, {"title", "主题 " + id}, {"status", status}};
}

class TodoSheet : public WorkPopupsTest
{
protected:
    // Installs the four answers a load needs; call it before constructing the button. The count is
    // captured by value, since the answers run long after this method has returned.
    void answer(int completedCount)
    {
        agent.answers[QStringLiteral("agentGetCurrentTopics")] = [](const Json &) {
            return Json{{"topics", Json::array({topic("a", "in_progress"), topic("b", "in_progress")})}};
        };
        agent.answers[QStringLiteral("agentGetPendingTopics")] = [](const Json &) {
            return Json{{"topics", Json::array({topic("p", "pending")})}};
        };
        agent.answers[QStringLiteral("agentGetCompletedTopics")] = [completedCount](const Json &) {
            Json list = Json::array();
            for (int i = 0; i < completedCount; ++i)
                list.push_back(topic("c" + std::to_string(i), "completed"));
            return Json{{"topics", list}};
        };
        // Topic a gets one item of each status and topic b four completed ones. Any other id, or a
        // missing one, gets an empty list.
        agent.answers[QStringLiteral("agentGetTaskItemsByTopic")] = [this](const Json &params) {
            const std::string id = params.value("topicId", "");
            Json list = Json::array();
            if (id == "a")
                for (const char *s : {"completed", "in_progress", "pending"})
                    list.push_back(Json{{"id", std::string("a-") + s},
                                        {"title", std::string("任务 ") + s},
                                        {"status", s},
                                        {"topicId", "a"}});
            if (id == "b")
                for (int i = 0; i < 4; ++i)
                    list.push_back(Json{{"id", "b" + std::to_string(i)},
                                        {"title", "完成项"},
                                        {"status", "completed"},
                                        {"topicId", "b"},
                                        {"createTime", qint64(1'700'000'000'000) - 90'000}});
            (void)this;
            return Json{{"tasks", list}};
        };
    }
};

TEST_F(TodoSheet, TabsListTopicsInProgressOrAllWithTheCompletedSection)
{
    answer(25);
    TodoBottomSheetButton button(cached.get(), QStringLiteral("emp-1"));
    // The three active topics are a and b from the current list and p from the pending one.
    ASSERT_TRUE(waitUntil([&] { return !button.isLoading() && button.activeTopics().size() == 3; }, 5000));
    EXPECT_EQ(button.trayButton()->count(), 3) << "topics, not items";
    TodoBottomSheet sheet(button.activeTopics(), button.taskItemsByTopic(), button.completedTopics());
    const QList<CountTabButton *> tabs = sheet.findChildren<CountTabButton *>();
    ASSERT_EQ(tabs.size(), 2);
    EXPECT_EQ(tabs[0]->count(), 3);
    // All topics count here: 3 active and 25 completed make 28.
    EXPECT_EQ(tabs[1]->count(), 28);
    EXPECT_EQ(sheet.listedTopics().size(), 2) << "the pending topic only under 全部";
    EXPECT_TRUE(sheet.isExpanded(QStringLiteral("a")));
    EXPECT_FALSE(sheet.isExpanded(QStringLiteral("b")));

    sheet.selectTab(1);
    sheet.setShowCompleted(true);
    // Replaced widgets remain children until their deferred deletion is delivered, and the lookups
    // below could find those instead of the new ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sheet.findChild<QLabel *>(QStringLiteral("completedHeading"))->text(), QStringLiteral("已完成 (25)"));
    // The section shows at most 20 of the 25 completed topics, so 5 are left for this text.
    EXPECT_EQ(sheet.findChild<QLabel *>(QStringLiteral("moreText"))->text(), QStringLiteral("还有 5 条更早的记录"));
    QWidget *completed = sheet.findChild<QWidget *>(QStringLiteral("completedSection"));
    int shown = 0;
    // Each comparison adds 0 or 1. Only the completed ids begin with c, so the prefix does not
    // match topics a, b or p.
    for (QWidget *w : completed->findChildren<QWidget *>())
        shown += w->objectName().startsWith(QLatin1String("topic_c"));
    EXPECT_EQ(shown, 20);
    EXPECT_FALSE(completed->findChild<QWidget *>(QStringLiteral("deleteTopic"))) << "a completed topic has no delete";
    QWidget *b = sheet.findChild<QWidget *>(QStringLiteral("topic_b"));
    // Progress is completed items over all items of the topic, and all four of b are completed.
    EXPECT_EQ(b->findChild<QLabel *>(QStringLiteral("progress"))->text(), QStringLiteral("4/4"));

    // Newer data keeps the tab and the expansion.
    sheet.toggleExpanded(QStringLiteral("b"));
    sheet.setData(button.activeTopics(), button.taskItemsByTopic(), {});
    EXPECT_EQ(sheet.currentTab(), 1);
    EXPECT_TRUE(sheet.isExpanded(QStringLiteral("b")));
}

TEST_F(TodoSheet, TopicsFoldInPlaceAndTheRingsTurnOnlyWhileSeen)
{
    answer(2);
    TodoBottomSheetButton button(cached.get(), QStringLiteral("emp-1"));
    ASSERT_TRUE(waitUntil([&] { return !button.isLoading() && button.activeTopics().size() == 3; }, 5000));
    QWidget window;
    window.resize(390, 700);
    auto *column = new QVBoxLayout(&window);
    auto *sheet = new TodoBottomSheet(button.activeTopics(), button.taskItemsByTopic(), button.completedTopics());
    column->addWidget(sheet);
    // The rings turn only while they can be seen, so the window has to be shown before they are
    // checked.
    window.show();
    // Wrapped labels settle their heights over a few layout passes; one turn of
    // the loop may end between two of them on a busy machine.
    const auto settleLayouts = [] {
        for (int pass = 0; pass < 6; ++pass) {
            // Posted layout requests are delivered first; processEvents then handles what they
            // caused, and the next pass picks up requests made meanwhile.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    };
    settleLayouts();
    // The pointer is kept to prove later that folding reuses this widget.
    FoldingBody *body = sheet->body(QStringLiteral("a"));
    RotatingChevron *chevron = sheet->chevron(QStringLiteral("a"));
    ASSERT_TRUE(body && chevron);
    EXPECT_TRUE(body->isOpen());
    EXPECT_EQ(chevron->angle(), 90.0);
    // Topic a has exactly one item in progress, so the search has a single match.
    TodoItemTile *working = nullptr;
    for (TodoItemTile *tile : body->findChildren<TodoItemTile *>())
        if (tile->item().status == QLatin1String("in_progress"))
            working = tile;
    ASSERT_TRUE(working);
    EXPECT_TRUE(working->ringTurning());
    StatusIcon *topicIcon = sheet->findChild<QWidget *>(QStringLiteral("topic_a"))->findChild<StatusIcon *>();
    EXPECT_TRUE(topicIcon->isTurning());

    // This is the reference for the reopened body. Read before the layouts settled, it could be a
    // height that is still changing.
    const int openHeight = body->height();
    sheet->toggleExpanded(QStringLiteral("a"));
    EXPECT_EQ(sheet->body(QStringLiteral("a")), body) << "folded in place, not rebuilt";
    // Checked without running the event loop: the toggle itself must start the animation.
    EXPECT_TRUE(body->isAnimating());
    ASSERT_TRUE(waitUntil([&] { return !body->isAnimating(); }, 10000));
    EXPECT_EQ(body->height(), 0);
    EXPECT_FALSE(body->isVisible());
    EXPECT_EQ(chevron->angle(), 0.0);
    // The tile pointer is still valid here because its body was folded and not rebuilt.
    EXPECT_FALSE(working->ringTurning()) << "a hidden ring stops";

    sheet->toggleExpanded(QStringLiteral("a"));
    ASSERT_TRUE(waitUntil([&] { return !body->isAnimating(); }, 10000));
    // The end of the animation does not mean that the layouts are done; they must settle again
    // before the heights can be compared.
    settleLayouts();
    EXPECT_EQ(body->height(), openHeight);
    EXPECT_EQ(chevron->angle(), 90.0);
    EXPECT_TRUE(working->ringTurning());

    sheet->selectTab(1);
    // A default QString asks for the body of the completed section, where a topic id asks for that
    // topic's body.
    FoldingBody *completed = sheet->body(QString());
    ASSERT_TRUE(completed);
    EXPECT_FALSE(completed->isOpen());
    sheet->setShowCompleted(true);
    EXPECT_EQ(sheet->body(QString()), completed);
    ASSERT_TRUE(waitUntil([&] { return !completed->isAnimating(); }, 10000));
    EXPECT_GT(completed->height(), 0);

    window.hide();
    // The icon is looked up anew, because the tab change may have replaced the one found earlier.
    // Hiding the window reaches its children directly, so no wait is needed.
    EXPECT_FALSE(sheet->findChild<QWidget *>(QStringLiteral("topic_a"))->findChild<StatusIcon *>()->isTurning());
}

TEST_F(TodoSheet, PollsOnlyWhileTheSheetIsOpenAndDeletesAnItemAtOnce)
{
    answer(0);
    QWidget window;
    window.resize(390, 760);
    window.show();
    // The window owns this button as its parent, so it is not deleted here.
    auto *button = new TodoBottomSheetButton(cached.get(), QStringLiteral("emp-1"), &window);
    ASSERT_TRUE(waitUntil([&] { return !button->isLoading(); }, 5000));
    const QString kCurrent = QStringLiteral("agentGetCurrentTopics");
    // A minute passes with the sheet closed, and the count stays at the one request of the first
    // load.
    timers->advanceMs(60'000);
    EXPECT_EQ(agent.count(kCurrent), 1);

    button->showBottomSheet();
    ASSERT_TRUE(button->isPolling());
    // Opening the sheet loads at once, before any time is advanced: the second request.
    ASSERT_TRUE(waitUntil([&] { return agent.count(kCurrent) == 2 && !button->isLoading(); }, 5000));
    // Thirty seconds bring one poll, the third request. The wait also covers its end, so that no
    // load is running when the delete begins.
    timers->advanceMs(30'000);
    ASSERT_TRUE(waitUntil([&] { return agent.count(kCurrent) == 3 && !button->isLoading(); }, 5000));

    agent.failures[QStringLiteral("agentDeleteTaskItem")] = QStringLiteral("设备离线");
    agent.gatedMethod = QStringLiteral("agentDeleteTaskItem");
    // Holding the call lets the shortened list be seen: a goes from 3 items to 2 at once, and
    // returns to 3 after the gate opens and the delete fails.
    agent.gate.closed = true;
    button->handleDeleteTask(button->taskItemsByTopic().value(QStringLiteral("a")).first());
    EXPECT_EQ(button->taskItemsByTopic().value(QStringLiteral("a")).size(), 2);
    agent.gate.open();
    ASSERT_TRUE(waitUntil([&] { return button->taskItemsByTopic().value(QStringLiteral("a")).size() == 3; }, 5000));

    QSignalSpy routes(button, &TodoBottomSheetButton::routeRequested);
    // Viewing a topic also closes the sheet, which is why polling is expected to end below without
    // a separate close.
    button->handleViewDetail(button->activeTopics().first());
    ASSERT_EQ(routes.size(), 1);
    EXPECT_EQ(routes[0][0].toString(), QStringLiteral("/mobile/ai/todo-detail"));
    EXPECT_EQ(routes[0][1].toMap().value(QStringLiteral("topicId")).toString(), QStringLiteral("a"));
    ASSERT_TRUE(waitUntil([&] { return !button->isPolling(); }, 5000)) << "closing the sheet ends the polling";
    // The count is taken only after polling has stopped. The 90 seconds that follow would hold
    // three polls at the earlier pace, yet it must not change.
    const int calls = agent.count(kCurrent);
    timers->advanceMs(90'000);
    EXPECT_EQ(agent.count(kCurrent), calls);
}

TEST_F(TodoSheet, PicturesOfTheSheet)
{
    answer(3);
    for (const bool dark : {false, true}) {
        ScopedKitTheme theme(dark);
        TodoBottomSheetButton button(cached.get(), QStringLiteral("emp-1"));
        ASSERT_TRUE(waitUntil([&] { return !button.isLoading(); }, 5000));
        struct Phone : QWidget
        {
            void paintEvent(QPaintEvent *) override
            {
                QPainter p(this);
                p.fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
                p.fillRect(rect(), DesktopLayoutTokens::shadowColor(0.3));
            }
        } phone;
        phone.resize(390, 760);
        auto *column = new QVBoxLayout(&phone);
        column->setContentsMargins(0, 0, 0, 0);
        column->addStretch(1);
        auto *sheet = new TodoBottomSheet(button.activeTopics(), button.taskItemsByTopic(), button.completedTopics());
        // The factor repeats the phone's height set above; the two have to be changed together.
        sheet->setFixedHeight(int(760 * TodoBottomSheet::kHeightShare));
        // The tab with all topics is chosen and the completed section opened, so that the picture
        // holds both kinds.
        sheet->selectTab(1);
        sheet->setShowCompleted(true);
        column->addWidget(sheet);
        button.setParent(&phone);
        button.setGeometry(20, 40, 100, 54);
        ASSERT_TRUE(saveGalleryPng(phone, dark ? QStringLiteral("work_todo_sheet_dark")
                                               : QStringLiteral("work_todo_sheet_light")));
        // The button must leave the phone before the end of this pass: phone is destroyed first
        // and would otherwise delete a button that lives on the stack.
        button.setParent(nullptr);
    }
}

} // namespace
