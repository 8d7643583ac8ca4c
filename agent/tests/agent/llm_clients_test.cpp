/*
 * Runs the chat clients of five providers over real HTTP against a local fake server and checks
 * both directions of the exchange. A test gives FakeLlmServer a handler that returns canned bytes,
 * builds a client directly, through createLlmClient or through LlmChatAdapter, and blocks in
 * wait() until the call ends. It then compares the joined response, the events the sink saw and
 * the requests the server recorded. Failures are judged through RetryUtil, since what matters to
 * callers is whether an error may be retried. ConsoleCapture collects the log lines, so that tests
 * can search them for the key. The log level and the retry clock are shared by the whole process,
 * so a test that changes one has to put it back.
 */
#include "agent/src/agent/adapter/retry_util.h"
#include "agent/src/agent/client/http_client_error.h"
#include "agent/src/agent/client/openai_chat_client.h"
#include "agent/src/agent/client/request_log.h"
#include "agent/src/persistence/state_error.h"
#include "agent/tests/agent_test_support.h"
#include "agent/tests/fakes/fake_llm_server.h"

#include "base/testing/wait.h"

#include <QNetworkAccessManager>

namespace agent::test {
namespace {

using base::test::wait;
using Reply = FakeLlmServer::Reply;

// One recognizable value used as the API key, so that a plain text search finds it in any log line
// or error text it slips into.
const QString kKey = QStringLiteral("sk-planted-ab12cd34");

// Builds one streamed chunk in the OpenAI format. deltaJson is pasted in as it stands, so it has
// to be a complete JSON object; "{}" makes a chunk that carries nothing but the finish reason. For
// example, chunk("{}", "stop") gives {"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]}.
QByteArray chunk(const char *deltaJson, const char *finish = nullptr)
{
    QByteArray j = "{\"choices\":[{\"index\":0,\"delta\":" + QByteArray(deltaJson);
    // Without a finish reason the field is left out altogether, not sent as null.
    if (finish)
        j += ",\"finish_reason\":\"" + QByteArray(finish) + "\"";
    return j + "}]}";
}

// The fixture for the tests of every client kind here, not just OpenAI's. Clients keep a pointer
// to _network; as a fixture member it outlives the clients a test body creates.
class OpenAiChatClientTest : public ::testing::Test
{
protected:
    // The base URL is passed in because each test starts its own server on its own address. The
    // request limit of 10 seconds keeps a reply that hangs from blocking the run.
    OpenAiChatClient client(const QString &baseUrl, bool logRequests = false)
    {
        LlmClientSettings s;
        s.model = "gpt-4o";
        s.apiKey = kKey;
        s.baseUrl = baseUrl;
        s.maxTokens = 64;
        s.logRequests = logRequests;
        s.requestTimeoutMs = 10000;
        return OpenAiChatClient(s, &_network);
    }
    QNetworkAccessManager _network;
};

TEST_F(OpenAiChatClientTest, StreamsTextAndUsageAndSendsTheExpectedBody)
{
    FakeLlmServer server([](const auto &) {
        // The token counts come in a chunk of their own, after the one with the finish reason and
        // with an empty choices list. The client therefore has to read on past "stop" until
        // [DONE], and must not assume that a chunk has a first choice.
        return Reply{200, FakeLlmServer::sse({chunk(R"({"role":"assistant","content":"你"})"),
                                              chunk(R"({"content":"好"})"), chunk("{}", "stop"),
                                              R"({"choices":[],"usage":{"prompt_tokens":12,"completion_tokens":3}})",
                                              "[DONE]"})};
    });
    auto c = client(server.baseUrl());
    QStringList deltas;
    auto sink = [&](const LlmStreamEvent &e) {
        if (e.kind == LlmStreamEvent::Kind::textDelta)
            deltas.append(e.text);
    };
    // The sink sees each piece as it arrives and the awaited response holds the joined text: "你"
    // and "好" as two deltas, "你好" as the result. The fresh AbortHandle is never triggered.
    const auto r = wait(c.streamChat({LlmMessage::system("sys"), LlmMessage::user("hi")}, {}, sink, AbortHandle()));
    EXPECT_EQ(r.text, QStringLiteral("你好"));
    EXPECT_EQ(deltas, (QStringList{QStringLiteral("你"), QStringLiteral("好")}));
    EXPECT_EQ(r.usage, (LlmUsage{12, 3}));
    EXPECT_EQ(r.finishReason, "stop");
    ASSERT_EQ(server.requests.size(), 1);
    const auto &req = server.requests[0];
    EXPECT_EQ(req.target, "/v1/chat/completions");
    EXPECT_EQ(req.headers.value("authorization"), "Bearer " + kKey.toUtf8());
    const auto body = base::parseJson(req.body);
    EXPECT_EQ(body["model"], "gpt-4o");
    EXPECT_EQ(body["stream"], true);
    EXPECT_EQ(body["max_tokens"], 64);
    // Index 1, because the system message comes first in the list.
    EXPECT_EQ(body["messages"][1], (base::Json{{"role", "user"}, {"content", "hi"}}));
}

// Two calls arrive interleaved, and after its first piece a call is identified by its index alone.
// Index 0 collects "", {"p": and "a.txt"}, which join to {"p":"a.txt"}. Index 1 collects {"d and
// ir":1}, which join to {"dir":1}. The second is cut inside a key name, so no piece can be parsed
// by itself; the arguments are valid JSON only once joined.
TEST_F(OpenAiChatClientTest, ParallelToolCallDeltasAreJoinedByIndex)
{
    FakeLlmServer server([](const auto &) {
        return Reply{
            200,
            FakeLlmServer::sse(
                {chunk(
                     R"({"tool_calls":[{"index":0,"id":"call_a","type":"function","function":{"name":"read","arguments":""}}]})"),
                 chunk(
                     R"({"tool_calls":[{"index":1,"id":"call_b","type":"function","function":{"name":"list","arguments":"{\"d"}}]})"),
                 chunk(R"({"tool_calls":[{"index":0,"function":{"arguments":"{\"p\":"}}]})"),
                 chunk(R"({"tool_calls":[{"index":1,"function":{"arguments":"ir\":1}"}}]})"),
                 chunk(R"({"tool_calls":[{"index":0,"function":{"arguments":"\"a.txt\"}"}}]})"),
                 chunk("{}", "tool_calls"), "[DONE]"})};
    });
    auto c = client(server.baseUrl());
    QList<LlmToolCall> deltas;
    auto sink = [&](const LlmStreamEvent &e) {
        if (e.kind == LlmStreamEvent::Kind::toolCallDelta)
            deltas.append(e.toolCall);
    };
    LlmToolDefinition tool{"read", "reads a file", base::Json{{"type", "object"}}};
    const auto r = wait(c.streamChat({LlmMessage::user("go")}, {tool}, sink, AbortHandle()));
    ASSERT_EQ(r.toolCalls.size(), 2);
    EXPECT_EQ(r.toolCalls[0].id, "call_a");
    EXPECT_EQ(r.toolCalls[0].arguments, R"({"p":"a.txt"})");
    EXPECT_EQ(r.toolCalls[1].id, "call_b");
    EXPECT_EQ(r.toolCalls[1].arguments, R"({"dir":1})");
    // One event for each piece, the first with its empty arguments included: three for call_a and
    // two for call_b.
    EXPECT_EQ(deltas.size(), 5);
    EXPECT_EQ(deltas[2].id, "call_a"); // a later delta without id still carries it
    EXPECT_EQ(base::parseJson(server.requests[0].body)["tools"][0]["function"]["name"], "read");
}

