#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/tests/view/mobile/ai/todo_spec/work_pages_fixture.h"
#include "app/tests/widgets/keyboard/phone_ai_doors_fixture.h"
#include "app/view/mobile/ai/chat/mobile_chat_item_factory.h"
#include "app/widgets/ai/chat_message_bubble/bubble_text_content.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "base/testing/wait.h"

#include "agent/src/persistence/entities/session_entity.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/service/session_manager.h"

#include <QAccessible>
#include <QPlainTextEdit>
#include <QTest>

namespace tavrio::test::doors {

// Both rows act on the topic page itself, with no menu between, so each needs only one tap.
const DoorTable &phoneTodoDoors()
{
    static const DoorTable doors{
        {"add_task",
         {QStringLiteral("app/view/mobile/ai/todo_detail/todo_add_task_dialog.cpp show › showDesktopDialog")},
         tapNamed(QStringLiteral("添加任务"), "MobileNoteFab"),
         sheetCloses()},
        {"delete_topic",
         {QStringLiteral("app/view/mobile/ai/todo_detail/work_confirm_dialog.cpp ask › showDesktopDialog")},
         tapNamed(QStringLiteral("删除"), "MobileIconButton"),
         sheetCloses()},
    };
    return doors;
}

const DoorTable &phoneProjectDoors()
{
    static const DoorTable doors{
        {"create_project",
         {QStringLiteral("app/view/mobile/project/mobile_project_create_page.cpp MobileProjectCreatePage::open › "
                         "MobileFullScreenHost::push")},
         tapNamed(QStringLiteral("创建项目"), "MobileNoteFab"),
         pageCloses()},
    };
    return doors;
}

// The opener returns null on every path, even when it works: the sheet comes from a held message,
// so there is no pressed button to report.
const DoorTable &phoneMessageDoors()
{
    static const DoorTable doors{
        {"message_actions",
         {QStringLiteral("app/view/mobile/ai/chat/full_content/message_action_sheet.cpp MessageActionSheet::show › "
                         "showDesktopDialog")},
         [](AppDoorsTest &t) -> QWidget * {
             // A finger held on the message's text, as a person holds it.
             ChatMessageBubble *bubble = nullptr;
             // The loop doesn't stop at the first match, so the last visible bubble is taken. The
             // chat test stores one message, which keeps the choice plain.
             for (ChatMessageBubble *b : t.root->findChildren<ChatMessageBubble *>())
                 if (b->isVisible())
                     bubble = b;
             // EXPECT_TRUE records a failure but goes on, and gtest's ASSERT macros can't be used
             // in a function that returns a value. The check is therefore repeated below with a
             // plain return before the pointer is used.
             EXPECT_TRUE(bubble && bubble->textContent());
             if (!bubble || !bubble->textContent())
                 return nullptr;
             QWidget *text = bubble->textContent();
             // The press is sent straight to one widget, so it has to be the child really lying
             // under the middle of the text. childAt gives null where no child covers that point.
             QWidget *held = text->childAt(text->rect().center());
             EXPECT_TRUE(held) << "no text at the middle of the message";
             if (!held)
                 return nullptr;
             // Taken again in the child's own coordinates, since the mouse events below are
             // delivered to it and not to the text widget around it.
             const QPoint at = held->rect().center();
             // Noted before the press, so that the sheet counts as new when it appears.
             const QList<QPointer<QWidget>> before = shownTakers();
             QTest::mousePress(held, Qt::LeftButton, {}, at);
             // The button stays down while this waits, for at most the long-press time plus 5000
             // ms for the sheet to show. Letting go earlier would make it a tap. The result isn't
             // used, because the release must follow in either case.
             newTaker(before, mobile::MobileChatItemFactory::kLongPressMs + 5000);
             QTest::mouseRelease(held, Qt::LeftButton, {}, at);
             return nullptr;
         },
         barrierCloses()},
    };
    return doors;
}

namespace {

class PhoneWorkDoorsTest : public PhoneAiDoorsTest
{
};

// A todo topic of the employee's agent: 添加任务 and 删除 ask over the page.
TEST_P(PhoneWorkDoorsTest, TheTodoPagesDoorsCloseEveryWay)
{
    // Declared first and destroyed as the test body ends; the page opened below only borrows its
    // proxy.
    LocalWorkAgent local(_home->file(QStringLiteral("agent")));
    local.records.topic(QStringLiteral("t1"), QStringLiteral("周报"), QStringLiteral("in_progress"),
                        QStringLiteral("本周的工作"));
    openPhone(QStringLiteral("/mobile/ai/employee/list"));
    if (HasFatalFailure())
        return;
    // Pushed with a map of arguments, since a live proxy pointer can't be written into a path. It
    // is stored as a QObject pointer, so whoever reads the variant must ask for that type.
    GlobalRouteHistoryService::instance().push(
        nullptr,
        NavigationHelper::createPageItem(
            QStringLiteral("/mobile/ai/todo-detail"),
            QVariantMap{{QStringLiteral("employeeId"), kEmployee},
                        {QStringLiteral("topicId"), QStringLiteral("t1")},
                        {QStringLiteral("agentProxy"), QVariant::fromValue(static_cast<QObject *>(local.proxy()))}}));
    ASSERT_TRUE(waitUntil([&] { return named(driver.root.get(), QStringLiteral("添加任务"), 0) != nullptr; }));
    runPhoneDoors(phoneTodoDoors(), {}, QStringLiteral("todo"));
    // Nothing the page started outlives the agent.
    GlobalRouteHistoryService::instance().push(nullptr, NavigationHelper::createPageItem(QStringLiteral("/mobile")));
    // The push alone isn't enough: the agent may go only once the router has really arrived at the
    // other page.
    ASSERT_TRUE(waitUntil([&] { return page() == QStringLiteral("/mobile"); }));
}

// The project list's 创建项目 page.
TEST_P(PhoneWorkDoorsTest, TheProjectListsCreatePageClosesEveryWay)
{
    openPhone(QStringLiteral("/mobile/project/list"));
    if (HasFatalFailure())
        return;
    runPhoneDoors(phoneProjectDoors(), {}, QStringLiteral("projects"));
}

// A message of the chat, held: its actions, the keys back in the composer.
TEST_P(PhoneWorkDoorsTest, TheMessagesActionsGiveTheKeysBackToTheComposer)
{
    storeEmployee(a, QStringLiteral("e-1"), QStringLiteral("代码助手"), QStringLiteral("全栈开发工程师"));
    // The session and the message are both saved before the chat opens, under the employee id that
    // ends its route.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    agent::AiEmployeeSessionEntity session = agent::AiEmployeeSessionEntity::create(now, QStringLiteral("e-1"), now);
    session.title = QStringLiteral("代码助手");
    base::test::wait(agent::SessionManagerImpl::getInstance(a).save(session));
    base::test::wait(agent::MessageStoreServiceImpl::getInstance(a).addMessages(
        a, {agent::ChatMessage::user(QStringLiteral("m-1"), QStringLiteral("e-1"), QStringLiteral("上周的周报"))}));
    openPhone(QStringLiteral("/mobile/ai/chat/e-1"));
    if (HasFatalFailure())
        return;
    QPointer<QPlainTextEdit> input;
    // Early tries may find no text edit at all, so the pointer is set and tested within the wait.
    // Being a QPointer, it turns null if the page drops the widget.
    ASSERT_TRUE(waitUntil([&] { return (input = driver.root->findChild<QPlainTextEdit *>()) && input->isVisible(); }));
    // The row's opener looks for a bubble only once and doesn't wait, so the message must already
    // show.
    ASSERT_TRUE(waitUntil([&] { return named(driver.root.get(), QStringLiteral("上周的周报"), 0) != nullptr; }));
    runPhoneDoors(phoneMessageDoors(), textAreaKeys(input), QStringLiteral("chat_message"));
}

INSTANTIATE_TEST_SUITE_P(Widths, PhoneWorkDoorsTest, ::testing::Values(QSize(390, 844), QSize(480, 960)), widthName);

} // namespace
} // namespace tavrio::test::doors
