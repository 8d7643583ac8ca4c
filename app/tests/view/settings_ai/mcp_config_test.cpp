#include "app/tests/view/settings_ai/ai_settings_fixture.h"

#include "app/service/ai/ai_config_service.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/mcp/mcp_manager.h"
#include "app/view/desktop/settings/ai/ai_settings_controller.h"
#include "app/view/desktop/settings/ai/ai_settings_texts.h"
#include "app/view/desktop/settings/ai/ai_settings_view.h"
#include "app/view/desktop/settings/ai/dialogs/mcp_config_dialog.h"
#include "app/view/desktop/settings/ai/mcp_config/mcp_config_controller.h"
#include "app/view/desktop/settings/ai/mcp_config/mcp_config_view.h"
#include "app/view/desktop/settings/ai/widgets/ai_action_button.h"
#include "app/view/desktop/settings/ai/widgets/ai_form_field.h"
#include "app/view/desktop/settings/ai/widgets/ai_result_box.h"
#include "app/view/desktop/settings/blocks/settings_tabs.h"
#include "app/view/desktop/settings/blocks/settings_text_pair.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/testing/wait.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tavrio;
using namespace tavrio::test;
using base::test::wait;
namespace texts = tavrio::ai_settings_texts;

namespace {

const QString kGoldenWithoutKey = QStringLiteral("mcpServers: {\n"
                                                 "  \"tavrio\": {\n"
                                                 "    \"type\": \"http\",\n"
                                                 "    \"url\": \"http://127.0.0.1:9000/mcp\",\n"
                                                 "  }\n"
                                                 "}");
const QString kGoldenWithKey = QStringLiteral("mcpServers: {\n"
                                              "  \"tavrio\": {\n"
                                              "    \"type\": \"http\",\n"
                                              "    \"url\": \"http://localhost:9898/mcp\",\n"
                                              "    \"headers\": {\n"
                                              "      \"Authorization\": \"Bearer k3y\"\n"
                                              "    }\n"
                                              "  }\n"
                                              "}");

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The HTTP status curl gets for an MCP initialize, or 0 when nothing answers.
int curlInitialize(int port, const QString &key = {})
{
    QStringList args{
        QStringLiteral("-s"),
        QStringLiteral("-o"),
        QStringLiteral("/dev/null"),
        QStringLiteral("-w"),
        QStringLiteral("%{http_code}"),
        QStringLiteral("--max-time"),
        QStringLiteral("5"),
        QStringLiteral("-H"),
        QStringLiteral("Content-Type: application/json"),
        QStringLiteral("-H"),
        QStringLiteral("Accept: application/json, text/event-stream"),
        QStringLiteral("-X"),
        QStringLiteral("POST"),
        QStringLiteral("--data"),
        QStringLiteral(
            R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"curl","version":"1"}}})")};
    if (!key.isEmpty())
        args << QStringLiteral("-H") << QStringLiteral("Authorization: Bearer ") + key;
    args << QStringLiteral("http://127.0.0.1:%1/mcp").arg(port);
    QProcess curl;
    curl.start(QStringLiteral("curl"), args);
    // curl runs beside the event loop that serves it.
    QElapsedTimer clock;
    clock.start();
    while (curl.state() != QProcess::NotRunning && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (curl.state() != QProcess::NotRunning) {
        curl.kill();
        curl.waitForFinished(1000);
        return -1;
    }
    return curl.readAllStandardOutput().trimmed().toInt();
}

struct McpRun
{
    bool done = false;
    std::optional<MCPConfig> result;
};

QCoro::Task<void> runMcpDialog(std::shared_ptr<McpRun> run, QWidget *context, std::optional<MCPConfig> config)
{
    run->result = co_await MCPConfigDialog::show(context, std::move(config));
    run->done = true;
}

class MCPConfigTest : public AISettingsTest
{
protected:
    void SetUp() override
    {
        AISettingsTest::SetUp();
        owner = new QObject(&window);
        pane = new AISettingsController(owner);
        new QVBoxLayout(&window);
    }
    void TearDown() override
    {
        delete view;
        AISettingsTest::TearDown();
    }
    MCPConfigView *showTab()
    {
        delete view;
        view = new AISettingsView(pane, &window);
        window.layout()->addWidget(view);
        view->show();
        view->tabs()->setCurrentIndex(AISettingsController::kMcpTab);
        settle(30);
        return view->mcpView();
    }
    MCPConfigDialog *openDialog(std::optional<MCPConfig> config = std::nullopt)
    {
        run = std::make_shared<McpRun>();
        runMcpDialog(run, &window, std::move(config));
        DesktopDialogHost *host = waitForHost();
        return host ? host->findChild<MCPConfigDialog *>() : nullptr;
    }
    std::optional<MCPConfig> storedConfig() { return wait(AIConfigService::instance().getMcpConfig()); }
    static QString pill(MCPConfigView *tab) { return tab->statusLabel()->text(); }