TEST_F(OpenAiChatClientTest, FailuresBecomeTypedErrors)
{
    struct Case
    {
        const char *name;
        Reply reply;
        bool retryable;
    };
    // The two 429 replies show that the status alone does not decide: a used-up quota will not
    // come back by waiting, while a rate limit will. They also differ in shape, as the error is an
    // object in one and a plain string in the other. The fourth field of Reply cuts the
    // connection, which separates "dropped mid-stream" from "no final event", where the reply ends
    // properly but [DONE] is absent.
    const std::vector<Case> cases{
        {"dropped mid-stream", Reply{200, FakeLlmServer::sse({chunk(R"({"content":"par"})")}), {}, true}, true},
        {"no final event", Reply{200, FakeLlmServer::sse({chunk(R"({"content":"x"})")})}, true},
        {"429 quota",
         Reply{429, {R"({"error":{"code":"insufficient_quota"}})"}, {{"Content-Type", "application/json"}}}, false},
        {"429 slow down", Reply{429, {R"({"error":"rate limited"})"}, {{"Content-Type", "application/json"}}}, true},
        {"token limit", Reply{400, {R"({"error":{"message":"This model's maximum context length is 8192 tokens"}})"}},
         false},
        {"redirect not followed", Reply{302, {}, {{"Location", "http://127.0.0.1:1/elsewhere"}}}, false},
    };
    ConsoleCapture quiet;
    for (const Case &tc : cases) {
        FakeLlmServer server([&](const auto &) { return tc.reply; });
        auto c = client(server.baseUrl());
        // The failures do not share one C++ type, so everything is caught and handed on as an
        // exception_ptr, the form in which RetryUtil classifies errors.
        try {
            wait(c.streamChat({LlmMessage::user("hi")}, {}, {}, AbortHandle()));
            ADD_FAILURE() << tc.name << ": no error";
        } catch (...) {
            const auto error = std::current_exception();
            EXPECT_EQ(RetryUtil::isRetryableError(error), tc.retryable) << tc.name;
            const bool streamEnd = RetryUtil::isStreamCompletionError(error);
            // Wrapping the name in a QByteArray compares the characters; two const char pointers
            // would be compared by address.
            EXPECT_EQ(streamEnd, QByteArray(tc.name) == "no final event")
                << tc.name << ": " << RetryUtil::errorText(error).toStdString();
        }
        // One request even for the retryable cases: a client reports the failure and leaves
        // repeating to RetryUtil.
        EXPECT_EQ(server.requests.size(), 1) << tc.name;
    }
}

TEST_F(OpenAiChatClientTest, ThreeUnavailableAnswersThenSuccessUnderRetry)
{
    int calls = 0;
    FakeLlmServer server([&](const auto &) {
        if (++calls <= 3)
            return Reply{503, {"busy"}, {{"Content-Type", "text/plain"}}};
        return Reply{200, FakeLlmServer::sse({chunk(R"({"content":"ok"})", "stop"), "[DONE]"})};
    });
    auto c = client(server.baseUrl());
    QList<int> waits;
    // Stands in for the real delay. It notes the length and returns at once, so the 14 seconds of
    // waiting this test asks for take no time.
    auto sleep = [&](int ms) -> QCoro::Task<void> {
        waits.append(ms);
        co_return;
    };
    ConsoleCapture quiet;
    // A lambda and not a finished task, because each attempt needs a new request. It runs four
    // times here: calls 1 to 3 get the 503 and call 4 gets the stream.
    auto op = [&]() { return c.streamChat({LlmMessage::user("hi")}, {}, {}, AbortHandle()); };
    const auto r = wait(RetryUtil::executeWithRetry<LlmResponse>(op, RetryConfig::defaults(), {}, {}, sleep));
    EXPECT_EQ(r.text, "ok");
    EXPECT_EQ(calls, 4);
    // The wait starts at 2 seconds and doubles. There are three waits for four attempts, as none
    // follows the success.
    EXPECT_EQ(waits, (QList<int>{2000, 4000, 8000}));
}

// Nor the conversation it sends: the body goes into the log as its size.
TEST_F(OpenAiChatClientTest, RequestLogNeverCarriesTheKey)
{
    FakeLlmServer server([](const auto &) {
        return Reply{200, FakeLlmServer::sse({chunk(R"({"content":"x"})", "stop"), "[DONE]"})};
    });
    ConsoleCapture console;
    // The request details are logged at debug level. At the usual level there could be no lines to
    // search, and the test would prove nothing.
    Logger::setMinimumLevel(LogLevel::debug);
    // The key travels twice, in the query of the URL and in the Authorization header, so both
    // places have to be masked.
    auto c = client(server.baseUrl() + "?key=" + kKey, true);
    // Whether the call succeeds does not matter here; the lines it logged on the way do.
    try {
        wait(c.streamChat({LlmMessage::user(QStringLiteral("我的日记内容"))}, {}, {}, AbortHandle()));
    } catch (...) {
    }
    // Put back before the first ASSERT, since a failing ASSERT leaves the function and would keep
    // debug logging on for the tests that follow.
    Logger::setMinimumLevel(LogLevel::info);
    // Without this the loop below would also pass on an empty log.
    ASSERT_FALSE(console.lines().isEmpty());
    EXPECT_TRUE(console.contains("Authorization: ***"));
    for (const QString &line : console.lines()) {
        EXPECT_FALSE(line.contains(kKey)) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("日记"))) << line.toStdString();
    }
    // Just the value of key is replaced. The other parameter stays, so the logged address remains
    // useful.
    EXPECT_EQ(RequestLog::redactedUrl(QUrl("https://h/v1?key=abc&x=1")), "https://h/v1?key=***&x=1");
}

