/*
 * Checks the exact text of log lines, first from the formatter alone and then as captured from the
 * console under a fixed clock.
 */
#include "agent/src/utils/logger.h"
#include "agent/tests/agent_test_support.h"

#include "base/clock.h"

namespace agent::test {
namespace {

TEST(LoggerTest, FormatsTimeLabelAndTag)
{
    EXPECT_EQ(Logger::formatLine(LogLevel::warn, "LlmMessageMapper", "msg", QTime(9, 5, 3, 7)),
              "[09:05:03.007][WRN][LlmMessageMapper] msg");
}

TEST(LoggerTest, InfoIsTheMinimumAndErrorsCarryTheirCauseAndStack)
{
    // The clock counts microseconds, hence the factor of 1000 on Qt's milliseconds.
    base::FixedClock clock(QDateTime(QDate(2024, 1, 2), QTime(9, 5, 3, 7)).toMSecsSinceEpoch() * 1000);
    base::Clock::setCurrentForTesting(&clock);
    ConsoleCapture console;
    const Logger log("Tag");
    log.debug("hidden");
    log.info("i");
    log.warn("w");
    log.error("failed", QStringLiteral("boom"), QStringLiteral("#0 frame"));
    // The clock is a local object, so the global pointer to it must be cleared before this test
    // ends.
    base::Clock::setCurrentForTesting(nullptr);
    // The debug line is missing, the cause follows the message after a colon, and the stack gets
    // its own line without a prefix.
    EXPECT_EQ(console.lines(), (QStringList{"[09:05:03.007][INF][Tag] i", "[09:05:03.007][WRN][Tag] w",
                                            "[09:05:03.007][ERR][Tag] failed: boom", "#0 frame"}));
}

} // namespace
} // namespace agent::test
