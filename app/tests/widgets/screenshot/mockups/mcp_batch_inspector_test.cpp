/*
 * Runs the batch screenshot tool end to end: a Node process talks to the in-app MCP server, and
 * the PNG files it leaves behind are measured. The fixture adds the screenshot provider to the
 * mock-up set-up, and the test starts the server on a free port. Expected names and sizes come
 * from the registry, so newly registered mock-ups are covered without a change here.
 */
#include "app/service/ai/mcp_config.h"
#include "app/service/mcp/mcp_manager.h"
#include "app/service/mcp/screenshot_provider.h"
#include "app/tests/widgets/screenshot/mockups/mockup_capture_fixture.h"
#include "app/widgets/debug/screenshot/screenshot_mcp_provider.h"
#include "base/signal_within.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>

namespace tavrio::test {
namespace {

using namespace std::chrono_literals;

// Goes into both the server's config and the client's bearer header; the two must agree.
const QString kKey = QStringLiteral("shots-key");

// Returns an empty string when the script is absent, which the test turns into a skip.
QString inspectorScript()
{
    const QString script = qEnvironmentVariable("TAVRIO_SOURCE_DIR")
                           + QStringLiteral("/node_modules/@modelcontextprotocol/inspector-cli/build/index.js");
    return QFileInfo::exists(script) ? script : QString();
}

int freePort()
{
    // Port 0 lets the system choose. The probe closes when it leaves scope, which frees the number
    // for the server to bind.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class McpBatchTest : public MockupCaptureTest
{
protected:
    void SetUp() override
    {
        MockupCaptureTest::SetUp();
        ScreenshotMcpProvider::install();
    }
    void TearDown() override
    {
        // The server stops before the provider and the window go, so no request can arrive while
        // they are being taken down.
        base::test::wait(MCPManager::instance().stopServer());
        ScreenshotProvider::setInstance(nullptr);
        MockupCaptureTest::TearDown();
    }
};

// The inspector's CLI mode calls the batch tool of the in-app server over
// loopback; every registered mock-up lands as a PNG at twice its size.
TEST_P(McpBatchTest, InspectorBatchCapturesEveryRegisteredMockup)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString script = inspectorScript();
    if (node.isEmpty() || script.isEmpty())
        GTEST_SKIP() << "node or the npm inspector CLI is missing (run npm ci)";
    MCPConfig config;
    config.host = QStringLiteral("127.0.0.1");
    config.port = freePort();
    config.key = kKey;
    base::test::wait(MCPManager::instance().restart(config));
    ASSERT_TRUE(MCPManager::instance().isRunning());

    const QStringList names = ScreenshotRegistry::availableComponents();
    ASSERT_GE(names.size(), 11);
    QProcess inspector;
    // The CLI looks for its own package.json relative to the working folder.
    inspector.setWorkingDirectory(QFileInfo(script).absolutePath());
    // The arguments go to the process without a shell, so the JSON array after "components=" needs
    // no escaping of its quotes.
    inspector.start(
        node, {script, QStringLiteral("http://127.0.0.1:%1/mcp").arg(config.port), QStringLiteral("--method"),
               QStringLiteral("tools/call"), QStringLiteral("--tool-name"), QStringLiteral("screenshot_batch"),
               QStringLiteral("--tool-arg"),
               QStringLiteral("components=")
                   + QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact)),
               QStringLiteral("--header"), QStringLiteral("Authorization: Bearer ") + kKey});
    // A process that has already ended emits no further finished signal, so waiting for one would
    // just run into the time limit.
    const bool finished = inspector.state() == QProcess::NotRunning
                          || base::test::wait(base::signalWithin(&inspector, &QProcess::finished, 150s), 160s);
    ASSERT_TRUE(finished);
    const QByteArray out = inspector.readAllStandardOutput();
    ASSERT_EQ(inspector.exitCode(), 0) << out.toStdString() << inspector.readAllStandardError().toStdString();

    // Output that is not JSON gives an empty object here: isError then reads as false, and the
    // empty text fails the summary check below.
    const QJsonObject result = QJsonDocument::fromJson(out).object();
    ASSERT_FALSE(result.value(QStringLiteral("isError")).toBool()) << out.toStdString();
    const QString text = result.value(QStringLiteral("content")).toArray().at(0).toObject().value("text").toString();
    // arg() replaces both %1 markers, so 25 names expect 25 components and 25 successes.
    EXPECT_TRUE(text.startsWith(QStringLiteral("批量截图完成: %1 个组件, %1 成功, 0 失败").arg(names.size())))
        << text.toStdString();

    const QString folder = ScreenshotProvider::screenshotsFolder();
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(text.contains(QStringLiteral("[OK] %1 -> %2/%1.png").arg(name, folder)));
        const QImage image(folder + u'/' + name + QStringLiteral(".png"));
        ASSERT_FALSE(image.isNull());
        const ScreenshotComponentBuilder *builder = ScreenshotRegistry::getBuilder(name);
        // The call names no ratio, so the factor 2 is the tool's own. "sign_redesign", 480 × 820,
        // must come out as 960 × 1600.
        EXPECT_EQ(image.size(), QSize(int(std::min(builder->width, double(kWindowWidth)) * 2),
                                      int(std::min(builder->height, double(kWindowHeight)) * 2)));
    }
}

INSTANTIATE_TEST_SUITE_P(Light, McpBatchTest, ::testing::Values(false));

} // namespace
} // namespace tavrio::test
