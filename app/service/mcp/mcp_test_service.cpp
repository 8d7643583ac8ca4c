/*
 * Tries out an MCP server configuration once and packs the outcome into a McpTestResult. The entry
 * points pick a transport and hand it to runTest, which connects, reads the server's identity,
 * lists its tools and closes. Connecting and listing each run through within, which starts the
 * step as a detached coroutine and waits for its Attempt under a time limit from limits(). A
 * failed or late connect fails the test, while a failed or late listing only leaves the tool list
 * empty. The limits are process-wide state that tests can shorten and reset.
 */
#include "app/service/mcp/mcp_test_service.h"

#include "agent/src/jsonrpc/json_rpc_message.h"
#include "agent/src/skill/mcp/mcp_protocol_client.h"
#include "agent/src/skill/mcp/stdio_mcp_transport.h"
#include "agent/src/skill/mcp/streamable_http_mcp_transport.h"

#include "base/reset_registry.h"
#include "base/signal_within.h"

#include <QElapsedTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace tavrio {

namespace {

using namespace std::chrono_literals;

struct Limits
{
    std::chrono::milliseconds connect = 15s;
    std::chrono::milliseconds list = 10s;
};

// Holds the one copy of the limits. The first call also registers resetForTesting, so a process
// that never asks for the limits registers nothing.
Limits &limits()
{
    static Limits value;
    [[maybe_unused]] static const bool registered = base::registerReset(&McpTestService::resetForTesting);
    return value;
}

QString nullable(const std::optional<QString> &text)
{
    return text.value_or(QStringLiteral("null"));
}

// Puts a prefix on the text that formatError takes off again: code -32601 with message "x" gives
// "McpError: McpError -32601: x" and ends up as "McpError -32601: x".
QString errorText(const std::exception &e)
{
    if (const auto *rpc = dynamic_cast<const agent::jsonrpc::JsonRpcError *>(&e))
        return QStringLiteral("McpError: McpError %1: %2").arg(rpc->code()).arg(rpc->message());
    return QStringLiteral("Exception: ") + QString::fromUtf8(e.what());
}

// Settles once a background step has ended, so the test can stop waiting
// for it at its own time limit.
class Attempt final : public QObject
{
    Q_OBJECT
public:
    // Set before done is emitted; the waiter tells an ended step from a time-out by this flag, not
    // by the signal.
    bool finished = false;
    std::exception_ptr error;
    base::Json value;
signals:
    void done();
};

// Runs `step` in the background and waits at most `limit`; false on time-out.
// The step holds the client and transport itself, so a step that never ends
// (a server that never answers) touches nothing the test has freed.
QCoro::Task<bool> within(std::chrono::milliseconds limit, std::shared_ptr<Attempt> attempt,
                         std::function<QCoro::Task<base::Json>()> step)
{
    // The lambda captures nothing and takes both values as parameters, because parameters are
    // copied into the coroutine frame while captures would die with the temporary lambda. The task
    // is not awaited, so an exception has to travel through the Attempt.
    [](std::shared_ptr<Attempt> a, std::function<QCoro::Task<base::Json>()> run) -> QCoro::Task<void> {
        try {
            a->value = co_await run();
        } catch (...) {
            a->error = std::current_exception();
        }
        a->finished = true;
        emit a->done();
    }(attempt, std::move(step));
    // QCoro starts a coroutine at once, so a step that never suspends has already emitted done
    // here; waiting for the signal then would last the full limit.
    if (!attempt->finished)
        co_await base::signalWithin(attempt.get(), &Attempt::done, limit);
    if (!attempt->finished)
        co_return false;
    if (attempt->error)
        std::rethrow_exception(attempt->error);
    co_return true;
}

// One test over a transport the caller built; `timeoutText` names what to check.
QCoro::Task<McpTestResult> runTest(std::shared_ptr<agent::McpTransport> transport, bool reportsProtocol,
                                   QString timeoutText)
{
    QElapsedTimer clock;
    clock.start();
    McpTestResult result;
    auto client = std::make_shared<agent::McpProtocolClient>(QString::fromLatin1(McpTestService::kClientName),
                                                             QString::fromLatin1(McpTestService::kClientVersion));
    // The time limits are ours; the client's own limits stay out of the way.
    client->setTimeouts({limits().connect + std::chrono::seconds(5), limits().list + std::chrono::seconds(5)});
    // co_await is not allowed inside a catch handler, so this flag carries the outcome out and the
    // closing happens after the try block.
    bool built = false;
    bool timedOut = false;
    try {
        const bool connected = co_await within(limits().connect, std::make_shared<Attempt>(),
                                               [client, transport]() -> QCoro::Task<base::Json> {
                                                   co_await client->connect(transport.get());
                                                   co_return base::Json();
                                               });
        if (!connected) {
            // Marks the text thrown below as final: the handler then uses it as it is, without
            // errorText's prefix.
            timedOut = true;
            // A server that wrote something else than MCP was found: its command is right.
            if (const QString unreadable = transport->unreadableOutput(); !unreadable.isEmpty())
                throw std::runtime_error(
                    agent::McpProtocolClient::noAnswerText(QStringLiteral("initialize"), limits().connect, unreadable)
                        .toStdString());
            throw std::runtime_error(QString(QStringLiteral("TimeoutException: ") + timeoutText).toStdString());
        }
        const base::Json info = client->serverInfo();
        result.serverName = base::stringMember(info, "name");
        result.serverVersion = base::stringMember(info, "version");
        if (reportsProtocol)
            result.protocolVersion = client->protocolVersion();
        // A server that doesn't announce tools is not asked for them and still passes, with an
        // empty list.
        if (client->serverCapabilities().contains("tools")) {
            auto attempt = std::make_shared<Attempt>();
            try {
                const bool listed = co_await within(limits().list, attempt, [client]() -> QCoro::Task<base::Json> {
                    co_return co_await client->listTools();
                });
                // A time-out loops over an empty array, so the test still succeeds.
                for (const auto &tool :
                     listed ? attempt->value.value("tools", base::Json::array()) : base::Json::array()) {
                    agent::McpToolDefinition definition;
                    definition.name = base::stringMember(tool, "name").value_or(QString());
                    definition.description = base::stringMember(tool, "description").value_or(QString());
                    definition.inputSchema = tool.value("inputSchema", base::Json::object());
                    result.tools.append(definition);
                }
            } catch (const std::exception &) {
                // Listing is best effort: the connection itself worked.
                result.tools.clear();
            }
        }
        result.success = true;
        result.elapsedMs = clock.elapsed();
        built = true;
    } catch (const std::exception &e) {
        const QString text = timedOut ? QString::fromUtf8(e.what()) : errorText(e);
        // Starts from a blank result so that no server name or tools read before the failure
        // remain beside the error.
        result = McpTestResult{};
        result.error = McpTestService::formatError(text);
        result.elapsedMs = clock.elapsed();
    }
    if (built) {
        // A failure to close reaches the caller.
        co_await client->close();
    } else {
        // The failure is already in the result; an error while closing must not replace it.
        try {
            co_await transport->close();
        } catch (...) {
        }
    }
    co_return result;
}

} // namespace

