/*
 * Runs LlmChatAdapter with real provider clients over HTTP against a scripted FakeLlmServer. Each
 * test's server lambda counts requests and streams back a canned reply: two rounds that call the
 * probe tool, then an answer. The adapter runs the tool and sends the next request by itself, so a
 * single streamMessage call yields three requests. The tests then check which arguments reached
 * the tool, which items were streamed out and what the third request carried as history.
 */
#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/client/llm_client_factory.h"
#include "agent/src/agent/tool/builtin/table_tool.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/tests/fakes/fake_llm_server.h"
#include "agent/tests/tool/wait_within.h"

#include <QNetworkAccessManager>

#include "base/testing/wait.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

using test::FakeLlmServer;
using Reply = FakeLlmServer::Reply;

// id is pasted between quotes, but arguments goes in bare, so the caller must pass a complete JSON
// string literal, with outer quotes and inner quotes escaped. The first round passes "{\"i\":1}",
// which the client decodes to the text {"i":1}.
QByteArray toolCallChunk(const char *id, const char *arguments)
{
    return QByteArray(R"({"choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"id":")") + id
           + R"(","type":"function","function":{"name":"probe","arguments":)" + arguments + R"(}}]}}]})";
}

MessageInput ask(const QString &text)
{
    MessageInput input;
    input.content = text;
    return input;
}

// One tool, probe, that notes each i it is called with.
std::shared_ptr<ToolRegistry> probeRegistry(QList<int> &seen)
{
    auto registry = std::make_shared<ToolRegistry>();
    ToolSpec spec;
    spec.name = QStringLiteral("probe");
    spec.description = QStringLiteral("probe");
    spec.inputJsonSchema = base::Json{{"type", "object"}, {"properties", {{"i", {{"type", "integer"}}}}}};
    // The handler keeps a reference to the caller's list, so that list must stay alive for as long
    // as calls can run.
    spec.handler = [&seen](base::Json args) -> QCoro::Task<tool::ToolResult> {
        // A call that lost its argument is noted as 0, so it shows up in the list instead of
        // vanishing.
        seen << args.value("i", 0);
        co_return tool::ToolResult::success(QStringLiteral("第%1次").arg(args.value("i", 0)));
    };
    registry->registerTool(std::make_shared<TableTool>(std::move(spec)));
    return registry;
}

TEST(LoopEndToEndTest, TwoToolRoundsThenAnAnswerThroughTheOpenAiClient)
{
    int served = 0;
    FakeLlmServer server([&served](const auto &) {
        const int n = served++;
        // Requests 0 and 1 get calls c1 with i = 1 and c2 with i = 2; request 2 and later ones get
        // the text answer, which ends the loop.
        if (n < 2) {
            return Reply{200, FakeLlmServer::sse({toolCallChunk(n == 0 ? "c1" : "c2", n == 0 ? R"("{\"i\":1}")" : R"("{\"i\":2}")"),
                                                  R"({"choices":[{"index":0,"delta":{},"finish_reason":"tool_calls"}]})",
                                                  "[DONE]"})};
        }
        // Token usage comes in a chunk of its own with empty choices, after the finish reason, so
        // the client has to read on past "stop" to report it.
        return Reply{200, FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"两次都好了"}}]})",
                                              R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})",
                                              R"({"choices":[],"usage":{"prompt_tokens":20,"completion_tokens":4}})",
                                              "[DONE]"})};
    });

    ProviderConfig config = ProviderConfig::fromMap(base::Json{
        {"provider", "openai"}, {"model", "gpt-4o"}, {"apiKey", "sk-test"}, {"baseUrl", server.baseUrl().toStdString()}});
    // Declared before the adapter and so destroyed after it, because the client the adapter shares
    // was handed this pointer.
    QNetworkAccessManager network;
    LlmChatAdapter adapter;
    adapter.setChatCapability(std::shared_ptr<LlmChatClient>(createLlmClient(config, &network)), config);
    base::test::wait(adapter.initSession(QStringLiteral("emp-e2e")));
    QList<int> seen;
    adapter.setToolRegistry(probeRegistry(seen));
    QList<LlmUsage> usages;
    adapter.onUsage = [&usages](const LlmUsage &u) { usages << u; };

    QList<StreamResponse> items;
    // Captures of a coroutine lambda live in the closure, not in the coroutine frame; the named
    // variable keeps them valid while the task is suspended.
    auto task = [&]() -> QCoro::Task<int> {
        co_await adapter.streamMessage(ask(QStringLiteral("试两次")),
                                       [&](const StreamResponse &r) { items << r; });
        co_return 0;
    };
    test::waitWithin(task(), 20000);

    EXPECT_EQ(seen, QList<int>({1, 2}));
    // Must stop the test on failure, since requests[2] is indexed next.
    ASSERT_EQ(server.requests.size(), 3);
    // The third request has to repeat the whole exchange: one tool message per finished round,
    // with the tool still on offer.
    const auto body = base::parseJson(server.requests[2].body);
    int toolMessages = 0;
    for (const auto &m : body["messages"])
        toolMessages += m.value("role", std::string()) == "tool" ? 1 : 0;
    EXPECT_EQ(toolMessages, 2);
    EXPECT_EQ(body["tools"][0]["function"]["name"], "probe");
    ASSERT_FALSE(items.isEmpty());
    EXPECT_TRUE(items.last().isDone == true && !items.last().error);
    // The last item only marks the end; the answer text is in the item before it.
    EXPECT_EQ(items[items.size() - 2].content, QStringLiteral("两次都好了"));
    ASSERT_FALSE(usages.isEmpty());
    EXPECT_EQ(usages.last(), (LlmUsage{20, 4}));
}

