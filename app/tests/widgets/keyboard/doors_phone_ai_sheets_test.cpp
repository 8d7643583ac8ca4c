#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/tests/view/mobile/ai/todo_spec/work_pages_fixture.h"
#include "app/tests/widgets/keyboard/phone_ai_doors_fixture.h"
#include "app/view/mobile/ai/todo_detail/task_item_widget.h"
#include "app/view/mobile/ai/chat/mobile_chat_view_controller.h"
#include "app/view/mobile/ai/chat/mobile_ai_chat_page.h"

#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/entities/todo_entities.h"
#include "agent/src/persistence/stores/spec_store.h"
#include "agent/src/persistence/stores/todo_store.h"

#include "base/testing/wait.h"

#include <QDateTime>
#include <QPlainTextEdit>

namespace tavrio::test::doors {

namespace {

const QString kWork = QStringLiteral("app/widgets/ai/work_popups/");

} // namespace

// In the phone chat's open 上下文与工具: its trays' sheets of the employee's
// specs, todos and file operations.
const DoorTable &phoneWorkTrayDoors()
{
    static const DoorTable doors{
        {"spec_tray",
         {kWork + QStringLiteral("spec_bottom_sheet_button.cpp SpecBottomSheetButton::showBottomSheet › "
                                 "showDesktopDialog")},
         tapInSheet(QStringLiteral("规格 1")),
         barrierCloses()},
        {"todo_tray",
         {kWork + QStringLiteral("todo_bottom_sheet_button.cpp TodoBottomSheetButton::showBottomSheet › "
                                 "showDesktopDialog")},
         tapInSheet(QStringLiteral("待办 1")),
         barrierCloses()},
        {"file_tray",
         {kWork + QStringLiteral("file_operations_bottom_sheet_button.cpp "
                                 "FileOperationsBottomSheetButton::showBottomSheet › showDesktopDialog")},
         tapInSheet(QStringLiteral("文件")),
         barrierCloses()},
    };
    return doors;
}

// A todo topic's page: an item's status asks for the new one.
const DoorTable &phoneTodoStatusDoors()
{
    static const DoorTable doors{
        {"item_status",
         {kWork + QStringLiteral("status_views.cpp showStatusPicker › showDesktopDialog")},
         [](AppDoorsTest &t) -> QWidget * {
             QPointer<QWidget> status;
             EXPECT_TRUE(waitUntil([&] {
                 for (auto *item : t.root->findChildren<mobile::TaskItemWidget *>())
                     if (item->isVisible())
                         status = named(item, QStringLiteral("未开始"), 0);
                 return status != nullptr;
             }));
             bringIntoView(status);
             click(status);
             return status.data();
         },
         // A list of the statuses: a choice or the back key or a tap beside it closes it.
         barrierCloses()},
    };
    return doors;
}

namespace {

class PhoneWorkTrayDoorsTest : public PhoneAiDoorsTest
{
public:
    void SetUp() override
    {
        PhoneAiDoorsTest::SetUp();
        if (HasFatalFailure())
            return;
        storeEmployee(a, QStringLiteral("e-1"), QStringLiteral("代码助手"), QStringLiteral("全栈开发工程师"));
        // What the employee's agent keeps: a spec and a topic with an item.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        agent::DatabaseManager &db = agent::DatabaseManager::getInstance(a);
        agent::SpecItemEntity spec;
        spec.id = QStringLiteral("s1");
        spec.employeeId = QStringLiteral("e-1");
        spec.title = QStringLiteral("登录流程");
        spec.content = QStringLiteral("用户用邮箱登录。");
        spec.status = QStringLiteral("in_progress");
        spec.createTime = spec.updateTime = now;
        base::test::wait(agent::SpecStore(db).save(spec));
        agent::TodoTopicEntity topic;
        topic.id = QStringLiteral("t1");
        topic.employeeId = QStringLiteral("e-1");
        topic.title = QStringLiteral("整理周报");
        topic.status = QStringLiteral("in_progress");
        topic.createTime = topic.updateTime = now;
        agent::TodoTaskItemEntity item;
        item.id = QStringLiteral("i1");
        item.employeeId = QStringLiteral("e-1");
        item.topicId = QStringLiteral("t1");
        item.title = QStringLiteral("收集数据");
        item.status = QStringLiteral("pending");
        item.createTime = item.updateTime = now;
        const agent::TodoStore todos(db);
        base::test::wait(todos.saveTopic(topic));
        base::test::wait(todos.saveTaskItem(item));
        openPhone(QStringLiteral("/mobile/ai/chat/e-1"));
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(
            waitUntil([&] { return (input = driver.root->findChild<QPlainTextEdit *>()) && input->isVisible(); }));
    }
    QPointer<QPlainTextEdit> input;
};

// 上下文与工具 open over the chat: each tray's sheet, closed by the back key or
// a tap beside it, gives the keys back to the tools sheet.
TEST_P(PhoneWorkTrayDoorsTest, TheToolTraysSheetsCloseBackToTheToolsSheet)
{
    // Once the chat reaches the employee's agent: the trays show only with it.
    ASSERT_TRUE(waitUntil(
        [&] {
        auto *page = driver.root->findChild<mobile::MobileAiChatPage *>();
        return page && page->controller() && page->controller()->agentProxy;
        },
        20000));
    const QList<QPointer<QWidget>> before = shownTakers();
    tapNamed(QStringLiteral("上下文与工具"))(driver);
    ASSERT_TRUE(newTaker(before));
    runPhoneDoors(phoneWorkTrayDoors(), {}, QStringLiteral("work_trays"));
}

class PhoneTodoStatusDoorsTest : public PhoneAiDoorsTest
{
};

// A topic's page of the employee's agent: its item's status picker, closed
// any way, gives the keys back to the page.
TEST_P(PhoneTodoStatusDoorsTest, TheItemsStatusPickerClosesEveryWay)
{
    LocalWorkAgent local(_home->file(QStringLiteral("agent")));
    local.records.topic(QStringLiteral("t1"), QStringLiteral("周报"), QStringLiteral("in_progress"));
    local.records.item(QStringLiteral("i1"), QStringLiteral("t1"), QStringLiteral("收集数据"),
                       QStringLiteral("pending"));
    openPhone(QStringLiteral("/mobile/ai/employee/list"));
    if (HasFatalFailure())
        return;
    GlobalRouteHistoryService::instance().push(
        nullptr, NavigationHelper::createPageItem(
                     QStringLiteral("/mobile/ai/todo-detail"),
                     QVariantMap{{QStringLiteral("employeeId"), kEmployee},
                                 {QStringLiteral("topicId"), QStringLiteral("t1")},
                                 {QStringLiteral("agentProxy"), QVariant::fromValue(static_cast<QObject *>(local.proxy()))}}));
    ASSERT_TRUE(waitUntil([&] { return named(driver.root.get(), QStringLiteral("收集数据"), 0) != nullptr; }));
    runPhoneDoors(phoneTodoStatusDoors(), {}, QStringLiteral("todo_status"));
    // Nothing the page started outlives the agent.
    GlobalRouteHistoryService::instance().push(nullptr, NavigationHelper::createPageItem(QStringLiteral("/mobile")));
    ASSERT_TRUE(waitUntil([&] { return page() == QStringLiteral("/mobile"); }));
}

INSTANTIATE_TEST_SUITE_P(Widths, PhoneTodoStatusDoorsTest, ::testing::Values(QSize(390, 844), QSize(480, 960)),
                         widthName);

INSTANTIATE_TEST_SUITE_P(Widths, PhoneWorkTrayDoorsTest, ::testing::Values(QSize(390, 844), QSize(480, 960)),
                         widthName);

} // namespace
} // namespace tavrio::test::doors