    QObject *owner = nullptr;
    AISettingsController *pane = nullptr;
    QPointer<AISettingsView> view;
    std::shared_ptr<McpRun> run;
};

} // namespace

TEST_F(MCPConfigTest, TheClientExampleIsGoldenWithAndWithoutAKey)
{
    MCPConfigDialogController blank(MCPConfig{QStringLiteral(" 127.0.0.1 "), 9000, std::nullopt});
    EXPECT_EQ(blank.getConfigJson(), kGoldenWithoutKey);
    MCPConfigDialogController keyed(MCPConfig{});
    keyed.setKeyText(QStringLiteral(" k3y "));
    EXPECT_EQ(keyed.getConfigJson(), kGoldenWithKey);
    // Shown masked until made visible; the copy always holds the key.
    EXPECT_EQ(keyed.shownConfigJson(), QString(kGoldenWithKey).replace(QStringLiteral("k3y"), texts::kMcpMaskedKey));
    keyed.toggleKeyVisibility();
    EXPECT_EQ(keyed.shownConfigJson(), kGoldenWithKey);
    // Letters in the port read as the default port, an empty host as the default host.
    keyed.setHostText(QStringLiteral("  "));
    keyed.setPortText(QStringLiteral("abc"));
    EXPECT_EQ(keyed.buildConfig().host, QStringLiteral("localhost"));
    EXPECT_EQ(keyed.buildConfig().port, 9898);
}

TEST_F(MCPConfigTest, TenThousandKeysUseTheWholeAlphabetAndNothingElse)
{
    const QString alphabet = QString::fromLatin1(MCPConfigDialogController::kKeyAlphabet);
    ASSERT_EQ(alphabet.size(), 62);
    QSet<QChar> seen;
    QSet<QString> keys;
    for (int i = 0; i < 10000; ++i) {
        const QString key = MCPConfigDialogController::randomKey();
        ASSERT_EQ(key.size(), 32);
        for (QChar ch : key) {
            ASSERT_TRUE(alphabet.contains(ch)) << key.toStdString();
            seen.insert(ch);
        }
        keys.insert(key);
    }
    EXPECT_EQ(seen.size(), 62);
    EXPECT_EQ(keys.size(), 10000);

    // Bytes of 248 and above are drawn again, never folded onto the alphabet:
    // 255 and 248 are skipped, 247 is 247 % 62 = 61, the last character, 62 the first.
    QList<quint32> script{255, 248, 247, 0, 61, 62, 25, 26};
    int next = 0;
    const QString scripted = MCPConfigDialogController::randomKey(
        [&] { return next < script.size() ? script[next++] : quint32(1); });
    EXPECT_EQ(scripted, QStringLiteral("9A9AZa") + QString(26, u'B'));
}