TEST_F(OpenAiChatClientTest, AbortCancelsTheRunningRequest)
{
    FakeLlmServer server([](const auto &) {
        return Reply{200, FakeLlmServer::sse({chunk(R"({"content":"x"})")}), {}, false};
    });
    auto c = client(server.baseUrl());
    AbortHandle handle;
    // The handle is already aborted when the call starts. The reply has no [DONE] and would fail
    // by itself as well, so it is the kind of the error, cancel, that shows the abort was what
    // ended the call.
    handle.abort();
    try {
        wait(c.streamChat({LlmMessage::user("hi")}, {}, {}, handle));
        FAIL();
    } catch (const HttpClientError &e) {
        EXPECT_EQ(e.kind(), HttpClientError::Kind::cancel);
    }
}

} // namespace
} // namespace agent::test

#include "agent/src/agent/client/ollama_chat_client.h"

namespace agent::test {
namespace {

TEST_F(OpenAiChatClientTest, DeepSeekAnswersWholeWithReasoningContent)
{
    // One complete JSON answer instead of a stream: the fields sit under message, not delta, and
    // the tool call carries its arguments in one piece.
    FakeLlmServer server([](const auto &) {
        return Reply{
            200,
            {R"({"choices":[{"index":0,"message":{"role":"assistant","content":"答案","reasoning_content":"先想想",)"
             R"("tool_calls":[{"id":"c1","type":"function","function":{"name":"read","arguments":"{\"p\":1}"}}]},)"
             R"("finish_reason":"tool_calls"}],"usage":{"prompt_tokens":5,"completion_tokens":7}})"},
            {{"Content-Type", "application/json"}}};
    });
    LlmClientSettings s;
    s.model = "deepseek-reasoner";
    s.apiKey = kKey;
    s.baseUrl = server.baseUrl();
    // The third argument turns streaming off, which the last check reads back from the request
    // body. The default base URL gives way to the one in the settings, or the request would not
    // reach the fake server.
    OpenAiChatClient deepseek(s, &_network, false, OpenAiChatClient::kDeepSeekBaseUrl, "DeepSeekChatClient");
    QStringList thinking;
    auto sink = [&](const LlmStreamEvent &e) {
        if (e.kind == LlmStreamEvent::Kind::thinkingDelta)
            thinking.append(e.text);
    };
    const auto r = wait(deepseek.streamChat({LlmMessage::user("q")}, {}, sink, AbortHandle()));
    EXPECT_EQ(r.text, QStringLiteral("答案"));
    EXPECT_EQ(r.thinking, QStringLiteral("先想想"));
    // The sink gets an event although nothing was streamed: the whole reasoning text arrives as a
    // single thinkingDelta. Code that listens for thinking needs no separate path for whole
    // answers.
    EXPECT_EQ(thinking, QStringList{QStringLiteral("先想想")});
    ASSERT_EQ(r.toolCalls.size(), 1);
    EXPECT_EQ(r.toolCalls[0].arguments, R"({"p":1})");
    EXPECT_EQ(r.usage, (LlmUsage{5, 7}));
    EXPECT_EQ(base::parseJson(server.requests[0].body)["stream"], false);
}

TEST_F(OpenAiChatClientTest, OllamaStreamsNdjsonAndNeedsItsDoneLine)
{
    // The message text picks the reply. "cut" gets one line with done false and then a proper end
    // of the body; any other text gets three lines, the last of them with done true.
    FakeLlmServer server([](const FakeLlmServer::Request &req) {
        if (base::parseJson(req.body)["messages"][0]["content"] == "cut")
            return Reply{200,
                         {R"({"message":{"role":"assistant","content":"half"},"done":false})"
                          "\n"},
                         {{"Content-Type", "application/x-ndjson"}}};
        return Reply{
            200,
            {R"({"message":{"role":"assistant","content":"Hel"},"done":false})"
             "\n",
             R"({"message":{"role":"assistant","content":"lo","tool_calls":[{"function":{"name":"ls","arguments":{"d":"/"}}}]},"done":false})"
             "\n",
             R"({"message":{"role":"assistant","content":""},"done":true,"done_reason":"stop","prompt_eval_count":9,"eval_count":2})"
             "\n"},
            {{"Content-Type", "application/x-ndjson"}}};
    });
    LlmClientSettings s;
    s.model = "llama3";
    s.baseUrl = server.baseUrl().chopped(3); // the fake's root, without "/v1"
    s.maxTokens = 32;
    OllamaChatClient ollama(s, &_network);
    const auto r = wait(ollama.streamChat({LlmMessage::user("hi")}, {}, {}, AbortHandle()));
    EXPECT_EQ(r.text, "Hello");
    ASSERT_EQ(r.toolCalls.size(), 1);
    EXPECT_EQ(r.toolCalls[0].name, "ls");
    // Ollama sends the arguments as a JSON object, while LlmToolCall holds them as text. The
    // client writes the object out, so callers see the same form from every provider.
    EXPECT_EQ(r.toolCalls[0].arguments, R"({"d":"/"})");
    EXPECT_EQ(r.usage, (LlmUsage{9, 2}));
    EXPECT_EQ(server.requests[0].target, "/api/chat");
    // The output limit goes by another name and place here: maxTokens becomes num_predict inside
    // options.
    EXPECT_EQ(base::parseJson(server.requests[0].body)["options"]["num_predict"], 32);
    // The settings carry no API key, so the header is left out instead of being sent with an empty
    // value.
    EXPECT_FALSE(server.requests[0].headers.contains("authorization"));
    // The text "half" did arrive, yet without the done line the call fails. A caller is not given
    // a shortened answer as if it were the whole one.
    EXPECT_THROW(wait(ollama.streamChat({LlmMessage::user("cut")}, {}, {}, AbortHandle())), StateError);
    EXPECT_EQ(QString::fromLatin1(OllamaChatClient::kDefaultBaseUrl), "http://localhost:11434");
}

} // namespace
} // namespace agent::test

#include "agent/src/agent/client/anthropic_chat_client.h"

