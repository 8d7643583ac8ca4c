/*
 * Checks how a ContextCompressor shrinks a session's messages to fit a token window. The first
 * three tests run the whole path: they fill a SessionHistory with eight turns, then call
 * forceCompress to move its pruneStartId, or buildCompressedMessages to get the list to send. The
 * prune point lives in the history, so a build sees what an earlier force left there. The last
 * three tests call single steps on hand-made lists: the summary text, the two truncations and the
 * pairing of tool calls with results.
 */
#include "agent/src/agent/adapter/context_compressor.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

ChatMessage user(const QString &id, const QString &text, qint64 seq)
{
    ChatMessage m = ChatMessage::user(id, QStringLiteral("e"), text);
    m.seq = seq;
    return m;
}

ChatMessage reply(const QString &id, const QString &text, qint64 seq)
{
    ChatMessage m = ChatMessage::assistant(id, QStringLiteral("e"), text);
    m.seq = seq;
    return m;
}

ChatMessage results(const QString &id, QList<ToolResult> r, qint64 seq)
{
    ChatMessage m = ChatMessage::toolResultGroup(id, QStringLiteral("e"), std::move(r));
    m.seq = seq;
    return m;
}

// Eight turns of a user message and a long reply each.
void eightTurns(SessionHistory &history)
{
    // Turn t gets the sequence numbers 2t+1 and 2t+2: turn 0 holds 1 and 2, turn 7 holds 15 and
    // 16.
    for (int t = 0; t < 8; ++t) {
        history.addMessage(QStringLiteral("d"), user(QStringLiteral("u%1").arg(t), QStringLiteral("问题 %1").arg(t), t * 2 + 1));
        history.addMessage(QStringLiteral("d"), reply(QStringLiteral("a%1").arg(t), QString(800, u'x'), t * 2 + 2));
    }
}

ContextCompressionConfig smallWindow()
{
    ContextCompressionConfig c;
    c.maxContextTokens = 1400;
    c.reservedOutputTokens = 200;
    c.recentTurnsKeep = 3;
    return c;
}

TEST(ContextCompressorTest, OffMeansThePromptAndEverythingUnchanged)
{
    SessionHistory history(QStringLiteral("e"));
    eightTurns(history);
    ContextCompressor off{ContextCompressionConfig{}};
    const auto messages = history.allMessages();
    const auto built = off.buildCompressedMessages(messages, QStringLiteral("e"), history, QStringLiteral("系统"));
    // The 16 messages plus the prompt in front make 17, so nothing was cut.
    ASSERT_EQ(built.size(), messages.size() + 1);
    EXPECT_EQ(built.first().content, QStringLiteral("系统"));
    EXPECT_FALSE(off.forceCompress(messages, QStringLiteral("e"), history, QString()));
    EXPECT_TRUE(history.pruneStartId.isEmpty());
}

TEST(ContextCompressorTest, EightTurnsKeepTheLastThreeAndPruneAtAnOldTurnStart)
{
    SessionHistory history(QStringLiteral("e"));
    eightTurns(history);
    ContextCompressor compressor(smallWindow());
    const auto messages = history.allMessages();
    ASSERT_TRUE(compressor.forceCompress(messages, QStringLiteral("e"), history, QString()));
    // A start has to be a user message, so that no reply is kept without its question. u0 would
    // prune nothing and u5 already opens the three recent turns, which leaves these four.
    const QStringList oldStarts = {"u1", "u2", "u3", "u4"};
    EXPECT_TRUE(oldStarts.contains(history.pruneStartId)) << history.pruneStartId.toStdString();

    const auto built = compressor.buildCompressedMessages(messages, QStringLiteral("e"), history, QString());
    // The summary plus two messages for each of the three recent turns: 1 + 6 = 7.
    ASSERT_GE(built.size(), 7);
    EXPECT_TRUE(built.first().content->startsWith(QStringLiteral("## 早期对话摘要\n")));
    // The last three turns are sent as they are.
    EXPECT_EQ(built[built.size() - 6].id, QStringLiteral("u5"));
    EXPECT_EQ(built.last().id, QStringLiteral("a7"));

    // A second force moves one turn on while the next turn is still old.
    const QString before = history.pruneStartId;
    // From u4 the next start would be u5, a recent turn, so there is no further move to check.
    if (before != QStringLiteral("u4")) {
        EXPECT_TRUE(compressor.forceCompress(messages, QStringLiteral("e"), history, QString()));
        EXPECT_NE(history.pruneStartId, before);
    }
}

