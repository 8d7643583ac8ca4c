// A reply of an employee whose agent runs on the other device, with the
// network taken away half way: the host dies (its links reset, then it starts
// again), only this device's link is cut, or the agent's device leaves, while
// the reply ends over there.
// Either way the chat ends the turn with the reason and keeps what streamed,
// and once the link is back it shows what the other device holds.
#include "app/tests/view/desktop/ai/employee/config/config_two_devices_fixture.h"

#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_view.h"
#include "app/view/desktop/ai/employee/chat/message_status_indicator.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/chat_message_bubble/bubble_text_content.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_connection_manager.h"
#include "agent/src/device/impl/remote_turn_keeper.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/fakes/fake_llm_server.h"
#include "agent/tests/lan/tcp_link_proxy.h"
#include "base/testing/wait.h"
#include "editor/widget/edit_surface.h"
#include "ui_kit/tests/gallery.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>

namespace tavrio::test {
namespace {

using agent::test::FakeLlmServer;
using agent::test::TcpLinkProxy;

QByteArray content(const QByteArray &text)
{
    return R"({"choices":[{"index":0,"delta":{"content":")" + text + R"("},"finish_reason":null}]})";
}

// How the network goes: which devices' links run through the relay that is
// cut, whether the host dies with it, and what the chat then says.
struct Loss
{
    const char *name;
    bool relaysThisDevice;
    bool relaysAgentDevice;
    bool hostDies;
    QString reason;
    // The relay carries nothing more but closes nothing: only unanswered pings tell.
    bool goesSilent = false;
};

const Loss kLosses[] = {
    {"HostDies", true, true, true, agent::DeviceConnectionManager::kLinkLost},
    {"ThisDevicesLinkIsCut", true, false, false, agent::DeviceConnectionManager::kLinkLost},
    {"AgentDeviceLeaves", false, true, false, agent::RemoteTurnKeeper::kDeviceOffline},
    {"ThisDevicesLinkGoesSilent", true, false, false, agent::DeviceConnectionManager::kLinkLost, true},
};

struct Shown
{
    QStringList replies;
    QStringList chips;
    QStringList errors;
    QString text() const { return (replies + chips + errors).join(u'|'); }
};

class RemoteReplyLinkLoss : public ConfigTwoDevicesTest, public ::testing::WithParamInterface<Loss>
{
protected:
    void SetUp() override
    {
        ConfigTwoDevicesTest::SetUp();
        agent::AiEmployeeEntity record = employee(b);
        record.apiBaseUrl = model.baseUrl();
        record.model = QStringLiteral("m1");
        record.apiKey = QStringLiteral("sk-b");
        record.permissionConfig.reset();
        for (const QString &on : {a, b})
            storeEmployee(on, record);
        hostPort = host().hostPort();
        link = std::make_unique<TcpLinkProxy>(hostPort);
        QStringList relayed;
        if (GetParam().relaysThisDevice)
            relayed << a;
        if (GetParam().relaysAgentDevice)
            relayed << b;
        for (const QString &id : relayed) {
            if (GetParam().goesSilent) {
                agent::LanClientSettings quick = clientSettings();
                // Quick pings, but enough of them that the host in this same
                // busy process answers in time while the link carries.
                quick.pingIntervalMs = 200;
                quick.unansweredPingsBeforeDrop = 10;
                agent::DeviceClient::getInstance(id).setClientSettings(quick);
            }
            base::test::wait(agent::DeviceClient::getInstance(id).reconnect(QStringLiteral("127.0.0.1"), link->port()));
        }
        ASSERT_TRUE(waitUntil([&] { return registered(a) && registered(b) && link->openLinks() == relayed.size(); }));
    }

    void TearDown() override
    {
        window.reset();
        link.reset();
        ConfigTwoDevicesTest::TearDown();
    }

    void loseTheLink()
    {
        if (GetParam().goesSilent)
            link->stall();
        else
            link->cut();
        if (GetParam().hostDies)
            base::test::wait(host().stop());
    }

    void giveTheLinkBack()
    {
        if (GetParam().hostDies) {
            agent::LanHostSettings settings = hostSettings();
            settings.port = hostPort;
            startHost(settings);
        }
        link->restore();
    }

    // The chat of emp-1 here in a window of its own, its question typed and sent with Enter.
    void askInTheChat()
    {
        ChatWindow open = openChat();
        chat = open.chat;
        window = std::move(open.window);
        stack = open.stack;
        ASSERT_TRUE(waitUntil([&] { return chat->agentProxy && stack->chatView()->pageName() == "empty"; }, 20000));
        ASSERT_EQ(chat->agentProxy->deviceId(), b) << "the agent runs on the other device";
        ASSERT_NO_FATAL_FAILURE(send(stack->inputSection()->editor(), QStringLiteral("周报怎么写")));
    }

