#include "base/exit_hold.h"

#include "base/pending_work.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// How the work behind a hold ends once the exit drains: the exit waits for it
// and hears of it once, and a hold ended inside its own call leaves nothing
// to reach.
TEST(ExitHold, TheExitEndsTheWorkOnceHoweverTheWorkLetsGo)
{
    enum class Ending { insideTheCall, takesTheTicketAndEndsLater, beforeTheExit };
    for (const Ending ending : {Ending::insideTheCall, Ending::takesTheTicketAndEndsLater, Ending::beforeTheExit}) {
        SCOPED_TRACE(int(ending));
        std::unique_ptr<base::ExitHold> hold;
        int calls = 0;
        hold = std::make_unique<base::ExitHold>(QStringLiteral("employee reply"), [&] {
            ++calls;
            if (ending == Ending::insideTheCall) {
                hold.reset();
                return;
            }
            auto ticket = std::make_shared<base::PendingWork::Ticket>(hold->take());
            QTimer::singleShot(20ms, [ticket, &hold] {
                hold.reset();
                ticket->release();
            });
        });
        ASSERT_EQ(base::PendingWork::pending(), QStringList{QStringLiteral("employee reply")});
        if (ending == Ending::beforeTheExit)
            hold.reset();
        EXPECT_TRUE(base::PendingWork::drain(5s).isEmpty());
        EXPECT_EQ(calls, ending == Ending::beforeTheExit ? 0 : 1);
        EXPECT_EQ(hold, nullptr);
        EXPECT_TRUE(base::PendingWork::isIdle());
    }
}

} // namespace