TEST_F(MCPConfigTest, TheDialogChecksItsFieldsAndReturnsTheTrimmedConfiguration)
{
    struct Row
    {
        const char *name;
        QString host, port, key;
        QString message; // empty: the dialog closes with a configuration
        MCPConfig expected;
    };
    const Row rows[] = {
        {"trimmed host, port 9000, no key",
         QStringLiteral("  127.0.0.1 "),
         QStringLiteral("9000"),
         QString(),
         {},
         {QStringLiteral("127.0.0.1"), 9000, std::nullopt}},
        {"a port of letters is the default",
         QStringLiteral("localhost"),
         QStringLiteral("abc"),
         QString(),
         {},
         {QStringLiteral("localhost"), 9898, std::nullopt}},
        {"port 0", QStringLiteral("localhost"), QStringLiteral("0"), QString(), texts::kValidationFailed, {}},
        {"a negative port", QStringLiteral("localhost"), QStringLiteral("-5"), QString(), texts::kValidationFailed, {}},
        {"a LAN host without a key",
         QStringLiteral("0.0.0.0"),
         QStringLiteral("9000"),
         QString(),
         texts::kMcpKeyRequired,
         {}},
        {"a LAN host with a key",
         QStringLiteral("0.0.0.0"),
         QStringLiteral("9000"),
         QStringLiteral(" lan-key "),
         {},
         {QStringLiteral("0.0.0.0"), 9000, QStringLiteral("lan-key")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MCPConfigDialog *d = openDialog();
        ASSERT_TRUE(d);
        type(d, texts::kMcpHost, row.host);
        type(d, texts::kMcpPort, row.port);
        type(d, texts::kMcpKeyLabel, row.key);
        click(d, texts::kSave);
        if (row.message.isEmpty()) {
            ASSERT_TRUE(waitFor([&] { return run->done; }, 3000));
            ASSERT_TRUE(run->result);
            EXPECT_EQ(*run->result, row.expected);
        } else {
            settle(30);
            EXPECT_TRUE(d->resultBox()->isVisible());
            EXPECT_EQ(d->resultBox()->message(), row.message);
            EXPECT_FALSE(run->done) << "the dialog stays open";
            openHost()->dismiss();
            waitFor([&] { return run->done; });
        }
    }
    EXPECT_EQ(storedConfig(), std::nullopt) << "the dialog itself stores nothing";
}

TEST_F(MCPConfigTest, AGeneratedKeyShowsMaskedInTheExampleAndIsCopiedInClear)
{
    MCPConfigDialog *d = openDialog(MCPConfig{QStringLiteral("0.0.0.0"), 9000, std::nullopt});
    ASSERT_TRUE(d);
    click(d, texts::kSave);
    settle(20);
    ASSERT_EQ(d->resultBox()->message(), texts::kMcpKeyRequired);
    // The refusal offers the generator itself.
    ASSERT_TRUE(d->resultGenerateButton()->isVisible());
    click(d, texts::kMcpGenerateKey);
    const QString key = d->controller()->keyText();
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(d->keyField()->edit()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(d->exampleBlock()->text().contains(QStringLiteral("\"Bearer ") + texts::kMcpMaskedKey + u'"'));
    EXPECT_FALSE(d->exampleBlock()->text().contains(key));
    click(d, texts::kMcpCopy);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("Bearer ") + key));
    EXPECT_EQ(Toast::lastMessage(), texts::kMcpCopied);
    click(d, texts::kShowSecret);
    EXPECT_TRUE(d->exampleBlock()->text().contains(key));
    EXPECT_EQ(d->keyField()->edit()->echoMode(), QLineEdit::Normal);

    // Closing by the close button, "取消" or the barrier returns nothing.
    for (int way = 0; way < 3; ++way) {
        if (way > 0) {
            d = openDialog(MCPConfig{});
            ASSERT_TRUE(d);
        }
        click(d, texts::kMcpGenerateKey);
        DesktopDialogHost *host = openHost();
        if (way == 0)
            host->findChild<DesktopDialogFrame *>()->closeButton()->click();
        else if (way == 1)
            click(d, texts::kCancel);
        else
            QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(2, 2));
        ASSERT_TRUE(waitFor([&] { return run->done; }, 3000));
        EXPECT_EQ(run->result, std::nullopt);
    }
    expectNoSecret(key);
}