namespace agent::test {
namespace {

// Builds one server-sent event with a name. The empty line at the end is what closes it, and json
// has to stay on one line, because a line break would end the data field.
QByteArray event(const char *type, const QByteArray &json)
{
    return "event: " + QByteArray(type) + "\ndata: " + json + "\n\n";
}

TEST_F(OpenAiChatClientTest, AnthropicContentBlocksWithThinkingAndToolUse)
{
    // Three content blocks, told apart by index: 0 is thinking, 1 is text and 2 is a tool call.
    // The call's block opens with an empty input object, which must not end up in front of the
    // pieces that follow: {"p": and 2} have to join to {"p":2}. No block is closed by an event of
    // its own here, so the client has to finish the open blocks by the end of the message.
    FakeLlmServer server([](const auto &) {
        return Reply{
            200,
            {event("message_start",
                   R"({"type":"message_start","message":{"usage":{"input_tokens":20,"output_tokens":1}}})"),
             event("content_block_start",
                   R"({"type":"content_block_start","index":0,"content_block":{"type":"thinking","thinking":""}})"),
             event("content_block_delta",
                   R"({"type":"content_block_delta","index":0,"delta":{"type":"thinking_delta","thinking":"想"}})"),
             event("content_block_start",
                   R"({"type":"content_block_start","index":1,"content_block":{"type":"text","text":""}})"),
             event("content_block_delta",
                   R"({"type":"content_block_delta","index":1,"delta":{"type":"text_delta","text":"Hi"}})"),
             event(
                 "content_block_start",
                 R"({"type":"content_block_start","index":2,"content_block":{"type":"tool_use","id":"toolu_1","name":"read","input":{}}})"),
             event(
                 "content_block_delta",
                 R"({"type":"content_block_delta","index":2,"delta":{"type":"input_json_delta","partial_json":"{\"p\":"}})"),
             event(
                 "content_block_delta",
                 R"({"type":"content_block_delta","index":2,"delta":{"type":"input_json_delta","partial_json":"2}"}})"),
             event("message_delta",
                   R"({"type":"message_delta","delta":{"stop_reason":"tool_use"},"usage":{"output_tokens":15}})"),
             event("message_stop", R"({"type":"message_stop"})")}};
    });
    LlmClientSettings s;
    s.model = "claude";
    s.apiKey = kKey;
    s.baseUrl = server.baseUrl().chopped(3);
    s.logRequests = true;
    AnthropicChatClient claude(s, &_network);
    ConsoleCapture console;
    // The conversation holds each kind of message that needs rewriting for this API: a system
    // prompt, a tool call by the model and the tool's answer, which reports an error.
    const auto r = wait(claude.streamChat(
        {LlmMessage::system("sys"), LlmMessage::user("hi"), LlmMessage::toolUse("", {{"t0", "function", "ls", "{}"}}),
         LlmMessage::toolResult("x", {{"t0", "function", "ls", R"({"error":"denied"})"}})},
        {{"read", "reads", base::Json{{"type", "object"}}}}, {}, AbortHandle()));
    EXPECT_EQ(r.thinking, QStringLiteral("想"));
    EXPECT_EQ(r.text, "Hi");
    ASSERT_EQ(r.toolCalls.size(), 1);
    EXPECT_EQ(r.toolCalls[0].id, "toolu_1");
    EXPECT_EQ(r.toolCalls[0].arguments, R"({"p":2})");
    // The input count comes from message_start and the output count from message_delta. The later
    // output count replaces the first one: the result is 15, not 1 + 15.
    EXPECT_EQ(r.usage, (LlmUsage{20, 15}));
    const auto &req = server.requests[0];
    EXPECT_EQ(req.target, "/v1/messages");
    EXPECT_EQ(req.headers.value("x-api-key"), kKey.toUtf8());
    EXPECT_EQ(req.headers.value("anthropic-version"), "2023-06-01");
    const auto body = base::parseJson(req.body);
    EXPECT_EQ(body["system"], "sys");
    // The settings name no limit, so the client fills in 4096.
    EXPECT_EQ(body["max_tokens"], 4096);
    // The system prompt moves out of the list into a field of its own. The rest shifts up by one:
    // index 0 is the user message, 1 the tool call and 2 its result.
    EXPECT_EQ(body["messages"][1]["content"][0]["type"], "tool_use");
    // The tool's answer is plain text to LlmMessage. The client recognizes the JSON object with an
    // error field and marks the result as failed.
    EXPECT_EQ(body["messages"][2]["content"][0]["is_error"], true);
    EXPECT_EQ(body["tools"][0]["input_schema"]["type"], "object");
    EXPECT_TRUE(console.contains("x-api-key: ***"));
    for (const QString &line : console.lines())
        EXPECT_FALSE(line.contains(kKey)) << line.toStdString();
}

} // namespace
} // namespace agent::test

#include "agent/src/agent/client/llm_client_factory.h"

