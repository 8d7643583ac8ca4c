#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_view.h"
#include "app/view/desktop/ai/employee/chat/thread_entry.h"

#include "app/service/ai/permission_service.h"
#include "app/tests/service/employee_chat/chat_controller_fixture.h"
#include "app/tests/service/employee_chat/local_agent_turn.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "app/widgets/ai/permission/permission_decision_menu.h"
#include "app/widgets/ai/permission/permission_request_card.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include "editor/widget/edit_surface.h"

#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>

using namespace tavrio;
using namespace tavrio::test;
using agent::test::FakeLlmServer;
using base::Json;

namespace {

void typeInto(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

void pressEnter(QWidget *target)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Qt::Key_Return, {}, QStringLiteral("\r"));
        QApplication::sendEvent(target, &event);
    }
}

// One turn as a user takes it: employee emp-1 runs here on a real agent whose
// model is the loopback fake provider. The message is typed into the composer
// and sent with Enter; the tool call shows running until the permission card
// is answered, then done; the reply streams in and the stored turn reads back.
TEST(DesktopChatStackTurnTest, TypeSendApproveAndReadTheStoredTurnBack)
{
    base::test::TempHome home;
    base::setConsoleSinkForTesting([](const QString &) {});
    useTheme(false);
    LocalAgentTurn turn(home, {"检查", "通过"}, QStringLiteral("小检"));
    FakeChatDevice &device = turn.device;
    const QStringList &ran = turn.ran;

    QPointer<ChatViewController> chat = new ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"),
                                                               &device);
    {
        QWidget window;
        window.resize(1000, 760);
        auto *stack = new DesktopEmployeeChatStack(chat, {}, &window);
        stack->setGeometry(window.rect());
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(waitUntil([&] { return chat->agentProxy && stack->chatView()->pageName() == "empty"; }, 10000));

        ChatInputEditor *editor = stack->inputSection()->editor();
        ASSERT_TRUE(waitUntil([&] { return editor->isReady(); }, 5000));
        editor->surface()->setFocus();
        ASSERT_TRUE(waitUntil([&] { return editor->surface()->hasFocus(); }, 3000));
        typeInto(editor->surface(), QStringLiteral("跑一下检查"));
        pressEnter(editor->surface());

        // The tool call waits for the answer: shown running, the card in the thread.
        ASSERT_TRUE(waitUntil([&] { return chat->groupedMessages.pendingPermissionMessage.has_value(); }, 20000));
        const auto runningShown = [&] {
            for (const ThreadEntry &e : stack->chatView()->entries())
                if (e.group)
                    for (const ToolCallEntry &call : e.group->toolCalls)
                        if (call.isRunning() && call.toolCall.functionName == QStringLiteral("run_check"))
                            return true;
            return false;
        };
        EXPECT_TRUE(waitUntil(runningShown, 5000));
        PermissionRequestCard *card = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
            stack->chatView()->scrollToEnd();
            for (PermissionRequestCard *c : stack->findChildren<PermissionRequestCard *>())
                if (c->isVisible() && !c->isDecided())
                    card = c;
            return card != nullptr;
            },
            5000));
        EXPECT_TRUE(ran.isEmpty());
        card->openMenu();
        PermissionDecisionMenu *menu = card->menu();
        ASSERT_NE(menu, nullptr);
        bool clicked = false;
        for (int i = 0; i < menu->entries().size() && !clicked; ++i) {
            if (menu->entries()[i].label == QStringLiteral("允许一次")) {
                if (auto *item = menu->findChild<QAbstractButton *>(QStringLiteral("menuItem_") + QString::number(i))) {
                    item->click();
                    clicked = true;
                }
            }
        }
        QStringList labels;
        for (const auto &e : menu->entries())
            labels << e.label;
        ASSERT_TRUE(clicked) << labels.join("|").toStdString();

        const auto done = [&] {
            const GroupedMessages &g = chat->groupedMessages;
            return chat->chatWindowStatus() == ChatWindowStatus::idle && !g.pendingPermissionMessage
                   && !g.groups.isEmpty() && g.groups.last().message.content == QStringLiteral("检查通过");
        };
        ASSERT_TRUE(waitUntil(done, 20000));
        EXPECT_EQ(ran, QStringList({"make check"}));
        // The thread shows the finished tool call and the reply.
        bool toolDone = false;
        bool reply = false;
        ASSERT_TRUE(waitUntil(
            [&] {
            for (const ThreadEntry &e : stack->chatView()->entries()) {
                if (!e.group)
                    continue;
                for (const ToolCallEntry &call : e.group->toolCalls)
                    toolDone = toolDone || (!call.isRunning() && call.isSuccess());
                reply = reply || e.group->message.content == QStringLiteral("检查通过");
            }
            return toolDone && reply;
            },
            5000));
        EXPECT_TRUE(editor->documentEmpty());
        // The sent text carries the composer's leading blank lines; the bubble
        // is read out without them.
        stack->chatView()->scrollToEnd();
        QStringList spoken;
        const auto userBubbleNamed = [&] {
            spoken.clear();
            for (ChatMessageBubble *b : stack->findChildren<ChatMessageBubble *>())
                if (b->message().role == ChatMessageRole::user)
                    spoken << b->accessibleName();
            return spoken.contains(QStringLiteral("跑一下检查"));
        };
        EXPECT_TRUE(waitUntil(userBubbleNamed, 5000)) << spoken.join("|").toStdString();
        const QString shot = QDir::tempPath() + QStringLiteral("/tavrio-chat-typed-turn.png");
        window.grab().save(shot);
        std::printf("[ picture ] %s\n", qPrintable(shot));
    }
    // The stack released its controller with the window.
    EXPECT_TRUE(waitUntil(
        [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return chat.isNull();
        },
        3000));

    // What was stored reads back through the cached proxy.
    const QList<agent::AgentMessage> stored = base::test::wait(turn.cached->getMessages());
    QStringList contents;
    for (const agent::AgentMessage &m : stored)
        contents << m.content.value_or(QString());
    EXPECT_TRUE(contents.join("|").contains(QStringLiteral("跑一下检查"))) << contents.join("|").toStdString();
    EXPECT_TRUE(contents.contains(QStringLiteral("检查通过"))) << contents.join("|").toStdString();

    turn.tearDown();
    base::setConsoleSinkForTesting({});
}

} // namespace
