#include "app/tests/service/mcp/mcp_test_fixture.h"

#include "app/service/mcp/mcp_manager.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/space/space_config_service_impl.h"
#include "base/signal_within.h"
#include "base/testing/wait.h"

#include <qcoro/qcoronetworkreply.h>

#include <QFile>
#include <QProcess>

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTcpServer>

namespace tavrio::test {

using base::test::wait;

int freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QString sourceDir()
{
    return qEnvironmentVariable("TAVRIO_SOURCE_DIR");
}

QString nodeProgram()
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty() || !QFileInfo::exists(sourceDir() + QStringLiteral("/node_modules/@modelcontextprotocol/sdk")))
        return {};
    return node;
}

HttpAnswer httpRequest(const QByteArray &verb, const QString &url, const QByteArray &body,
                       const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(10000);
    for (const auto &h : headers)
        request.setRawHeader(h.first, h.second);
    std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, verb, body));
    wait([](QNetworkReply *r) -> QCoro::Task<void> { co_await r; }(reply.get()));
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
            reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
}

base::Json runSdkClient(const QString &node, const QString &url, const base::Json &plan, const QString &planFile,
                        const QString &key)
{
    using namespace std::chrono_literals;
    QFile file(planFile);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::fromStdString(plan.dump()));
    file.close();
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList args{sourceDir() + QStringLiteral("/app/tests/service/mcp/sdk_client.mjs"), url, planFile};
    if (!key.isEmpty())
        args << key;
    process.start(node, args);
    const bool finished = process.state() == QProcess::NotRunning
                          || wait(base::signalWithin(&process, &QProcess::finished, 60s), 70s);
    EXPECT_TRUE(finished);
    const QByteArray out = process.readAllStandardOutput();
    const base::Json report = base::Json::parse(out.toStdString(), nullptr, false);
    EXPECT_FALSE(report.is_discarded()) << out.toStdString() << process.readAllStandardError().toStdString();
    return report.is_discarded() ? base::Json::object() : report;
}

void McpToolTest::SetUp()
{
    ContentTest::SetUp();
    GlobalRouteHistoryService::resetForTesting();
    wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
    server = std::make_unique<McpServer>(QStringLiteral("tavrio"), QStringLiteral("1.0.0"));
    registerNoteTools(*server);
    registerDocumentTools(*server);
    registerTaskTools(*server);
    registerScreenshotTools(*server);
    server->markConnected();
}

void McpToolTest::TearDown()
{
    server.reset();
    // open_note and the current-task tests leave pages in the history.
    GlobalRouteHistoryService::resetForTesting();
    ContentTest::TearDown();
}

base::Json McpToolTest::call(const QString &tool, const base::Json &arguments)
{
    const base::Json request{{"jsonrpc", "2.0"},
                             {"id", 7},
                             {"method", "tools/call"},
                             {"params", {{"name", base::toStd(tool)}, {"arguments", arguments}}}};
    const auto answer = wait(server->handleMessage(request));
    if (!answer)
        return nullptr;
    return answer->contains("result") ? answer->at("result") : answer->at("error");
}

QString McpToolTest::callText(const QString &tool, const base::Json &arguments, bool *isError)
{
    const base::Json result = call(tool, arguments);
    if (isError)
        *isError = result.value("isError", false);
    if (!result.contains("content"))
        return base::fromStd(result.value("message", std::string()));
    const auto &content = result.at("content");
    EXPECT_EQ(content.size(), 1u) << tool.toStdString();
    return base::fromStd(content.at(0).value("text", std::string()));
}

} // namespace tavrio::test