namespace agent::test {
namespace {

TEST_F(OpenAiChatClientTest, GoogleStreamsPartsAndTheFactoryPicksEachKind)
{
    // There is no [DONE] in this format; the finishReason in the last chunk closes the answer.
    // That chunk also carries a text part and a function call side by side, so every part has to
    // be looked at. A part marked as thought goes to thinking, and the others join to "He" + "y".
    FakeLlmServer server([](const auto &) {
        return Reply{
            200,
            FakeLlmServer::sse(
                {R"({"candidates":[{"content":{"role":"model","parts":[{"text":"plan","thought":true}]}}]})",
                 R"({"candidates":[{"content":{"role":"model","parts":[{"text":"He"}]}}]})",
                 R"({"candidates":[{"content":{"role":"model","parts":[{"text":"y"},{"functionCall":{"name":"ls","args":{"d":"/"}}}]},"finishReason":"STOP"}],"usageMetadata":{"promptTokenCount":4,"candidatesTokenCount":6}})"})};
    });
    ProviderConfig config = ProviderConfig::fromMap(base::Json{{"provider", "google"},
                                                               {"model", "gemini-pro"},
                                                               {"apiKey", base::toStd(kKey)},
                                                               {"baseUrl", base::toStd(server.baseUrl().chopped(3))}});
    ConsoleCapture console;
    auto client = createLlmClient(config, &_network, true);
    const auto r = wait(client->streamChat({LlmMessage::system("s"), LlmMessage::user("hi")}, {}, {}, AbortHandle()));
    EXPECT_EQ(r.text, "Hey");
    EXPECT_EQ(r.thinking, "plan");
    ASSERT_EQ(r.toolCalls.size(), 1);
    EXPECT_EQ(r.toolCalls[0].arguments, R"({"d":"/"})");
    EXPECT_EQ(r.usage, (LlmUsage{4, 6}));
    const auto &req = server.requests[0];
    EXPECT_EQ(req.target, "/v1beta/models/gemini-pro:streamGenerateContent?alt=sse");
    // The key goes into a header and stays out of the address, where logs and proxies would see
    // it.
    EXPECT_FALSE(req.target.contains(kKey.toUtf8()));
    EXPECT_EQ(req.headers.value("x-goog-api-key"), kKey.toUtf8());
    EXPECT_EQ(base::parseJson(req.body)["systemInstruction"]["parts"][0]["text"], "s");
    for (const QString &line : console.lines())
        EXPECT_FALSE(line.contains(kKey)) << line.toStdString();

    // The provider name alone has to be enough to build a client; the other settings fall back to
    // defaults.
    for (const char *kind : {"openai", "anthropic", "ollama", "deepseek"})
        EXPECT_TRUE(createLlmClient(ProviderConfig::fromMap(base::Json{{"provider", kind}}), &_network)) << kind;
    // The returned client is a temporary that goes away after this check, so the cast pointer is
    // tested for null and not kept.
    EXPECT_TRUE(dynamic_cast<OllamaChatClient *>(
        createLlmClient(ProviderConfig::fromMap(base::Json{{"provider", "ollama"}}), &_network).get()));
}

} // namespace
} // namespace agent::test

#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/utils/logger.h"

namespace agent::test {
namespace {

TEST_F(OpenAiChatClientTest, CapabilityKeepsReasoningOffAndPassesOnlyAKnownEffort)
{
    // One server answers all the cases, so the handler reads from the request which format is
    // expected: the Ollama path gets a JSON line, a request with stream false gets a whole answer,
    // and the rest get a stream.
    FakeLlmServer server([](const FakeLlmServer::Request &req) {
        if (req.target == "/api/chat")
            return Reply{200,
                         {R"({"message":{"role":"assistant","content":"ok"},"done":true})"
                          "\n"},
                         {{"Content-Type", "application/x-ndjson"}}};
        if (base::parseJson(req.body)["stream"] == false)
            return Reply{
                200,
                {R"({"choices":[{"index":0,"message":{"role":"assistant","content":"ok"},"finish_reason":"stop"}]})"},
                {{"Content-Type", "application/json"}}};
        return Reply{200, FakeLlmServer::sse({chunk(R"({"content":"ok"})", "stop"), "[DONE]"})};
    });
    // "HIGH" and "Minimal" show that case is ignored and the value is sent in lower case.
    // "extreme" is no known effort and is dropped without an error. Ollama gets no effort field
    // even for a known value.
    const struct
    {
        const char *provider;
        const char *effort;
        const char *sent; // reasoning_effort in the body, or nullptr when absent
    } cases[] = {{"openai", "HIGH", "high"},   {"openai", "extreme", nullptr}, {"openai", "Minimal", "minimal"},
                 {"openai", nullptr, nullptr}, {"deepseek", "xhigh", "xhigh"}, {"ollama", "high", nullptr}};
    for (const auto &c : cases) {
        // The effort may be null, and a std::string must not be built from a null pointer, hence
        // the dash.
        SCOPED_TRACE(std::string(c.provider) + " " + (c.effort ? c.effort : "-"));
        base::Json options{{"temperature", 0.2}};
        // A null effort leaves the option out of the config, which is the case of a user who has
        // set none.
        if (c.effort)
            options["reasoningEffort"] = c.effort;
        const bool ollama = QByteArray(c.provider) == "ollama";
        const QString base = ollama ? server.baseUrl().chopped(3) : server.baseUrl();
        const ProviderConfig config = ProviderConfig::fromMap(base::Json{{"provider", c.provider},
                                                                         {"model", "m"},
                                                                         {"apiKey", "k"},
                                                                         {"baseUrl", base::toStd(base)},
                                                                         {"options", options}});
        ConsoleCapture quiet;
        auto client = LlmChatAdapter::_buildChatCapability(config, &_network);
        // The requests of earlier cases are dropped, as the checks below count them and read the
        // first.
        server.requests.clear();
        wait(client->streamChat({LlmMessage::user("hi")}, {}, {}, AbortHandle()));
        ASSERT_EQ(server.requests.size(), 1);
        const auto body = base::parseJson(server.requests[0].body);
        // The empty default turns an absent field into an ordinary mismatch in the test output.
        if (c.sent)
            EXPECT_EQ(body.value("reasoning_effort", std::string()), c.sent);
        else
            EXPECT_FALSE(body.contains("reasoning_effort"));
        EXPECT_FALSE(body.contains("thinking"));
        // For Ollama, leaving the field out is not enough: thinking has to be switched off
        // explicitly.
        if (ollama)
            EXPECT_EQ(body["think"], false);
    }
}

TEST_F(OpenAiChatClientTest, CapabilityLogLineNamesTheClientKind)
{
    // The level is remembered and put back below, before the checks run.
    const LogLevel before = Logger::minimumLevel();
    Logger::setMinimumLevel(LogLevel::debug);
    ConsoleCapture console;
    LlmChatAdapter adapter;
    adapter.updateProvider(
        base::Json{{"provider", "deepseek"}, {"model", "deepseek-chat"}, {"apiKey", base::toStd(kKey)}}, &_network);
    // No model is given here, so the llama3 in the expected line is the default of the config.
    adapter.updateProvider(base::Json{{"provider", "ollama"}}, &_network);
    Logger::setMinimumLevel(before);
    EXPECT_TRUE(console.contains("_chatCapability created: DeepSeekChatClient(ProviderConfig(provider: "
                                 "LLMProvider.deepseek, model: deepseek-chat)"));
    EXPECT_TRUE(console.contains(
        "_chatCapability created: OllamaChatClient(ProviderConfig(provider: LLMProvider.ollama, model: llama3)"));
    for (const QString &line : console.lines())
        EXPECT_FALSE(line.contains(kKey)) << line.toStdString();
}

} // namespace
} // namespace agent::test

