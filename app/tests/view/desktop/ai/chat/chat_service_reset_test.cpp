#include "app/tests/support/timed_wait.h"
#include "app/tests/view/desktop/ai/chat/standalone_chat_fixture.h"
#include "app/view/desktop/ai/chat/desktop_ai_chat_controller.h"

#include <QCoreApplication>
#include <QPointer>

using namespace tavrio;
using namespace tavrio::test;
using base::test::wait;

namespace {

class ChatServiceResetTest : public StandaloneChatFixture
{
protected:
    // Lets the pending work run `turns` rounds of the event loop, so the reset
    // catches it at another suspension point each time.
    static void spin(int turns)
    {
        for (int i = 0; i < turns; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

} // namespace

// Loads, a creation, a switch, a delete and a turn, all pending when the
// service and its store go: each ends, none touches the freed service or
// reaches its caller afterwards.
TEST_F(ChatServiceResetTest, PendingWorkEndsQuietlyWhenTheServiceGoes)
{
    for (const int turns : {0, 1, 2, 5, 20, 60}) {
        SCOPED_TRACE(turns);
        ChatServiceImpl &s = restart();
        replies.push_back(oaText("你好"));
        bool gone = false;
        int stepsAfterReset = 0;
        auto load = s.getSessions();
        auto create = s.createSession();
        auto one = s.getSession(QStringLiteral("missing"));
        auto select = s.setCurrentSession(QStringLiteral("missing"));
        auto remove = s.deleteSession(QStringLiteral("missing"));
        auto turn = s.streamMessage(QStringLiteral("在吗"), [&](const StreamChatResponse &) {
            if (gone)
                ++stepsAfterReset;
            return true;
        });
        spin(turns);
        service.reset();
        local_store::LocalAIChatService::resetForTesting();
        gone = true;

        wait(std::move(load));
        const auto created = wait(std::move(create));
        wait(std::move(one));
        wait(std::move(select));
        wait(std::move(remove));
        wait(std::move(turn));
        EXPECT_EQ(stepsAfterReset, 0);
        // Whatever a creation caught by the reset gives back is whole.
        if (created)
            EXPECT_FALSE(created->id.isEmpty());
        replies.clear();
    }
    // A service made afterwards on the same space starts cleanly.
    ChatServiceImpl &fresh = restart();
    const auto session = wait(fresh.createSession());
    ASSERT_TRUE(session);
    EXPECT_TRUE(wait(fresh.getSession(session->id)));
}

// The page controller outlives the service here: its load, restore and
// creation stop at the reset instead of using the service again.
TEST_F(ChatServiceResetTest, PageControllerStopsWhenItsServiceGoes)
{
    for (const int turns : {0, 1, 3, 10, 40}) {
        SCOPED_TRACE(turns);
        ChatServiceImpl &s = restart();
        DesktopAIChatController controller(&s);
        controller.onInit(nullptr, nullptr);
        auto create = controller.createNewSession();
        spin(turns);
        service.reset();
        local_store::LocalAIChatService::resetForTesting();
        wait(std::move(create));
        spin(20);
        controller.onDispose();
    }
}
