#pragma once

#include "app/service/mcp/mcp_server.h"
#include "app/tests/service/content/content_test_fixture.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

namespace tavrio::test {

// A port nobody listens on right now.
int freeLoopbackPort();

// The node program, or empty when node or the npm packages are missing.
QString nodeProgram();
QString sourceDir();

// One HTTP exchange with a server on loopback.
struct HttpAnswer
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;
};
HttpAnswer httpRequest(const QByteArray &verb, const QString &url, const QByteArray &body,
                       const QList<QPair<QByteArray, QByteArray>> &headers);

// Runs the npm SDK client (sdk_client.mjs) against `url` with a plan of calls
// written to `planFile`; its JSON report.
base::Json runSdkClient(const QString &node, const QString &url, const base::Json &plan, const QString &planFile,
                        const QString &key = QString());

// Content space "sp" made current, with a server object that has every tool
// group registered; calls go through the server's JSON-RPC handling.
class McpToolTest : public ContentTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The tool result of tools/call, or the JSON-RPC error object.
    base::Json call(const QString &tool, const base::Json &arguments);
    // The result's one text item.
    QString callText(const QString &tool, const base::Json &arguments, bool *isError = nullptr);

    std::unique_ptr<McpServer> server;
};

} // namespace tavrio::test