namespace agent::test {
namespace {

// Every kind fails a cut-off reply and a reply without its closing event,
// the second as the stream-completion error the retry policy knows.
TEST_F(OpenAiChatClientTest, EveryKindFailsADroppedStreamAndOneWithoutItsFinalEvent)
{
    // Each partial reply is valid as far as it goes and yields the text "par", but lacks what
    // closes that format: [DONE], a line with done true, message_stop or a finishReason. A new
    // provider needs a row here with its own kind of unfinished reply.
    const struct
    {
        const char *provider;
        bool root;                 // the kind's base URL is the server root, not "/v1"
        QList<QByteArray> partial; // the reply without its final event
        QByteArray contentType;
    } kinds[] = {
        {"openai", false, FakeLlmServer::sse({chunk(R"({"content":"par"})")}), "text/event-stream"},
        {"deepseek", false, FakeLlmServer::sse({chunk(R"({"content":"par"})")}), "text/event-stream"},
        {"ollama",
         true,
         {R"({"message":{"role":"assistant","content":"par"},"done":false})"
          "\n"},
         "application/x-ndjson"},
        {"anthropic",
         true,
         {event("message_start",
                R"({"type":"message_start","message":{"usage":{"input_tokens":1,"output_tokens":1}}})"),
          event("content_block_start",
                R"({"type":"content_block_start","index":0,"content_block":{"type":"text","text":""}})"),
          event("content_block_delta",
                R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":"par"}})")},
         "text/event-stream"},
        {"google", true,
         FakeLlmServer::sse({R"({"candidates":[{"content":{"role":"model","parts":[{"text":"par"}]}}]})"}),
         "text/event-stream"},
    };
    ConsoleCapture quiet;
    for (const auto &kind : kinds) {
        // The same bytes are sent twice. With dropped the connection is cut; without it the HTTP
        // reply ends normally, and the client can tell that something is missing only from the
        // content.
        for (const bool dropped : {true, false}) {
            SCOPED_TRACE(std::string(kind.provider) + (dropped ? ": dropped mid-stream" : ": no final event"));
            FakeLlmServer server([&](const auto &) {
                return Reply{200, kind.partial, {{"Content-Type", kind.contentType}}, dropped};
            });
            const QString base = kind.root ? server.baseUrl().chopped(3) : server.baseUrl();
            // Streaming is switched on explicitly, so that every provider takes the path under
            // test, whatever its default.
            const ProviderConfig config = ProviderConfig::fromMap(base::Json{{"provider", kind.provider},
                                                                             {"model", "m"},
                                                                             {"apiKey", "k"},
                                                                             {"baseUrl", base::toStd(base)},
                                                                             {"streamEnabled", true},
                                                                             {"requestTimeoutMs", 10000}});
            auto client = createLlmClient(config, &_network);
            QStringList deltas;
            auto sink = [&](const LlmStreamEvent &e) {
                if (e.kind == LlmStreamEvent::Kind::textDelta)
                    deltas.append(e.text);
            };
            try {
                wait(client->streamChat({LlmMessage::user("hi")}, {}, sink, AbortHandle()));
                ADD_FAILURE() << "no error";
            } catch (...) {
                const auto error = std::current_exception();
                EXPECT_TRUE(RetryUtil::isRetryableError(error)) << RetryUtil::errorText(error).toStdString();
                // Both failures are worth a retry, but they are different errors: the cut
                // connection is a transport failure, and only the reply that ended in good order
                // counts as an incomplete stream.
                EXPECT_EQ(RetryUtil::isStreamCompletionError(error), !dropped)
                    << RetryUtil::errorText(error).toStdString();
            }
            EXPECT_EQ(server.requests.size(), 1);
            EXPECT_EQ(deltas, QStringList{"par"}); // what came before the cut still reached the sink
        }
    }
}

} // namespace
} // namespace agent::test