QString McpTestResult::toString() const
{
    // For a stdio server "demo" without a version and with two tools this reads "server: demo
    // null, protocol: null, tools: 2".
    if (success)
        return QStringLiteral("McpTestResult(success: true, server: %1 %2, protocol: %3, tools: %4, elapsed: %5ms)")
            .arg(nullable(serverName), nullable(serverVersion), nullable(protocolVersion))
            .arg(tools.size())
            .arg(elapsedMs);
    return QStringLiteral("McpTestResult(success: false, error: %1, elapsed: %2ms)")
        .arg(nullable(error))
        .arg(elapsedMs);
}

QString McpTestService::formatError(const QString &text)
{
    // Takes off at most one prefix, 11 or 10 characters long. "TimeoutException: ..." stays whole
    // because the match is at the start of the text.
    if (text.startsWith(QLatin1String("Exception: ")))
        return text.mid(11);
    if (text.startsWith(QLatin1String("McpError: ")))
        return text.mid(10);
    return text;
}

QCoro::Task<McpTestResult> McpTestService::testFromConfig(std::optional<QString> transportType,
                                                          std::optional<QString> command,
                                                          std::optional<QStringList> args,
                                                          std::optional<QMap<QString, QString>> env,
                                                          std::optional<QString> url,
                                                          std::optional<QMap<QString, QString>> headers)
{
    const QString type = transportType.value_or(QString());
    if (type == QLatin1String("sse"))
        co_return co_await testSse(headers, url.value_or(QString()));
    if (type == QLatin1String("http"))
        co_return co_await testHttp(headers, url.value_or(QString()));
    // A missing or unknown type ends up here, and an absent command becomes an empty one.
    co_return co_await testStdio(command.value_or(QString()), args, env);
}

QCoro::Task<McpTestResult> McpTestService::testStdio(QString command, std::optional<QStringList> args,
                                                     std::optional<QMap<QString, QString>> env)
{
    // An absent env is passed on as absent, not as an empty map, while absent args become an empty
    // list.
    auto transport = std::make_shared<agent::StdioMcpTransport>(command, args.value_or(QStringList()), env);
    // The 15 seconds in the text are written out, not taken from limits(), so a new default has to
    // be changed here and in testHttp too.
    co_return co_await runTest(std::move(transport), false, QStringLiteral("连接超时（15秒），请检查命令是否正确"));
}

QCoro::Task<McpTestResult> McpTestService::testHttp(std::optional<QMap<QString, QString>> headers, QString url)
{
    auto transport = std::make_shared<agent::StreamableHttpMcpTransport>(QUrl(url),
                                                                         headers.value_or(QMap<QString, QString>()));
    co_return co_await runTest(std::move(transport), true, QStringLiteral("连接超时（15秒），请检查 URL 是否正确"));
}

QCoro::Task<McpTestResult> McpTestService::testSse(std::optional<QMap<QString, QString>> headers, QString url)
{
    // Uses the streamable HTTP transport as well, so "sse" and "http" run the same test.
    co_return co_await testHttp(std::move(headers), std::move(url));
}

void McpTestService::setTimeoutsForTesting(std::chrono::milliseconds connect, std::chrono::milliseconds list)
{
    limits() = {connect, list};
}

void McpTestService::resetForTesting()
{
    limits() = {};
}

} // namespace tavrio

#include "mcp_test_service.moc"