// The blank line ends the event. json must be a single line, because a line break in it would cut
// the data field short.
QByteArray sseEvent(const char *type, const QByteArray &json)
{
    return "event: " + QByteArray(type) + "\ndata: " + json + "\n\n";
}

// Round n (1, 2) of a kind: thinking, then one call of probe with i = n; round 3 answers.
QList<QByteArray> thinkingRound(const QByteArray &provider, int n)
{
    const QByteArray i = QByteArray::number(n);
    // n counts from 1. Any round past the second answers, so a surplus request still ends the loop
    // and is caught by the request count.
    const bool answer = n > 2;
    if (provider == "deepseek") {
        if (answer)
            return FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"好了"},"finish_reason":"stop"}]})", "[DONE]"});
        // Thinking travels in reasoning_content, ahead of the call. Round 1 gives 想第1次 and id
        // call_ds1, with the arguments as an escaped string.
        return FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"reasoning_content":"想第)" + i + R"(次"}}]})",
                                   R"({"choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"id":"call_ds)" + i
                                       + R"(","type":"function","function":{"name":"probe","arguments":"{\"i\":)" + i + R"(}"}}]}}]})",
                                   R"({"choices":[{"index":0,"delta":{},"finish_reason":"tool_calls"}]})", "[DONE]"});
    }
    if (provider == "anthropic") {
        QList<QByteArray> events{sseEvent("message_start", R"({"type":"message_start","message":{"usage":{"input_tokens":3,"output_tokens":1}}})")};
        if (answer) {
            events << sseEvent("content_block_start", R"({"type":"content_block_start","index":0,"content_block":{"type":"text","text":""}})")
                   << sseEvent("content_block_delta", R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":"好了"}})")
                   << sseEvent("message_delta", R"({"type":"message_delta","delta":{"stop_reason":"end_turn"},"usage":{"output_tokens":2}})");
        } else {
            // Block 0 is the thinking, with its signature in a separate delta; block 1 is the
            // call, whose input starts empty and is filled by partial JSON. The round number goes
            // into text, signature and id, so a mix-up between rounds is visible.
            events << sseEvent("content_block_start", R"({"type":"content_block_start","index":0,"content_block":{"type":"thinking","thinking":""}})")
                   << sseEvent("content_block_delta", R"({"type":"content_block_delta","index":0,"delta":{"type":"thinking_delta","thinking":"想第)" + i + R"(次"}})")
                   << sseEvent("content_block_delta", R"({"type":"content_block_delta","index":0,"delta":{"type":"signature_delta","signature":"sig-)" + i + R"("}})")
                   << sseEvent("content_block_stop", R"({"type":"content_block_stop","index":0})")
                   << sseEvent("content_block_start", R"({"type":"content_block_start","index":1,"content_block":{"type":"tool_use","id":"toolu_)" + i + R"(","name":"probe","input":{}}})")
                   << sseEvent("content_block_delta", R"({"type":"content_block_delta","index":1,"delta":{"type":"input_json_delta","partial_json":"{\"i\":)" + i + R"(}"}})")
                   << sseEvent("message_delta", R"({"type":"message_delta","delta":{"stop_reason":"tool_use"},"usage":{"output_tokens":9}})");
        }
        return events << sseEvent("message_stop", R"({"type":"message_stop"})");
    }
    if (provider == "google") {
        if (answer)
            return FakeLlmServer::sse({R"({"candidates":[{"content":{"role":"model","parts":[{"text":"好了"}]},"finishReason":"STOP"}]})"});
        // The call has no id, its args are an object rather than a string, and the finish reason
        // is STOP even though a tool is wanted, so the client must go by the functionCall part.
        return FakeLlmServer::sse({R"({"candidates":[{"content":{"role":"model","parts":[{"text":"想","thought":true},{"functionCall":{"name":"probe","args":{"i":)" + i
                                   + R"(}}}]},"finishReason":"STOP"}]})"});
    }
    // Whatever provider is left gets newline-delimited JSON without event framing; the line break
    // ends each object.
    if (answer)
        return {R"({"message":{"role":"assistant","content":"好了"},"done":true,"done_reason":"stop"})" "\n"};
    // The call arrives while done is still false, and the closing object says "stop", so the call
    // must be remembered from the earlier line.
    return {R"({"message":{"role":"assistant","content":"","thinking":"想","tool_calls":[{"function":{"name":"probe","arguments":{"i":)" + i + R"(}}}]},"done":false})" "\n",
            R"({"message":{"role":"assistant","content":""},"done":true,"done_reason":"stop"})" "\n"};
}