namespace agent::test {
namespace {

// Each kind under the failures real providers send: an error event inside a
// 200 stream, a stream that goes quiet, a refused key with the provider's
// reason, all cut into 7-byte pieces so breaks fall mid-event and mid-UTF-8.
TEST_F(OpenAiChatClientTest, EveryKindReportsTheProvidersOwnFailure)
{
    // Most rows rely on the default kind, badResponse. text may be a part of the message, as it is
    // looked up with contains.
    struct Case
    {
        const char *name;
        Reply reply;
        const char *text; // in the error's text
        bool retryable;
        HttpClientError::Kind kind = HttpClientError::Kind::badResponse;
    };
    const QByteArray json = "application/json";
    const QByteArray sseType = "text/event-stream";
    const QByteArray ndjson = "application/x-ndjson";
    // Some providers repeat the refused key in their error message. The 401 row for OpenAI expects
    // it masked as ***, because the message ends up in logs and error texts.
    const QByteArray keyEcho = "Incorrect API key provided: " + kKey.toUtf8();
    // Inside a 200 stream no HTTP status tells errors apart, so the type, the status name or the
    // wording has to: overload and rate limits may be retried, a refused request or too little
    // memory may not. The deeply nested row has to end in an ordinary error at 256 levels instead
    // of exhausting the stack. Google's 400 wraps its error in an array, and Ollama's error is a
    // bare string, so the reader has to accept those shapes too.
    const struct
    {
        const char *provider;
        bool root;
        QByteArray contentType;
        QList<QByteArray> partial; // some text before the failure
        std::vector<Case> cases;
    } kinds[] = {
        {"openai",
         false,
         sseType,
         FakeLlmServer::sse({chunk(R"({"content":"半句"})")}),
         {{"error event",
           Reply{200,
                 FakeLlmServer::sse(
                     {R"({"error":{"message":"Rate limit reached for gpt-4o","type":"rate_limit_error"}})", "[DONE]"})},
           "Rate limit reached for gpt-4o", true},
          {"refused request event",
           Reply{200,
                 FakeLlmServer::sse(
                     {R"({"error":{"message":"Invalid schema for tool","type":"invalid_request_error"}})", "[DONE]"})},
           "Invalid schema for tool", false},
          {"401",
           Reply{401,
                 {R"({"error":{"message":")" + keyEcho + R"(","type":"invalid_request_error"}})"},
                 {{"Content-Type", json}}},
           "HTTP 401: Incorrect API key provided: ***", false},
          {"nested 100,000 deep",
           Reply{200,
                 FakeLlmServer::sse({"{\"a\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}", "[DONE]"})},
           "嵌套超过 256 层", false}}},
        {"deepseek",
         false,
         sseType,
         FakeLlmServer::sse({chunk(R"({"reasoning_content":"想"})")}),
         {{"error event",
           Reply{200,
                 FakeLlmServer::sse(
                     {R"({"error":{"message":"Server overloaded, please retry","type":"server_error"}})", "[DONE]"})},
           "Server overloaded, please retry", true},
          {"401",
           Reply{401,
                 {R"x({"error":{"message":"Authentication Fails (no such user)","type":"authentication_error"}})x"},
                 {{"Content-Type", json}}},
           "HTTP 401: Authentication Fails (no such user)", false}}},
        {"anthropic",
         true,
         sseType,
         {event("message_start",
                R"({"type":"message_start","message":{"usage":{"input_tokens":1,"output_tokens":1}}})")},
         {{"error event",
           Reply{200,
                 {event("message_start",
                        R"({"type":"message_start","message":{"usage":{"input_tokens":1,"output_tokens":1}}})"),
                  event("error", R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})")}},
           "overloaded_error", true},
          {"refused request event",
           Reply{
               200,
               {event("error",
                      R"({"type":"error","error":{"type":"invalid_request_error","message":"messages: 缺少内容"}})")}},
           "messages: 缺少内容", false},
          {"401",
           Reply{401,
                 {R"({"type":"error","error":{"type":"authentication_error","message":"invalid x-api-key"}})"},
                 {{"Content-Type", json}}},
           "HTTP 401: invalid x-api-key", false}}},
        {"google",
         true,
         sseType,
         FakeLlmServer::sse({R"({"candidates":[{"content":{"role":"model","parts":[{"text":"半句"}]}}]})"}),
         {{"error event",
           Reply{200, FakeLlmServer::sse(
                          {R"({"error":{"code":503,"message":"The model is overloaded.","status":"UNAVAILABLE"}})"})},
           "The model is overloaded.", true},
          {"400 key",
           Reply{
               400,
               {R"([{"error":{"code":400,"message":"API key not valid. Please pass a valid API key.","status":"INVALID_ARGUMENT"}}])"},
               {{"Content-Type", json}}},
           "HTTP 400: API key not valid. Please pass a valid API key.", false}}},
        {"ollama",
         true,
         ndjson,
         {R"({"message":{"role":"assistant","content":"半句"},"done":false})"
          "\n"},
         {{"error line",
           Reply{200,
                 {R"({"error":"model requires more system memory (16 GiB) than is available"})"
                  "\n"}},
           "model requires more system memory", false},
          {"busy line",
           Reply{200,
                 {R"({"error":"server busy, rate limit exceeded"})"
                  "\n"}},
           "server busy", true},
          {"404",
           Reply{404, {R"({"error":"model \"qwen9\" not found, try pulling it first"})"}, {{"Content-Type", json}}},
           "HTTP 404: model \"qwen9\" not found", false}}},
    };
    ConsoleCapture quiet;
    for (const auto &kind : kinds) {
        std::vector<Case> cases = kind.cases;
        // The stall case is built from the row's partial text: the server sends it and then goes
        // quiet with the connection still open. Nothing but the client's own idle limit can end
        // such a call.
        Reply stalled{200, kind.partial};
        stalled.stallAfter = true;
        cases.push_back({"stall", stalled, "秒内未收到任何数据", true, HttpClientError::Kind::receiveTimeout});
        for (Case &tc : cases) {
            SCOPED_TRACE(std::string(kind.provider) + ": " + tc.name);
            // A Chinese character takes three bytes in UTF-8, so pieces of seven bytes regularly
            // split one. Text decoded piece by piece would be damaged; the bytes have to be
            // collected up to the end of a line or event first.
            tc.reply.pieceBytes = 7;
            // Only the stalled reply may go quiet: the others keep a long limit, however loaded the machine.
            const bool stalls = tc.kind == HttpClientError::Kind::receiveTimeout;
            // Streamed rows leave the headers empty and get the provider's stream type here. The
            // HTTP error rows bring their own JSON type and keep it.
            if (tc.reply.headers.isEmpty())
                tc.reply.headers = {{"Content-Type", kind.contentType}};
            FakeLlmServer server([&](const auto &) { return tc.reply; });
            const QString base = kind.root ? server.baseUrl().chopped(3) : server.baseUrl();
            // In the stall case the idle limit of 300 ms runs out long before the request limit of
            // 10 seconds, so it is the idle limit that has to report the failure.
            const ProviderConfig config = ProviderConfig::fromMap(
                base::Json{{"provider", kind.provider},
                           {"model", "m"},
                           {"apiKey", base::toStd(kKey)},
                           {"baseUrl", base::toStd(base)},
                           {"streamEnabled", true},
                           {"streamIdleTimeoutMs", stalls ? 300 : 10000},
                           {"requestTimeoutMs", 10000}});
            auto client = createLlmClient(config, &_network);
            try {
                wait(client->streamChat({LlmMessage::user("hi")}, {}, {}, AbortHandle()));
                ADD_FAILURE() << "no error";
            } catch (const HttpClientError &e) {
                const auto error = std::make_exception_ptr(e);
                // The kind separates a provider that answered with an error from one that stopped
                // answering.
                EXPECT_EQ(e.kind(), tc.kind) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(tc.text))) << e.message().toStdString();
                EXPECT_FALSE(RetryUtil::errorText(error).contains(kKey));
                EXPECT_EQ(RetryUtil::isRetryableError(error), tc.retryable) << e.message().toStdString();
                // Most of these streams also lack their final event. The provider's own error has
                // to win over that, or its message would be lost behind a general one.
                EXPECT_FALSE(RetryUtil::isStreamCompletionError(error));
            } catch (const std::exception &e) {
                // An exception of any other standard type fails this case with its text, and the
                // loop goes on to the next one.
                ADD_FAILURE() << "untyped: " << e.what();
            }
            EXPECT_EQ(server.requests.size(), 1);
        }
    }
}

// The server's Retry-After holds over the back-off (seconds or an HTTP date),
// never past the policy's longest wait.
TEST_F(OpenAiChatClientTest, RetryWaitsWhatTheServerAsksWithinThePolicy)
{
    const QDateTime now = QDateTime::fromString("2026-03-01T10:00:00Z", Qt::ISODate);
    // A Retry-After date can be turned into a wait only against the current time. With the clock
    // held at 10:00:00, the date 10:00:09 gives exactly 9000 ms on every run.
    RetryUtil::setClockForTesting([now] { return now; });
    // The back-off for a first retry is 2000 ms and the policy's longest wait is 16000 ms. "7"
    // exceeds the back-off and is used, "1" is below it and the back-off holds, and "60" is cut to
    // the maximum. "soon" cannot be read and counts as absent.
    const struct
    {
        QByteArray retryAfter;
        int waited;
    } cases[] = {{"7", 7000},    {"1", 2000}, {"60", 16000}, {"Sun, 01 Mar 2026 10:00:09 GMT", 9000},
                 {"soon", 2000}, {"", 2000}};
    ConsoleCapture quiet;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.retryAfter.toStdString());
        int served = 0;
        FakeLlmServer server([&](const auto &) {
            // Just the first request is refused, so each case produces exactly one wait.
            if (served++ == 0) {
                QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", "application/json"}};
                // An empty value stands for a reply without the header, not for a header without a
                // value.
                if (!c.retryAfter.isEmpty())
                    headers.append({"Retry-After", c.retryAfter});
                return Reply{429, {R"({"error":{"message":"Rate limit reached","type":"rate_limit_error"}})"}, headers};
            }
            return Reply{200, FakeLlmServer::sse({chunk(R"({"content":"ok"})", "stop"), "[DONE]"})};
        });
        auto c2 = client(server.baseUrl());
        QList<int> waits;
        auto sleep = [&](int ms) -> QCoro::Task<void> {
            waits.append(ms);
            co_return;
        };
        QList<int> told;
        auto onRetry = [&](int, std::exception_ptr, int delayMs) -> QCoro::Task<void> {
            told.append(delayMs);
            co_return;
        };
        auto op = [&]() { return c2.streamChat({LlmMessage::user("hi")}, {}, {}, AbortHandle()); };
        EXPECT_EQ(wait(RetryUtil::executeWithRetry<LlmResponse>(op, RetryConfig::defaults(), {}, onRetry, sleep)).text,
                  "ok");
        EXPECT_EQ(waits, QList<int>{c.waited});
        // The callback has to get the final delay, after the server's wish and the maximum are
        // applied, and not the plain back-off.
        EXPECT_EQ(told, waits); // the retry event says how long it waits
    }
    // An empty function brings back the normal clock for the tests that follow.
    RetryUtil::setClockForTesting({});
}

} // namespace
} // namespace agent::test