    static Shown shownIn(DesktopEmployeeChatStack *stack, const ChatViewController *chat)
    {
        stack->chatView()->scrollToEnd();
        Shown out;
        for (ChatMessageBubble *bubble : stack->findChildren<ChatMessageBubble *>())
            if (bubble->isVisible() && bubble->message().role == ChatMessageRole::assistant && bubble->textContent())
                out.replies << bubble->textContent()->shownText();
        for (MessageStatusIndicator *chip : stack->findChildren<MessageStatusIndicator *>())
            if (chip->isVisible())
                out.chips << chip->label();
        const GroupedMessages &grouped = chat->groupedMessages;
        const MessageGroup *last = grouped.activeGroup        ? &*grouped.activeGroup
                                   : grouped.groups.isEmpty() ? nullptr
                                                              : &grouped.groups.last();
        if (last)
            for (const ChatMessage &error : last->errors)
                out.errors << error.content;
        return out;
    }

    // This device's stored rows of the chat: role, type, text and, for a question, its status.
    QStringList storedRows(agent::CachedAgentProxy &cached)
    {
        QStringList rows;
        for (const agent::AgentMessage &m : base::test::wait(cached.getMessages()))
            rows << m.role + u':' + m.type + u':' + m.content.value_or(QString())
                        + (m.role == QLatin1String("user") ? u':' + m.status.value_or(QString()) : QString());
        return rows;
    }