TEST(ContextCompressorTest, BuildCacheSeesAReSentMessageAndAChangedPrompt)
{
    SessionHistory history(QStringLiteral("e"));
    eightTurns(history);
    ContextCompressor compressor(smallWindow());
    auto messages = history.allMessages();
    const auto first = compressor.buildCompressedMessages(messages, QStringLiteral("e"), history, QStringLiteral("A"));
    EXPECT_EQ(compressor.buildCompressedMessages(messages, QStringLiteral("e"), history, QStringLiteral("A")), first);

    // The same id sent again: same count and prune index, new text.
    history.removeMessage(QStringLiteral("u7"));
    // 15 is the number u7 had before, so just the text differs. A cache that compared only the
    // count and the prune index would still return the old question.
    history.addMessage(QStringLiteral("d"), user(QStringLiteral("u7"), QStringLiteral("改过的问题"), 15));
    messages = history.allMessages();
    const auto resent = compressor.buildCompressedMessages(messages, QStringLiteral("e"), history, QStringLiteral("A"));
    bool seen = false;
    for (const auto &m : resent)
        seen |= m.content == QStringLiteral("改过的问题");
    EXPECT_TRUE(seen);

    const auto prompted = compressor.buildCompressedMessages(messages, QStringLiteral("e"), history, QStringLiteral("B"));
    EXPECT_EQ(prompted.first().content, QStringLiteral("B"));
}

TEST(ContextCompressorTest, SummaryLayout)
{
    // Two questions and seven replies give the total of 9. The first question has 120 characters
    // and is cut to 100 plus dots, the spaces around each reply are trimmed, and five of the seven
    // replies are listed before the note with the full count.
    QList<ChatMessage> pruned{user("u1", QString(120, u'问'), 1), user("u2", "第二", 2)};
    for (int i = 0; i < 7; ++i)
        pruned << reply(QStringLiteral("a%1").arg(i), QStringLiteral("  回复%1  ").arg(i), 3 + i);
    QString expected = QStringLiteral("## 早期对话摘要\n共省略 9 条消息。\n### 用户历史意图：\n1. ") + QString(100, u'问')
                       + QStringLiteral("...\n2. 第二\n### AI 历史回复要点：\n1. 回复0\n2. 回复1\n3. 回复2\n4. 回复3\n5. 回复4\n"
                                        "...（共 7 条，仅显示前 5 条）\n如需查看完整历史，可使用 query_conversation_history 工具。\n");
    EXPECT_EQ(ContextCompressor::_buildLocalSummary(pruned), expected);
}

TEST(ContextCompressorTest, BothTruncationNotes)
{
    ContextCompressor compressor(smallWindow());
    // One character over the 200 that are kept. With 5 as second argument the result counts as old
    // and is cut; with 1 it counts as recent and keeps its 201.
    const auto old = results("r", {ToolResult{"c", QString(201, u'x'), false, QStringLiteral("file_read")}}, 1);
    const auto cut = compressor._truncateToolResult(old, 5);
    EXPECT_EQ(cut.toolResults->first().content, QString(200, u'x') + QStringLiteral("...(truncated, total 201 chars)"));
    EXPECT_EQ(compressor._truncateToolResult(old, 1).toolResults->first().content.size(), 201); // recent

    // The limit is inclusive: 2001 characters are cut to 2000 plus the note, exactly 2000 stay
    // whole.
    QList<ChatMessage> list{results("r1", {ToolResult{"c1", QString(2001, u'y'), false, {}}}, 1),
                            results("r2", {ToolResult{"c2", QString(2000, u'z'), false, {}}}, 2)};
    ContextCompressor::_truncateLargeToolResults(list, 0);
    EXPECT_EQ(list[0].toolResults->first().content,
              QString(2000, u'y') + QStringLiteral("\n...[截断: 共2001字符，使用 query_conversation_history 查看完整内容]"));
    EXPECT_EQ(list[1].toolResults->first().content, QString(2000, u'z'));
}

TEST(ContextCompressorTest, LostResultsTurnCallsIntoTextAndOrphansGo)
{
    // Five arguments, so the text form shows three and then the total.
    const base::Json five{{"a", 1}, {"b", "x"}, {"c", true}, {"d", 4}, {"e", 5}};
    // Call ca has its result and cb has none. One missing result is enough to turn both calls of
    // a1 into text, while r1 stays. The result for zz answers no call and is removed, leaving a1,
    // r1 and u.
    QList<ChatMessage> list{
        results("orphan", {ToolResult{"zz", "lost", false, {}}}, 1),
        ChatMessage::assistant("a1", "e", QString(), QList<ToolCall>{{"ca", "read", five}, {"cb", "list", base::Json::object()}}),
        results("r1", {ToolResult{"ca", "ok", false, {}}}, 3),
        user("u", "下一个", 4),
    };
    ContextCompressor::_ensureToolCallResultPairs(list);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].id, QStringLiteral("a1"));
    EXPECT_FALSE(list[0].toolCalls.has_value());
    EXPECT_EQ(list[0].type, QStringLiteral("text"));
    EXPECT_EQ(list[0].content,
              QStringLiteral("[已调用工具: read(a=1, b=x, c=true, ...(共5个参数)); list()，但结果因上下文压缩被移除，请勿重复调用]"));
    EXPECT_EQ(list[1].id, QStringLiteral("r1"));
}

} // namespace
} // namespace agent
