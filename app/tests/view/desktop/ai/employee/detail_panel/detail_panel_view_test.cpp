/*
 * Drives the employee detail panel with scripted agent answers, checking its tabs, its empty hint,
 * the file content states and the question asked before a topic is deleted, and saving pictures on
 * the way. The fixture owns one panel controller. A view built over it shows the tabs that
 * controller already holds, so tabs opened in one step are still there for the views and pictures
 * of later steps. Control runs both ways: opening a tab on the controller has to reach the bar,
 * and a click in the bar has to change the controller. The answers have to be scripted before a
 * view or controller first asks for them.
 */
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/ai/work_popups/work_popups_fixture.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_panel_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_panel_view.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/file_content_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/file_content_view.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_list_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_list_view.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_list_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_list_view.h"

#include "app/widgets/dialog/desktop_confirm_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;
using base::Json;

namespace {

// Scripts two topics, three specs and the task items of topic t1, so that the tests can compare
// what is shown with known counts and titles.
class DetailPanelPictures : public WorkPopupsTest
{
protected:
    void SetUp() override
    {
        WorkPopupsTest::SetUp();
        agent.answers[QStringLiteral("agentGetCurrentTopics")] = [](const Json &) {
            return Json{
                {"topics", Json::array({Json{{"id", "t1"}, {"title", "整理周报"}, {"status", "in_progress"}}})}};
        };
        agent.answers[QStringLiteral("agentGetPendingTopics")] = [](const Json &) {
            return Json{{"topics", Json::array({Json{{"id", "t2"}, {"title", "准备发布"}, {"status", "pending"}}})}};
        };
        // The topic id is searched for in the dumped parameters, so the answer does not depend on
        // the key that carries it. Topic t1 gets three items, the last without a status, and other
        // topics get an empty list.
        agent.answers[QStringLiteral("agentGetTaskItemsByTopic")] = [](const Json &p) {
            if (p.dump().find("t1") == std::string::npos)
                return Json{{"tasks", Json::array()}};
            return Json{{"tasks", Json::array({Json{{"id", "i1"}, {"title", "收集数据"}, {"status", "completed"}},
                                               Json{{"id", "i2"},
                                                    {"title", "写总结"},
                                                    {"status", "in_progress"},
                                                    {"content", "本周完成的三件事"}},
                                               Json{{"id", "i3"}, {"title", "发给团队"}}})}};
        };
        agent.answers[QStringLiteral("agentGetActiveSpecs")] = [](const Json &) {
            return Json{
                {"specs", Json::array({Json{{"id", "s1"},
                                            {"title", "登录流程"},
                                            {"status", "in_progress"},
                                            {"priority", "high"},
                                            {"tags", "认证, 安全"},
                                            {"content", "## 目标\n\n用户用邮箱登录。\n\n- 输入邮箱\n- 输入密码"}},
                                       Json{{"id", "s2"}, {"title", "导出报表"}, {"status", "draft"}}})}};
        };
        // Completed specs come from a call of their own. With the two active ones above they make
        // the three that the spec list is expected to hold.
        agent.answers[QStringLiteral("agentGetCompletedSpecs")] = [](const Json &) {
            return Json{{"specs", Json::array({Json{{"id", "s3"}, {"title", "首页改版"}, {"status", "completed"}}})}};
        };
        // The panel gets a plain pointer; the smart pointer cached keeps the ownership.
        panel.agentProxy = cached.get();
        panel.employeeId = QStringLiteral("emp-1");
    }

    // Saves the panel's present state once in each theme, with a new view each time. A failed
    // assertion here leaves only this helper, and the calling test goes on.
    void shot(const QString &name)
    {
        for (const bool dark : {false, true}) {
            // Declared before the view, so the view is built under this theme and is gone again
            // before the theme object is destroyed.
            ScopedKitTheme theme(dark);
            DetailPanelView view(&panel);
            view.resize(380, 520);
            view.show();
            // The condition never holds, so this waits the full 150 ms and gives loading and
            // painting time to finish.
            waitUntil([] { return false; }, 150);
            ASSERT_TRUE(saveGalleryPng(view, QStringLiteral("detail-panel-") + name + (dark ? "-dark" : "-light")));
        }
    }