    FakeLlmServer model{[](const FakeLlmServer::Request &) {
        FakeLlmServer::Reply slow{200, FakeLlmServer::sse({content("先列出")})};
        slow.stallAfter = true;
        return slow;
    }};
    quint16 hostPort = 0;
    std::unique_ptr<TcpLinkProxy> link;
    QPointer<ChatViewController> chat;
    std::unique_ptr<QWidget> window;
    DesktopEmployeeChatStack *stack = nullptr;
};

TEST_P(RemoteReplyLinkLoss, TheTurnEndsWithTheReasonKeepingWhatStreamedAndTheReturnBringsTheWholeReply)
{
    ASSERT_NO_FATAL_FAILURE(askInTheChat());
    Shown shown;
    ASSERT_TRUE(waitUntil(
        [&] {
        shown = shownIn(stack, chat);
        return model.stalledCount() == 1 && shown.replies.contains(QStringLiteral("先列出")) && chat->isSending();
        },
        20000))
        << shown.text().toStdString();

    loseTheLink();
    const QString reason = GetParam().reason;
    ASSERT_TRUE(waitUntil(
        [&] {
        shown = shownIn(stack, chat);
        return !chat->isSending() && chat->chatWindowStatus() == ChatWindowStatus::idle
               && shown.replies == QStringList{QStringLiteral("先列出")}
               && shown.chips == QStringList{QStringLiteral("失败 - ") + reason}
               && shown.errors == QStringList{QStringLiteral("处理失败: ") + reason};
        },
        20000))
        << shown.text().toStdString() << " / " << storedRows(*chat->agentProxy).join(u'|').toStdString();
    auto *stop = stack->findChild<QAbstractButton *>(QStringLiteral("composerStop"));
    EXPECT_FALSE(stop && stop->isVisible()) << "nothing is left running to stop";
    // A stop asked for now ends at once, without waiting on the device that is gone.
    QElapsedTimer stopping;
    stopping.start();
    base::test::wait(chat->stopStreaming());
    EXPECT_LT(stopping.elapsed(), 5000);
    EXPECT_FALSE(chat->isSending());
    // The streamed text is this device's own row now, beside the question marked with the reason.
    EXPECT_EQ(storedRows(*chat->agentProxy),
              (QStringList{QStringLiteral("user:text:周报怎么写:failed"), QStringLiteral("assistant:text:先列出"),
                           QStringLiteral("assistant:error:处理失败: ") + reason}));
    EXPECT_TRUE(window->grab().save(ui_kit::test::galleryPath(QStringLiteral("chat_remote_reply_link_lost_light"))));

    // The reply ends on the other device while this one cannot hear of it.
    model.finishStalled(FakeLlmServer::sse(
        {content("本周完成的事。"), R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"}));
    ASSERT_TRUE(waitUntil([&] {
        for (const agent::ChatMessage &row : base::test::wait(
                 agent::MessageStoreServiceImpl::getInstance(b).getMessagesWithDeviceId(b, QStringLiteral("emp-1"))))
            if (row.role == agent::MessageRole::assistant && row.content == QStringLiteral("先列出本周完成的事。"))
                return true;
        return false;
    }));

    giveTheLinkBack();
    ASSERT_TRUE(waitUntil(
        [&] {
        shown = shownIn(stack, chat);
        return !chat->isSending() && shown.replies == QStringList{QStringLiteral("先列出本周完成的事。")}
               && shown.chips.isEmpty() && shown.errors.isEmpty();
        },
        30000))
        << shown.text().toStdString();
    EXPECT_EQ(chat->chatWindowStatus(), ChatWindowStatus::idle);
    // The rows as the other device holds them: the kept text and the failure gave way to its reply.
    EXPECT_EQ(storedRows(*chat->agentProxy), (QStringList{QStringLiteral("user:text:周报怎么写:"),
                                                          QStringLiteral("assistant:text:先列出本周完成的事。")}));
    EXPECT_EQ(model.requests.size(), 1);
    EXPECT_TRUE(window->grab().save(ui_kit::test::galleryPath(QStringLiteral("chat_remote_reply_link_back_light"))));
}

// The link goes and comes back three times while the reply still runs over
// there, and only then does the reply end: the chat ends with the one whole
// reply, the copies kept here and their failures gone from the page, the
// store and the session's preview, also after a later drop.
TEST_P(RemoteReplyLinkLoss, AReplyThatEndsAfterTheReturnsReplacesEveryCopyKeptHere)
{
    ASSERT_NO_FATAL_FAILURE(askInTheChat());
    Shown shown;
    ASSERT_TRUE(waitUntil(
        [&] {
        shown = shownIn(stack, chat);
        return model.stalledCount() == 1 && shown.replies.contains(QStringLiteral("先列出"));
        },
        20000))
        << shown.text().toStdString();

    const QString reason = GetParam().reason;
    const QByteArrayList more{"本周", "完成", "的事"};
    QString streamed = QStringLiteral("先列出");
    for (const QByteArray &piece : more) {
        ASSERT_TRUE(chat->agentProxy->hasOpenTurn());
        loseTheLink();
        // One copy here holds all that streamed of the reply so far, whichever stretch came since the last return.
        const QStringList kept{QStringLiteral("user:text:周报怎么写:failed"),
                               QStringLiteral("assistant:text:") + streamed,
                               QStringLiteral("assistant:error:处理失败: ") + reason};
        QStringList rows;
        ASSERT_TRUE(waitUntil(
            [&] {
            shown = shownIn(stack, chat);
            rows = storedRows(*chat->agentProxy);
            return !chat->agentProxy->hasOpenTurn() && !chat->isSending() && rows == kept
                   && shown.chips == QStringList{QStringLiteral("失败 - ") + reason};
            },
            20000))
            << shown.text().toStdString() << " / " << rows.join(u'|').toStdString();
        streamed += QString::fromUtf8(piece);
        giveTheLinkBack();
        ASSERT_TRUE(waitUntil(
            [&] {
            return registered(a) && registered(b)
                   && agent::DeviceClient::getInstance(a).isEmployeeOnline(QStringLiteral("emp-1")) == true;
            },
            30000));
        // The reply goes on over there and reaches this device again.
        model.streamStalled(FakeLlmServer::sse({content(piece)}));
        ASSERT_TRUE(waitUntil(
            [&] { return chat->agentProxy && chat->agentProxy->streamedText().endsWith(QString::fromUtf8(piece)); },
            30000))
            << piece.toStdString() << " / " << shownIn(stack, chat).text().toStdString();
    }
    model.finishStalled(FakeLlmServer::sse(
        {content("。"), R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"}));
    const QString whole = QStringLiteral("先列出本周完成的事。");
    ASSERT_TRUE(waitUntil(
        [&] {
        shown = shownIn(stack, chat);
        return !chat->isSending() && shown.replies == QStringList{whole} && shown.chips.isEmpty()
               && shown.errors.isEmpty();
        },
        30000))
        << shown.text().toStdString() << " / " << storedRows(*chat->agentProxy).join(u'|').toStdString();
    EXPECT_EQ(storedRows(*chat->agentProxy),
              (QStringList{QStringLiteral("user:text:周报怎么写:"), QStringLiteral("assistant:text:") + whole}));
    const auto preview = [&] {
        for (const agent::SessionSummaryEntity &s : base::test::wait(adapter->getAllSummaries()))
            if (s.employeeId == QStringLiteral("emp-1") && s.deviceId == b)
                return s.lastMsgContent.value_or(QString());
        return QString();
    };
    EXPECT_TRUE(waitUntil([&] { return preview() == whole; })) << preview().toStdString();
    EXPECT_TRUE(
        window->grab().save(ui_kit::test::galleryPath(QStringLiteral("chat_remote_reply_after_returns_light"))));

    // A later drop finds no turn open here: the chat and its preview keep the reply.
    loseTheLink();
    ASSERT_TRUE(waitUntil([&] {
        return agent::DeviceClient::getInstance(a).isEmployeeOnline(QStringLiteral("emp-1")) != std::optional(true);
    }));
    EXPECT_EQ(preview(), whole);
    shown = shownIn(stack, chat);
    EXPECT_EQ(shown.replies, QStringList{whole}) << shown.text().toStdString();
    EXPECT_TRUE(shown.errors.isEmpty()) << shown.text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Losses, RemoteReplyLinkLoss, ::testing::ValuesIn(kLosses),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tavrio::test
