/*
 * Checks token estimates against values worked out by hand, first for plain text and then for
 * messages, whose ids, names and arguments add to the count.
 */
#include "agent/src/agent/adapter/token_estimator.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

TEST(TokenEstimatorTest, WorkedValues)
{
    const AdaptiveTokenEstimator adaptive;
    const CharBasedTokenEstimator chars;
    // Partial tokens round up: five letters at four to a token are 1.25, so 2.
    EXPECT_EQ(adaptive.estimateTokens("hello"), 2);
    EXPECT_EQ(adaptive.estimateTokens(QStringLiteral("你好世界")), 3);
    EXPECT_EQ(chars.estimateTokens("0123456789"), 3);
    EXPECT_EQ(adaptive.estimateTokens(""), 0);
    for (const TokenEstimator *e : std::initializer_list<const TokenEstimator *>{&adaptive, &chars}) {
        // With empty text only the fixed cost of a message is left, 4; a list without messages
        // still costs 3.
        EXPECT_EQ(e->estimateMessageTokens(ChatMessage::user("u", "e", "")), 4);
        EXPECT_EQ(e->estimateMessagesTotal({}), 3);
    }
}

TEST(TokenEstimatorTest, ShortAndRunForms)
{
    const AdaptiveTokenEstimator adaptive;
    // 32 letters: short form, 32 / 4.
    EXPECT_EQ(adaptive.estimateTokens(QString(32, u'a')), 8);
    // 33 characters, mixed: run form, "a"*30 -> 8, "123" -> 2.
    EXPECT_EQ(adaptive.estimateTokens(QString(30, u'a') + "123"), 10);
    // The run of 40 spaces counts 1 and the ten letters 2.5, rounded up to 3.
    EXPECT_EQ(adaptive.estimateTokens(QString(40, u' ') + QString(10, u'x')), 1 + 3);
    EXPECT_GE(adaptive.estimateTokens(QString(40, u' ')), 1);
    // A character outside the BMP counts as two code units of class code.
    EXPECT_EQ(adaptive.estimateTokens(QString::fromUcs4(U"\U0001F600")), 1);
    // The Han, kana and Hangul characters count; the Latin letter does not.
    EXPECT_EQ(AdaptiveTokenEstimator::_countCJK(QStringLiteral("a中ア한")), 3);
}

TEST(TokenEstimatorTest, ToolCallsAndResultGroups)
{
    const AdaptiveTokenEstimator e;
    const auto noCalls = ChatMessage::assistant("a", "e", QStringLiteral("hi"), QList<ToolCall>{});
    EXPECT_EQ(e.estimateMessageTokens(noCalls), e.estimateTokens("hi") + 4);
    // Arguments are counted as their compact JSON text, without spaces.
    const auto withCall = ChatMessage::assistant("a", "e", QString(), QList<ToolCall>{{"c1", "read", base::Json{{"p", 1}}}});
    EXPECT_EQ(e.estimateMessageTokens(withCall),
              4 + e.estimateTokens("c1") + e.estimateTokens("read") + e.estimateTokens(R"({"p":1})"));
    const auto group = ChatMessage::toolResultGroup("g", "e", {{"c1", "done", false, std::nullopt}, {"c2", "ok", false, QStringLiteral("ls")}});
    // Result texts count twice, once in the joined content and once per result. The first result
    // has no tool name, so only ls is added.
    EXPECT_EQ(e.estimateMessageTokens(group), e.estimateTokens("done\nok") + 4 + e.estimateTokens("c1")
                                                  + e.estimateTokens("done") + e.estimateTokens("c2") + e.estimateTokens("ls")
                                                  + e.estimateTokens("ok"));
    ChatMessage single = ChatMessage::user("t", "e", "r");
    // Turns a user message into a lone tool result, whose call id is counted on top of text and
    // fixed cost.
    single.role = MessageRole::tool;
    single.toolCallId = "call_9";
    EXPECT_EQ(e.estimateMessageTokens(single), e.estimateTokens("r") + 4 + e.estimateTokens("call_9"));
}

} // namespace
} // namespace agent