namespace agent::test {
namespace {

// One provider for the parameterized test: its name, the answer the fake gives and the path the
// request has to go to.
struct OneShotCase
{
    const char *provider;
    const char *answer; // the whole JSON answer of that kind
    const char *target;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OneShotCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const OneShotCase &c, std::ostream *os)
{
    *os << c.provider;
}

// A separate suite, because the parameter comes from TestWithParam. It has no network member, so
// the test creates its own.
class OneShotQuestionTest : public ::testing::TestWithParam<OneShotCase>
{
};

// The adapter's one-shot question (a skill's model call) is one request
// answered whole: no stream asked for, no tools offered.
TEST_P(OneShotQuestionTest, GoesOutUnstreamedAndReadsTheWholeAnswer)
{
    const OneShotCase &c = GetParam();
    FakeLlmServer server([&](const auto &) {
        return Reply{200, {QByteArray(c.answer)}, {{"Content-Type", "application/json"}}};
    });
    const QByteArray provider(c.provider);
    // The OpenAI and DeepSeek clients expect a base URL that includes "/v1"; the others add their
    // own path to the server root.
    const QString base = provider == "openai" || provider == "deepseek" ? server.baseUrl()
                                                                        : server.baseUrl().chopped(3);
    // Declared before the adapter, which gets a pointer to it: locals are destroyed in reverse
    // order, so the network goes last.
    QNetworkAccessManager network;
    LlmChatAdapter adapter;
    // The adapter's retries would wait through this. Returning at once keeps a failing case short,
    // and the request count below shows whether a retry took place.
    adapter.setSleeper([](int) -> QCoro::Task<void> { co_return; });
    adapter.updateProvider(
        base::Json{{"provider", c.provider}, {"model", "m"}, {"apiKey", "sk-test"}, {"baseUrl", base.toStdString()}},
        &network);
    EXPECT_EQ(wait(adapter.invokeOnce(QStringLiteral("总结: 今天下雨"))), QStringLiteral("一句话"));
    ASSERT_EQ(server.requests.size(), 1);
    const auto &request = server.requests[0];
    EXPECT_EQ(request.target, QByteArray(c.target));
    EXPECT_NE(request.headers.value("accept"), "text/event-stream");
    const base::Json body = base::parseJson(request.body);
    // An absent field and an explicit false both pass, since the providers differ in how they ask
    // for a whole answer. Google does it by the path: generateContent here, streamGenerateContent
    // when streaming.
    EXPECT_FALSE(body.value("stream", false));
    EXPECT_FALSE(body.contains("stream_options"));
    EXPECT_FALSE(body.contains("tools"));
    // Each format nests the question differently, so the whole body is searched. This relies on
    // the text being sent as UTF-8 and not as escape sequences.
    EXPECT_TRUE(QString::fromUtf8(request.body).contains(QStringLiteral("总结: 今天下雨")));
}

// The last argument names each case after its provider, so a failure shows up as, for example,
// ".../ollama" and not as a number. The names have to be unique and may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OneShotQuestionTest,
    ::testing::Values(
        OneShotCase{
            "openai",
            R"({"choices":[{"index":0,"message":{"role":"assistant","content":"一句话"},"finish_reason":"stop"}]})",
            "/v1/chat/completions"},
        OneShotCase{
            "deepseek",
            R"({"choices":[{"index":0,"message":{"role":"assistant","content":"一句话"},"finish_reason":"stop"}]})",
            "/v1/chat/completions"},
        OneShotCase{
            "ollama",
            R"({"model":"m","message":{"role":"assistant","content":"一句话"},"done":true,"done_reason":"stop"})",
            "/api/chat"},
        OneShotCase{
            "anthropic",
            R"({"type":"message","role":"assistant","content":[{"type":"text","text":"一句话"}],"stop_reason":"end_turn","usage":{"input_tokens":3,"output_tokens":2}})",
            "/v1/messages"},
        OneShotCase{
            "google",
            R"({"candidates":[{"content":{"role":"model","parts":[{"text":"一句话"}]},"finishReason":"STOP"}]})",
            "/v1beta/models/m:generateContent"}),
    [](const auto &info) { return std::string(info.param.provider); });

} // namespace
} // namespace agent::test