    DetailPanelController panel;
};

TEST_F(DetailPanelPictures, EveryTabKindShowsAndTheBarClosesTabs)
{
    shot(QStringLiteral("empty"));

    panel.openTab(DetailTab::fromTodoList());
    {
        // The inner block limits the life of this view, so that the check after it can see that
        // the subscription ended with the view.
        DetailPanelView view(&panel);
        // The list is loaded asynchronously. Asserting that data is there also guards the
        // dereference on the next line.
        ASSERT_TRUE(waitUntil([&] { return view.findChild<QLabel *>() && panel.activeTodoListController()->data; }));
        EXPECT_EQ(panel.activeTodoListController()->data->topics.size(), 2);
        EXPECT_TRUE(panel.activeTodoListController()->isSubscribed()) << "the shown view listens";
    }
    EXPECT_FALSE(panel.activeTodoListController()->isSubscribed()) << "the gone view stopped listening";
    shot(QStringLiteral("todo-list"));

    TodoTopicData topic = TodoTopicData::fromMap(
        Json{{"id", "t1"}, {"title", "整理周报"}, {"status", "in_progress"}, {"description", "每周五下班前发出"}});
    panel.openTab(DetailTab::fromTodoTopicWithTasks(topic, {}));
    shot(QStringLiteral("todo-detail"));

    // The tab is opened with no specs, yet the controller holds three after the picture: the two
    // active ones and the completed one, read from the agent.
    panel.openTab(DetailTab::fromSpecList({}));
    shot(QStringLiteral("spec-list"));
    ASSERT_EQ(panel.activeSpecListController()->specs.size(), 3);
    // Tapping a spec opens a tab of its own and activates it. The tab's id is built from the
    // spec's id, so s1 becomes spec_s1.
    panel.activeSpecListController()->onSpecTap(panel.activeSpecListController()->specs[0]);
    EXPECT_EQ(panel.activeTab()->id(), QStringLiteral("spec_s1"));
    shot(QStringLiteral("spec-detail"));

    DetailPanelView view(&panel);
    view.resize(380, 520);
    view.show();
    QTabBar *bar = view.tabBar();
    ASSERT_EQ(bar->count(), 4);
    EXPECT_EQ(bar->tabText(0), QStringLiteral("待办任务"));
    EXPECT_EQ(bar->currentIndex(), 3);
    // The cast gives null when the tab has no such button on its right side, hence the assertion
    // before use.
    auto *close = qobject_cast<QAbstractButton *>(bar->tabButton(1, QTabBar::RightSide));
    ASSERT_TRUE(close);
    EXPECT_EQ(close->accessibleName(), QStringLiteral("关闭 整理周报"));
    close->click();
    EXPECT_EQ(panel.tabs.size(), 3);
    EXPECT_EQ(bar->count(), 3);
    // The closed tab stood at index 1, to the left of the active one at 3. The active index has to
    // drop to 2 to keep pointing at the same spec.
    EXPECT_EQ(panel.activeIndex, 2) << "the active spec tab stays active";
    // The other direction: choosing a tab in the bar has to move the controller's active index and
    // swap the content widget.
    bar->setCurrentIndex(0);
    EXPECT_EQ(panel.activeIndex, 0);
    EXPECT_TRUE(qobject_cast<TodoListView *>(view.content()));
}

TEST_F(DetailPanelPictures, TheEmptyPanelHintsWhereDetailsComeFromAndTabsDrawTheirIcons)
{
    DetailPanelView view(&panel);
    view.resize(380, 520);
    view.show();
    auto *hint = view.findChild<QLabel *>(QStringLiteral("detailEmptyHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->accessibleName(), QStringLiteral("点击聊天中的规格说明或待办任务\n在此处查看详情"));
    auto *icon = view.findChild<QLabel *>(QStringLiteral("detailEmptyIcon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->text(), QStringLiteral("article"));
    // The view already exists and is shown here, so the bar has to pick up both tabs from the
    // controller's changes.
    panel.openTab(DetailTab::fromTodoList());
    panel.openTab(DetailTab::fromSpecList({}));
    ASSERT_EQ(view.tabBar()->count(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(view.tabBar()->tabIcon(i).isNull()) << i;
    waitUntil([] { return false; }, 100);
    ASSERT_TRUE(saveGalleryPng(view, QStringLiteral("detail-panel-tab-icons")));
}

// Loading wins over an error, an error over content, and an empty content
// shows the empty state.
TEST_F(DetailPanelPictures, TheFileContentViewShowsEachStateOfItsController)
{
    // Declared before the view that points at it, so the controller is destroyed after the view.
    FileContentController c(std::nullopt);
    FileContentView view(&c);
    view.resize(380, 420);
    view.show();
    EXPECT_EQ(view.state(), FileContentView::State::empty);
    ASSERT_TRUE(saveGalleryPng(view, QStringLiteral("file-content-empty")));
    // One set of controller fields together with the state and the text the view has to show for
    // it.
    struct Row
    {
        bool loading;
        std::optional<QString> error;
        std::optional<QString> content;
        FileContentView::State state;
        QString shown;
    };
    // The first two rows set the same error and content and differ only in the loading flag, which
    // shows the precedence. An empty string and an absent content both count as empty. The last
    // row contains markup characters that must appear literally, and it has to stay last because
    // the checks after the loop need the content state.
    const QList<Row> rows{
        {true, QStringLiteral("读取失败"), QStringLiteral("x"), FileContentView::State::loading, {}},
        {false, QStringLiteral("读取失败"), QStringLiteral("x"), FileContentView::State::error,
         QStringLiteral("读取失败")},
        {false, std::nullopt, QString(), FileContentView::State::empty, {}},
        {false, std::nullopt, std::nullopt, FileContentView::State::empty, {}},
        {false, std::nullopt, QStringLiteral("int main() {\n    return 0; // <b>\n}"), FileContentView::State::content,
         QStringLiteral("int main() {\n    return 0; // <b>\n}")},
    };
    for (const Row &row : rows) {
        // All three fields are assigned before the single signal, so the view never reads a
        // mixture of two rows.
        c.isLoading = row.loading;
        c.errorMessage = row.error;
        c.content = row.content;
        Q_EMIT c.changed();
        EXPECT_EQ(view.state(), row.state) << row.shown.toStdString();
        EXPECT_EQ(view.shownText(), row.shown);
        // The name is picked by the state's numeric value, so the order of this array has to
        // follow the order of the enum.
        const char *names[] = {"loading", "error", "empty", "content"};
        ASSERT_TRUE(saveGalleryPng(view, QStringLiteral("file-content-") + names[int(row.state)]));
    }
    auto *text = view.findChild<QLabel *>(QStringLiteral("fileContentText"));
    ASSERT_NE(text, nullptr);
    // The last row left the view in its content state, so the text label is the visible part now.
    EXPECT_TRUE(text->isVisible());
    // The system's fixed-pitch face, whichever font the machine maps it to:
    // narrow and wide characters take one advance.
    const QFont font = text->font();
    EXPECT_EQ(font.families(), QFontDatabase::systemFont(QFontDatabase::FixedFont).families());
    EXPECT_EQ(font.pixelSize(), 13);
    const QFontMetricsF metrics(font);
    // Both strings have four characters, so their widths agree when the face has one advance for
    // all of them.
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("il.;")), metrics.horizontalAdvance(QStringLiteral("MW_@")));
}

// Waits up to five seconds for a visible confirm dialog and returns it, or null if none appears.
// The tests get no pointer to the dialog from the view, so it is searched for among all widgets of
// the application.
DesktopConfirmDialog *openConfirm()
{
    DesktopConfirmDialog *found = nullptr;
    waitUntil(
        [&] {
        for (QWidget *w : QApplication::allWidgets()) {
            if (auto *d = qobject_cast<DesktopConfirmDialog *>(w); d && d->isVisible())
                found = d;
        }
        return found != nullptr;
        },
        5000);
    return found;
}

TEST_F(DetailPanelPictures, DeletingATopicAsksFirstAndOnlyYesDeletes)
{
    TodoTopicData topic = TodoTopicData::fromMap(Json{{"id", "t1"}, {"title", "整理周报"}});
    panel.openTab(DetailTab::fromTodoTopicWithTasks(topic, {}));
    DetailPanelView view(&panel);
    view.resize(380, 520);
    view.show();
    // Looks the button up anew on each call, so no pointer is kept while a dialog is answered. The
    // cast on the null gives both returns the same type, which the deduced return type of the
    // lambda requires.
    auto deleteButton = [&] {
        for (QToolButton *b : view.findChildren<QToolButton *>()) {
            if (b->accessibleName() == QStringLiteral("删除待办主题") && b->isVisible())
                return b;
        }
        return static_cast<QToolButton *>(nullptr);
    };
    ASSERT_TRUE(deleteButton());
    deleteButton()->click();
    DesktopConfirmDialog *ask = openConfirm();
    ASSERT_TRUE(ask);
    ask->cancelButton()->click();
    // A deletion started by mistake would come later than the click, so it gets 100 ms to show
    // itself before the checks.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(panel.tabs.size(), 1) << "cancelled: nothing deleted";
    EXPECT_EQ(agent.count(QStringLiteral("agentDeleteTopic")), 0);

    ASSERT_TRUE(deleteButton());
    deleteButton()->click();
    ask = openConfirm();
    ASSERT_TRUE(ask);
    ask->confirmButton()->click();
    // The closing of the tab and the agent's call are awaited separately, so the test does not
    // depend on which comes first.
    EXPECT_TRUE(waitUntil([&] { return panel.tabs.isEmpty(); }, 5000));
    // Exactly one call over both rounds, so the cancelled round added none.
    EXPECT_TRUE(waitUntil([&] { return agent.count(QStringLiteral("agentDeleteTopic")) == 1; }, 5000));
}

} // namespace