// Two tool rounds with thinking on, per kind: each round's thinking goes back
// the way the kind wants it, and calls of kinds without ids stay apart.
TEST(LoopEndToEndTest, TwoThinkingToolRoundsPerProviderKind)
{
    for (const QByteArray provider : {"deepseek", "anthropic", "google", "ollama"}) {
        SCOPED_TRACE(provider.toStdString());
        // Counter, server and adapter are made anew for each provider, so every kind starts again
        // at round 1.
        int served = 0;
        FakeLlmServer server([&](const auto &) {
            Reply reply{200, thinkingRound(provider, ++served),
                        {{"Content-Type", provider == "ollama" ? "application/x-ndjson" : "text/event-stream"}}};
            // Pieces this small cut across JSON tokens and event lines and can split a three-byte
            // UTF-8 character, so the client has to buffer.
            reply.pieceBytes = 7;
            return reply;
        });
        // deepseek takes the address whole; the others get it without its last three characters. A
        // change to how baseUrl() ends must be matched here.
        const QString base = provider == "deepseek" ? server.baseUrl() : server.baseUrl().chopped(3);
        ProviderConfig config = ProviderConfig::fromMap(base::Json{{"provider", provider.toStdString()}, {"model", "m"},
                                                                   {"apiKey", "sk-test"}, {"baseUrl", base.toStdString()},
                                                                   {"streamEnabled", true}});
        QNetworkAccessManager network;
        LlmChatAdapter adapter;
        adapter.setChatCapability(std::shared_ptr<LlmChatClient>(createLlmClient(config, &network)), config);
        base::test::wait(adapter.initSession(QStringLiteral("emp-think")));
        QList<int> seen;
        adapter.setToolRegistry(probeRegistry(seen));
        QList<StreamResponse> items;
        auto task = [&]() -> QCoro::Task<int> {
            co_await adapter.streamMessage(ask(QStringLiteral("想两次")),
                                           [&](const StreamResponse &r) { items << r; });
            co_return 0;
        };
        test::waitWithin(task(), 20000);

        EXPECT_EQ(seen, QList<int>({1, 2}));
        // A failed ASSERT leaves the whole test, so the remaining providers are not tried.
        ASSERT_EQ(server.requests.size(), 3);
        ASSERT_FALSE(items.isEmpty());
        EXPECT_TRUE(items.last().isDone == true && !items.last().error)
            << items.last().error.value_or(QString()).toStdString();
        const auto last = base::parseJson(server.requests[2].body);
        // google and ollama have no branch here; for them the checks above, above all seen being 1
        // then 2, are the whole test.
        if (provider == "deepseek") {
            QStringList reasoning;
            // The "-" default makes a call message without reasoning_content differ from one where
            // it is empty.
            for (const auto &m : last["messages"])
                if (m.contains("tool_calls"))
                    reasoning << QString::fromStdString(m.value("reasoning_content", std::string("-")));
            EXPECT_EQ(reasoning, QStringList({QStringLiteral("想第1次"), QStringLiteral("想第2次")}));
        } else if (provider == "anthropic") {
            QList<base::Json> firstBlocks;
            // Plain string contents are passed over. The thinking block must come first in each
            // assistant message, ahead of its tool_use block.
            for (const auto &m : last["messages"])
                if (m.value("role", std::string()) == "assistant" && m["content"].is_array())
                    firstBlocks << m["content"][0];
            ASSERT_EQ(firstBlocks.size(), 2);
            // Compares the whole block, so a dropped signature or an added key fails too.
            EXPECT_EQ(firstBlocks[0], (base::Json{{"type", "thinking"}, {"thinking", "想第1次"}, {"signature", "sig-1"}}));
            EXPECT_EQ(firstBlocks[1]["signature"], "sig-2");
        }
    }
}

} // namespace
} // namespace agent
