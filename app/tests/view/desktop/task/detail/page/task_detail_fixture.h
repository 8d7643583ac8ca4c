/*
 * Opens a task detail page over seeded items and leaves the test with pointers to its parts. SetUp
 * takes the theme from the bool parameter before the base fixture runs. A test then calls seed()
 * if it wants items and openPage() to build the window; the helpers that read the page or its
 * controller are usable only after that.
 */
#pragma once

#include "app/tests/view/desktop/task/tree/task_tree_fixture.h"

#include "app/view/desktop/task/detail/page/task_detail_controller.h"
#include "app/view/desktop/task/detail/page/task_detail_page.h"
#include "app/view/desktop/terminal/terminal_controller.h"

#include <QStringList>

namespace tavrio::test {

// An item pane of another tab, as the page sees it: it only records what it was told.
class RecordingPane final : public QObject
{
public:
    using QObject::QObject;
    void openTaskNode(const cloud_client::ZoltTaskNode &node, quint64 generation)
    {
        opened << node.uuid.toString();
        generations << generation;
    }
    void setTask(const cloud_client::ZoltTask &task) { tasks << task.uuid.toString(); }

    QStringList opened;
    QList<quint64> generations;
    QStringList tasks;
};

// The detail page of task "t" in a window, over the real task service.
class TaskDetailTest : public TaskTreeTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        dark = GetParam();
        TaskTreeTest::SetUp();
        TerminalController::resetForTesting();
    }
    void TearDown() override
    {
        // detail is a child widget of window, so the pointer is dropped before the base teardown
        // runs.
        detail = nullptr;
        TaskTreeTest::TearDown();
        TerminalController::resetForTesting();
    }
    // a(a1) b c, with a1 the item the tree chooses by itself.
    void seed()
    {
        // The last argument counts within one parent: a, b and c take 0, 1 and 2, while a1 starts
        // again at 0 under a.
        addItem(QStringLiteral("a"), {}, 0);
        addItem(QStringLiteral("a1"), QStringLiteral("a"), 0);
        addItem(QStringLiteral("b"), {}, 1);
        addItem(QStringLiteral("c"), {}, 2);
    }
    void openPage(std::optional<QString> initialItem = std::nullopt, bool withItems = true,
                  QSize size = QSize(1280, 860))
    {
        auto *made = new TaskDetailController(kTask, std::move(initialItem));
        // The pane is added before the page is built on this controller, so it also hears the
        // first task and item. The controller is its QObject parent.
        recording = made->addItemPane(new RecordingPane(made));
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        detail = new TaskDetailPage(made, window.get());
        layout->addWidget(detail);
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.get(), 2000);
        // The inherited tree helpers work on these two pointers, so they are aimed at the tree
        // inside the detail page.
        controller = made->panes.taskNodeListController;
        page = detail->taskNodeListPage();
        // With withItems false only the task is awaited, since a task without items would never
        // fill rootNodes and the wait would run out.
        ASSERT_TRUE(waitUntil(
            [&] { return detailController()->task && (!withItems || !controller->rootNodes.isEmpty()); }, 5000));
        idle();
    }
    TaskDetailController *detailController() const { return detail->controller(); }
    QString selected() const { return controller->selectedNode ? nameOf(controller->selectedNode->uuid()) : QString(); }

    TaskDetailPage *detail = nullptr;
    RecordingPane *recording = nullptr;
};

} // namespace tavrio::test
