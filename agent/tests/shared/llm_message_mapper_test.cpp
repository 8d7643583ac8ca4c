/*
 * Runs stored chat messages through the mapper that repairs the order of tool calls and results,
 * merges single results and builds provider messages. Small builders make the input with
 * predictable ids and names, and `shape` turns a message list into short strings, so a whole
 * sequence can be compared at once. Tests that expect results to be dropped, or to survive, also
 * look at the captured console output. Each test holds its own data, so their order does not
 * matter.
 */
#include "agent/src/shared/llm_message_mapper.h"
#include "agent/tests/agent_test_support.h"

namespace agent::test {
namespace {

using M = LlmMessageMapper;

ChatMessage user(const QString &id, const QString &text = "q")
{
    return ChatMessage::user(id, "e", text);
}

// Each id becomes a call named `tool_` plus the id with the argument path=/x, so "A" later reads
// as `tool_A(path=/x)` in a note. Without content the message gets no text at all rather than an
// empty one, which lets a test see whether the mapper added some.
ChatMessage assistantCalls(const QString &id, const QStringList &callIds, const QString &content = {})
{
    QList<ToolCall> calls;
    for (const QString &c : callIds)
        calls.append({c, "tool_" + c, base::Json{{"path", "/x"}}});
    return ChatMessage::assistant(id, "e", content.isEmpty() ? std::nullopt : std::optional(content), calls);
}

// Starts as a user message and is then turned into a tool result. `toolResults` is left alone, so
// this is the single form, not a group, and the message id ("rA") differs from the call id ("A").
ChatMessage result(const QString &callId, const QString &content = "ok")
{
    ChatMessage m = ChatMessage::user("r" + callId, "e", content);
    m.role = MessageRole::tool;
    m.toolCallId = callId;
    m.toolName = "tool_" + callId;
    return m;
}

// An assistant with calls A and B gives "assistant:A:B", a single result for A gives "tool:A" and
// a group of two gives "tool[2]". The ids inside a group are not shown, so tests on groups check
// the content as well.
QStringList shape(const QList<ChatMessage> &list)
{
    QStringList out;
    for (const ChatMessage &m : list) {
        QString s = messageRoleName(m.role);
        if (m.toolCalls)
            for (const auto &c : *m.toolCalls)
                s += ":" + c.id;
        if (m.role == MessageRole::tool)
            s += m.isToolResultGroup() ? QString("[%1]").arg(m.toolResults->size()) : ":" + m.toolCallId.value_or("");
        out.append(s);
    }
    return out;
}

TEST(LlmMessageMapperTest, StrictModeKeepsAWellFormedSequence)
{
    const QList<ChatMessage> list{user("u"), assistantCalls("a", {"A", "B"}), result("A"), result("B"),
                                  ChatMessage::assistant("z", "e", QStringLiteral("done"))};
    EXPECT_EQ(shape(M::sanitizeForLlm(list, true)), shape(list));
}

TEST(LlmMessageMapperTest, StrictModeStripsAnUnansweredCallAndDropsItsOrphan)
{
    ConsoleCapture console;
    // B has no result, so strict mode takes both calls off the assistant message, A included. That
    // leaves A's result without a call, and it is dropped too: four messages in, three out.
    const auto out = M::sanitizeForLlm({user("u"), assistantCalls("a", {"A", "B"}), result("A"), user("u2")}, true);
    EXPECT_EQ(shape(out), (QStringList{"user", "assistant", "user"}));
    EXPECT_EQ(out[1].type, "text");
    // The message had no text before, so the note about the removed calls is now its content.
    EXPECT_TRUE(out[1].content->startsWith(QStringLiteral("[已调用工具: tool_A(path=/x); tool_B(path=/x)，")));
    EXPECT_TRUE(console.contains("_validateStrictSequence: 丢弃孤立 tool_result tool_use_ids=[A]"));
}

TEST(LlmMessageMapperTest, CrossRoundAcceptsKnownIdsButTheSecondPassStillOrders)
{
    ConsoleCapture quiet;
    // A is a known id, yet no call A stands in front of its result, so the result still goes. Call
    // B has no result and is removed from its message.
    const auto out = M::sanitizeForLlm({assistantCalls("a", {"B"}), result("A")}, false, QSet<QString>{"A"});
    EXPECT_EQ(shape(out), QStringList{"assistant"});
    EXPECT_FALSE(out[0].toolCalls);

    // Cross-round keeps B's result behind it and notes the unanswered A.
    const auto partial = M::sanitizeForLlm({assistantCalls("a", {"A", "B"}), result("B")}, false, QSet<QString>{"Z"});
    EXPECT_EQ(shape(partial), (QStringList{"assistant:B", "tool:B"}));
    // One call is left, so the message is still a function call, while its text now carries the
    // note for A.
    EXPECT_EQ(partial[0].type, "functionCall");
    EXPECT_TRUE(partial[0].content->contains("tool_A("));
    // The same input in strict mode loses the whole turn: B's call is removed although it was
    // answered, and its result goes with it.
    const auto strict = M::sanitizeForLlm({assistantCalls("a", {"A", "B"}), result("B")}, true);
    EXPECT_EQ(shape(strict), QStringList{"assistant"});
}

// Servers that number calls per response give a later turn the id of an
// earlier turn's call: each result stays behind its own call, as stored.
TEST(LlmMessageMapperTest, AnIdReusedByALaterTurnPairsWithinEachTurn)
{
    ConsoleCapture console;
    auto group = [](const QString &id, const QString &callId, const QString &content) {
        return ChatMessage::toolResultGroup(id, "e", {{callId, content, false, "tool_" + callId}});
    };
    const QList<ChatMessage> stored{user("u1"), assistantCalls("a1", {"call_0", "call_1"}),
                                    ChatMessage::toolResultGroup("g1", "e", {{"call_0", "first", true, std::nullopt},
                                                                             {"call_1", "second", false, std::nullopt}}),
                                    ChatMessage::assistant("t1", "e", QStringLiteral("one")), user("u2"),
                                    assistantCalls("a2", {"call_0"}), group("g2", "call_0", "third"),
                                    ChatMessage::assistant("t2", "e", QStringLiteral("two")), user("u3")};
    const QStringList expected{"user", "assistant:call_0:call_1", "tool[2]", "assistant", "user",
                               "assistant:call_0", "tool[1]", "assistant", "user"};
    struct Mode
    {
        const char *name;
        bool strict;
        std::optional<QSet<QString>> known;
    };
    for (const Mode &mode : {Mode{"strict", true, std::nullopt}, Mode{"plain", false, std::nullopt},
                             Mode{"cross-round", false, QSet<QString>{"call_0"}}}) {
        SCOPED_TRACE(mode.name);
        // Stored as single results too, as older rows are.
        for (const bool singles : {false, true}) {
            // A fresh copy for each round, because the single form below rewrites entries by
            // index.
            QList<ChatMessage> list = stored;
            if (singles) {
                list[2] = result("call_0", "first");
                list.insert(3, result("call_1", "second"));
                // The insert at 3 moved later entries up by one, so the group stored at 6 is now
                // at 7. Merging then joins entries 2 and 3 again and brings the list back to nine
                // messages.
                list[7] = result("call_0", "third");
                list = M::mergeConsecutiveToolResults(list);
            }
            const auto out = M::sanitizeForLlm(list, mode.strict, mode.known);
            EXPECT_EQ(shape(out), expected);
            // Stops here on a wrong length, since the checks below index into the list.
            ASSERT_EQ(out.size(), expected.size());
            EXPECT_EQ(out[2].content, "first\nsecond");
            // Both turns use call_0, so only the content shows that "third" stayed with the second
            // turn and was not paired with the first.
            EXPECT_EQ(out[6].content, "third");
            // No note was added, which means no call of the second turn was taken for unanswered.
            EXPECT_FALSE(out[5].content.has_value());
        }
    }
    EXPECT_FALSE(console.contains("_validateStrictSequence"));
}

TEST(LlmMessageMapperTest, PartialGroupsAndEmptyIds)
{
    ConsoleCapture console;
    const auto group = ChatMessage::toolResultGroup("g", "e", {{"A", "a", false, std::nullopt}, {"X", "x", false, std::nullopt}});
    // X answers no call, so the group is cut down to A's result instead of being dropped whole,
    // and it keeps its own message id.
    const auto out = M::sanitizeForLlm({assistantCalls("a", {"A"}), group}, true);
    EXPECT_EQ(shape(out), (QStringList{"assistant:A", "tool[1]"}));
    EXPECT_EQ(out[1].id, "g");
    EXPECT_TRUE(console.contains("部分 tool result 孤立，保留 1/2 条"));
    // The extra result matches no call and is removed without breaking the pair of call A and its
    // result behind it.
    EXPECT_EQ(shape(M::sanitizeForLlm({assistantCalls("a", {"A"}), result(""), result("A")}, true)),
              (QStringList{"assistant:A", "tool:A"}));
}

TEST(LlmMessageMapperTest, MergesRunsOfSingleResults)
{
    // A single result keeps its error flag in the metadata; merging must carry it over to that
    // result's own entry in the group.
    ChatMessage failed = result("B", "bad");
    failed.metadata = base::Json{{"isError", true}};
    const auto merged = M::mergeConsecutiveToolResults({result("A"), failed, user("u")});
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged[0].id, "A");
    // The group's content is the text of its results joined by line breaks, in list order.
    EXPECT_EQ(merged[0].content, "ok\nbad");
    EXPECT_TRUE(merged[0].toolResults->at(1).isError);
    const auto tail = M::mergeConsecutiveToolResults({user("u"), result("A")});
    EXPECT_EQ(tail[1].id, "");
    EXPECT_TRUE(tail[1].isToolResultGroup());
}

TEST(LlmMessageMapperTest, NoteDescribesAtMostThreeArgumentsCutTo80)
{
    // The value of a is 100 characters long and is cut to 80 plus "...". Only a, b and c are
    // written out, and the closing count is the total of five, not the two left out.
    ToolCall call{"c", "run", base::Json{{"a", std::string(100, 'x')}, {"b", 2}, {"c", true}, {"d", 4}, {"e", 5}}};
    EXPECT_EQ(M::_strippedNote({call}), QStringLiteral("[已调用工具: run(a=") + QString(80, 'x')
                                            + QStringLiteral("..., b=2, c=true, ...(共5个参数))，但结果因消息序列修复被移除，请勿重复调用]"));
}

TEST(LlmMessageMapperTest, ConvertsToProviderMessagesWithThinkingExtensions)
{
    ConsoleCapture quiet;
    ChatMessage thinkingOnly = ChatMessage::assistant("t", "e", std::nullopt, std::nullopt, QStringLiteral("hmm"));
    // The first message has only spaces and no thinking, so it is left out. The second has no text
    // either but is kept for its thinking, with a single space as text.
    const auto list = M::toLlmMessageList({ChatMessage::assistant("blank", "e", QStringLiteral("  ")), thinkingOnly},
                                          LLMProvider::anthropic);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].kind, LlmMessage::Kind::assistantText);
    EXPECT_EQ(list[0].text, " ");
    EXPECT_EQ(list[0].extensions.value("anthropic")["contentBlocks"][0]["thinking"], "hmm");
    // The DeepSeek field is filled for OpenAI and for no provider at all as well.
    for (auto p : {std::optional(LLMProvider::openai), std::optional(LLMProvider::deepseek), std::optional<LLMProvider>()})
        EXPECT_EQ(M::toLlmMessage(thinkingOnly, p).extensions.value("deepseek")["reasoning_content"], "hmm");

    // Calls with blank names do not count, so the message is sent as plain text.
    ChatMessage blankNames = ChatMessage::assistant("b", "e", QStringLiteral("x"), QList<ToolCall>{{"1", " ", {}}, {"2", "", {}}});
    EXPECT_EQ(M::toLlmMessage(blankNames, std::nullopt).kind, LlmMessage::Kind::assistantText);

    ChatMessage failed = result("A", "boom");
    failed.processingError = "boom";
    failed.toolName.reset();
    // The error text is wrapped in a JSON object, and the missing tool name is replaced by
    // "unknown".
    const auto r = M::toLlmMessage(failed, std::nullopt);
    EXPECT_EQ(r.kind, LlmMessage::Kind::toolResult);
    EXPECT_EQ(r.toolCalls[0].name, "unknown");
    EXPECT_EQ(r.toolCalls[0].arguments, R"({"error":"boom"})");
    const auto use = M::toLlmMessage(assistantCalls("a", {"A"}), std::nullopt);
    EXPECT_EQ(use.kind, LlmMessage::Kind::toolUse);
    EXPECT_EQ(use.toolCalls[0].arguments, R"({"path":"/x"})");
}

} // namespace
} // namespace agent::test
