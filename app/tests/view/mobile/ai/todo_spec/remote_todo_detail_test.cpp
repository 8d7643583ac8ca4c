#include "app/tests/support/timed_wait.h"
#include "app/tests/view/desktop/ai/employee/employee_lan_fixture.h"
#include "app/tests/view/mobile/ai/todo_spec/work_pages_fixture.h"
#include "app/view/mobile/ai/todo_detail/task_item_widget.h"
#include "app/view/mobile/ai/todo_detail/todo_add_task_dialog.h"
#include "app/view/mobile/ai/todo_detail/todo_detail_page.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/ai/work_popups/status_views.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/todo_store.h"

#include "base/testing/wait.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace tavrio::test {
namespace {

// Device a shows the todo page of employee emp-1, whose agent runs on device
// b; every read and change goes over the loopback LAN host.
class RemoteTodoDetailTest : public EmployeeLanTest
{
protected:
    void SetUp() override
    {
        EmployeeLanTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked before its devices and adapter are used.
        if (HasFatalFailure())
            return;
        const agent::AiEmployeeEntity employee = storeEmployee(b, kEmployee, QStringLiteral("写作助手"));
        WorkRecords records(b);
        records.topic(QStringLiteral("t1"), QStringLiteral("周报"), QStringLiteral("in_progress"));
        records.item(QStringLiteral("i1"), QStringLiteral("t1"), QStringLiteral("收集数据"),
                     QStringLiteral("completed"));
        records.item(QStringLiteral("i2"), QStringLiteral("t1"), QStringLiteral("写总结"), QStringLiteral("pending"),
                     {}, 1);
        proxy = base::test::wait(adapter->getOrCreateAgentProxy(kEmployee, b, employee));
        ASSERT_TRUE(proxy);
        // Guards the point of the test: with a local proxy the later checks could pass without
        // anything crossing the LAN.
        ASSERT_FALSE(proxy->proxy().isLocalMode());
        window.resize(390, 844);
        page = new TodoDetailPage(new TodoDetailPageController(proxy, kEmployee, QStringLiteral("t1")), &window);
        page->setGeometry(0, 0, 390, 844);
        window.show();
        // Loading is asynchronous, and the test reads the topic and items straight away, so SetUp
        // ends only once the first load is over.
        ASSERT_TRUE(waitUntil([&] { return !page->controller()->isLoading(); }, 15'000));
    }

    void TearDown() override
    {
        // The page goes before the base fixture tears down the connection it uses. If SetUp
        // stopped early, the QPointer is null and the delete does nothing.
        delete page.data();
        // The condition is never true, so this waits its full 50 ms between deleting the page and
        // the base teardown.
        waitUntil([] { return false; }, 50);
        EmployeeLanTest::TearDown();
    }

    static void tap(QWidget *w)
    {
        ASSERT_TRUE(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    QWidget window;
    QPointer<TodoDetailPage> page;
    agent::CachedAgentProxy *proxy = nullptr;
    WorkRecords onB{b};
};

TEST_F(RemoteTodoDetailTest, StatusAddAndARefusedSaveGoToTheOtherDevicesAgent)
{
    ASSERT_TRUE(page->controller()->topic());
    EXPECT_EQ(page->controller()->items().size(), 2);
    auto *figure = page->findChild<MobileText *>(QStringLiteral("todoProgressText"));
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->text(), QStringLiteral("1/2 已完成"));

    // Status through the picker.
    tap(page->findChild<mobile::TaskItemWidget *>(QStringLiteral("taskItem:i2"))->statusIcon());
    // The picker's button is looked for among all widgets of the application rather than below the
    // page, and it must be visible because the picker may take a moment to appear.
    QAbstractButton *done = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *w : QApplication::allWidgets())
            if (w->objectName() == QStringLiteral("status_completed") && w->isVisible())
                done = qobject_cast<QAbstractButton *>(w);
        return done != nullptr;
    }));
    tap(done);
    // The tap returns before the change has reached device b, so its store is polled until i2 is
    // completed.
    ASSERT_TRUE(waitUntil(
        [&] {
        for (const auto &item : onB.storedItems(QStringLiteral("t1")))
            if (item.id == QLatin1String("i2"))
                return item.status == QLatin1String("completed");
        return false;
        },
        10'000));
    // i1 was completed from the start, so finishing i2 makes 2 of 2 and the topic moves from
    // in_progress to completed.
    EXPECT_TRUE(waitUntil([&] { return onB.storedTopic(QStringLiteral("t1"))->status == QLatin1String("completed"); }))
        << "device b's agent recalculated the topic";

    // Adding goes over the new agent method and the page reloads.
    base::test::wait(page->controller()->addTask(QStringLiteral("复盘"), QStringLiteral("- 议程")));
    // Two seeded items plus the new one make three, checked in the store and then on the page to
    // show that it reloaded.
    ASSERT_EQ(onB.storedItems(QStringLiteral("t1")).size(), 3);
    EXPECT_EQ(page->controller()->items().size(), 3);

    // A save reaches device b's agent.
    page->controller()->enterEditMode();
    page->controller()->setTitleText(QStringLiteral("月报"));
    base::test::wait(page->controller()->save());
    EXPECT_EQ(Toast::lastMessage(), TodoDetailPageController::kSaved);
    EXPECT_FALSE(page->controller()->isEditing());
    EXPECT_EQ(onB.storedTopic(QStringLiteral("t1"))->title, QStringLiteral("月报"));

    // The topic is gone on device b: its agent refuses, and the page says so.
    page->controller()->enterEditMode();
    page->controller()->setTitleText(QStringLiteral("季报"));
    // Deleted directly in device b's database after editing has begun, so the page still holds the
    // topic and learns of the loss only from the refused save.
    base::test::wait(agent::TodoStore(agent::DatabaseManager::getInstance(b)).softDeleteTopic(QStringLiteral("t1")));
    base::test::wait(page->controller()->save());
    EXPECT_EQ(Toast::lastMessage(), TodoDetailPageController::kSaveFailed);
    // A refused save keeps edit mode and the typed title, so the user's text is not lost, while
    // the stored title remains that of the last successful save.
    EXPECT_TRUE(page->controller()->isEditing());
    EXPECT_EQ(page->controller()->titleText(), QStringLiteral("季报"));
    EXPECT_EQ(onB.storedTopic(QStringLiteral("t1"))->title, QStringLiteral("月报"));
}

} // namespace
} // namespace tavrio::test