// The real server on a loopback port, checked from outside with curl.
TEST_F(MCPConfigTest, SaveStartAndStopAreCheckedFromOutside)
{
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty())
        GTEST_SKIP() << "curl is not installed";
    MCPConfigView *tab = showTab();
    ASSERT_TRUE(waitFor([&] { return !tab->controller()->isBusy(); }));
    EXPECT_EQ(tab->cardTexts()->description(), QStringLiteral("HTTP: localhost:9898"))
        << "nothing stored: the defaults";
    EXPECT_EQ(pill(tab), texts::kMcpStopped);
    EXPECT_EQ(tab->detailLines(), QStringList({QStringLiteral("主机: localhost"), QStringLiteral("端口: 9898")}));

    const int port = freePort();
    const QString key = QStringLiteral("mcp-outside-key-6");
    click(tab, texts::kMcpEdit);
    DesktopDialogHost *host = waitForHost();
    ASSERT_TRUE(host);
    auto *d = host->findChild<MCPConfigDialog *>();
    type(d, texts::kMcpHost, QStringLiteral("127.0.0.1"));
    type(d, texts::kMcpPort, QString::number(port));
    type(d, texts::kMcpKeyLabel, key);
    click(d, texts::kSave);
    ASSERT_TRUE(waitFor(
        [&] { return openHost() == nullptr && !tab->controller()->isBusy() && pill(tab) == texts::kMcpRunning; }));
    EXPECT_EQ(curlInitialize(port, key), 200);
    EXPECT_EQ(curlInitialize(port), 401);
    EXPECT_EQ(tab->cardTexts()->description(), QStringLiteral("HTTP: 127.0.0.1:%1").arg(port));
    EXPECT_TRUE(tab->detailLines().contains(QStringLiteral("密钥: ") + texts::kMcpMaskedKey));
    EXPECT_EQ(tab->serverButton()->text(), texts::kMcpStop);
    // Stored with the key protected.
    const QString raw =
        ConfigServiceImpl::instance().readConfig<QString>(QStringLiteral("mcp_config")).value_or(QString());
    EXPECT_FALSE(raw.contains(key)) << raw.toStdString();
    EXPECT_EQ(storedConfig()->key, key);

    click(tab, texts::kMcpStop);
    ASSERT_TRUE(waitFor([&] { return !tab->controller()->isBusy() && pill(tab) == texts::kMcpStopped; }));
    EXPECT_EQ(curlInitialize(port, key), 0) << "nothing listens";
    EXPECT_EQ(tab->serverButton()->text(), texts::kMcpStart);

    click(tab, texts::kMcpStart);
    ASSERT_TRUE(waitFor([&] { return !tab->controller()->isBusy() && pill(tab) == texts::kMcpRunning; }));
    EXPECT_EQ(curlInitialize(port, key), 200) << "started again with the stored settings";

    // A visit later the tab reads the stored settings and the running server afresh.
    tab = showTab();
    ASSERT_TRUE(waitFor([&] { return tab->controller()->config().has_value(); }));
    EXPECT_EQ(pill(tab), texts::kMcpRunning);
    expectNoSecret(key);
}

TEST_F(MCPConfigTest, ABindFailureIsToastedAndThePillSaysStopped)
{
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    const int port = squatter.serverPort();
    MCPConfigView *tab = showTab();
    ASSERT_TRUE(waitFor([&] { return !tab->controller()->isBusy(); }));
    wait(tab->controller()->saveMcpConfig(MCPConfig{QStringLiteral("127.0.0.1"), port, QStringLiteral("bind-key-7")}));
    EXPECT_TRUE(Toast::lastMessage().startsWith(texts::kMcpSaveFailed)) << Toast::lastMessage().toStdString();
    EXPECT_FALSE(Toast::lastMessage().contains(QStringLiteral("bind-key-7")));
    EXPECT_EQ(pill(tab), texts::kMcpStopped);
    EXPECT_FALSE(MCPManager::instance().isRunning());
    EXPECT_EQ(tab->cardTexts()->description(), QStringLiteral("HTTP: 127.0.0.1:%1").arg(port))
        << "the card shows the new values";

    // Starting with the same settings fails the same way.
    click(tab, texts::kMcpStart);
    ASSERT_TRUE(waitFor([&] { return !tab->controller()->isBusy(); }));
    EXPECT_TRUE(Toast::lastMessage().startsWith(texts::kMcpStartFailed)) << Toast::lastMessage().toStdString();
    EXPECT_EQ(pill(tab), texts::kMcpStopped);
    expectNoSecret(QStringLiteral("bind-key-7"));
}

// Peeks at how many receivers a signal has, which QObject keeps to itself.
struct McpReceiverCount : QObject
{
    static int of(const QObject *object, const char *signal)
    {
        return (object->*(&McpReceiverCount::receivers))(signal);
    }
};

TEST_F(MCPConfigTest, FiftyVisitsLeaveTheListenersAsTheyWere)
{
    const QByteArray signal = QByteArray::number(QSIGNAL_CODE) + "statusChanged(McpServerStatus)";
    const int before = McpReceiverCount::of(&MCPManager::instance(), signal.constData());
    for (int visit = 0; visit < 50; ++visit) {
        MCPConfigView *tab = showTab();
        EXPECT_EQ(McpReceiverCount::of(&MCPManager::instance(), signal.constData()), before + 1);
        EXPECT_EQ(tab->controller()->subscriptionCount(), 1);
        delete view;
        settle(2);
    }
    EXPECT_EQ(McpReceiverCount::of(&MCPManager::instance(), signal.constData()), before);
    EXPECT_EQ(pane->initCount(), 50);
    EXPECT_EQ(pane->disposeCount(), 50);
    EXPECT_EQ(pane->listenCount(), 0);
    // The pane controller outlived every visit with its owner.
    EXPECT_EQ(pane->parent(), owner);
}
