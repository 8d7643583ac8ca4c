#include "app/tests/view/settings_ai/ai_settings_fixture.h"

#include "app/service/ai/ai_config_service.h"
#include "app/service/ai/ai_platform_presets.h"
#include "app/service/mcp/mcp_manager.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/settings/ai/ai_config/ai_config_controller.h"
#include "app/view/desktop/settings/ai/ai_config/ai_config_view.h"
#include "app/view/desktop/settings/ai/ai_settings_controller.h"
#include "app/view/desktop/settings/ai/ai_settings_texts.h"
#include "app/view/desktop/settings/ai/ai_settings_view.h"
#include "app/view/desktop/settings/ai/dialogs/ai_config_dialog.h"
#include "app/view/desktop/settings/ai/dialogs/mcp_config_dialog.h"
#include "app/view/desktop/settings/ai/mcp_config/mcp_config_controller.h"
#include "app/view/desktop/settings/ai/mcp_config/mcp_config_view.h"
#include "app/view/desktop/settings/blocks/settings_tabs.h"
#include "app/view/desktop/settings/settings_controller.h"
#include "app/view/desktop/settings/settings_dialog.h"
#include "app/view/desktop/settings/settings_dialog_host.h"
#include "app/view/desktop/settings/settings_view.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/testing/wait.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTcpServer>
#include <QTest>

using namespace tavrio;
using namespace tavrio::test;
using base::test::wait;
namespace texts = tavrio::ai_settings_texts;

namespace {

template <typename Body>
DesktopDialogHost *hostHolding()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        // The host's own dialog: a host opened over it is its child too.
        if (auto *host = qobject_cast<DesktopDialogHost *>(w);
            host && host->isVisible() && host->dialog()->findChild<Body *>())
            return host;
    return nullptr;
}

SettingsDialogHost *settingsHost()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<SettingsDialogHost *>(w); host && host->isVisible())
            return host;
    return nullptr;
}

struct ReceiverCount : QObject
{
    static int of(const QObject *object, const char *signal) { return (object->*(&ReceiverCount::receivers))(signal); }
};

class AISettingsWindowTest : public AISettingsTest
{
protected:
    void TearDown() override
    {
        if (DesktopDialogHost *inner = hostHolding<AIConfigDialog>())
            inner->dismiss();
        if (DesktopDialogHost *inner = hostHolding<MCPConfigDialog>())
            inner->dismiss();
        if (SettingsDialogHost *host = settingsHost())
            host->dismiss();
        settle(30);
        AISettingsTest::TearDown();
    }
    SettingsView *open(const QString &category)
    {
        SettingsView::show(&window, category);
        waitFor([] { return settingsHost() != nullptr; }, 5000);
        SettingsDialogHost *host = settingsHost();
        settle(50);
        return host ? host->settingsDialog()->body() : nullptr;
    }
    static AISettingsView *aiPane(SettingsView *view) { return qobject_cast<AISettingsView *>(view->pane()); }
};

} // namespace

TEST_F(AISettingsWindowTest, ThePanesCreateButtonMakesAConfigurationTheListShowsAtOnce)
{
    SettingsView *view = open(QStringLiteral("AI"));
    ASSERT_TRUE(view);
    AISettingsView *pane = aiPane(view);
    ASSERT_TRUE(pane);
    // One control for one action: the pane's own "新建配置", no floating "创建配置" beside it.
    EXPECT_FALSE(view->createButton()->isVisible());
    EXPECT_EQ(pane->tabs()->currentIndex(), AISettingsController::kModelsTab);
    ASSERT_TRUE(waitFor([&] { return !pane->controller()->aiConfigController()->isLoadingConfigs(); }));
    EXPECT_TRUE(pane->configView()->cards().isEmpty());

    click(pane->configView(), texts::kNewConfig);
    ASSERT_TRUE(waitFor([] { return hostHolding<AIConfigDialog>() != nullptr; }, 5000));
    auto *dialog = hostHolding<AIConfigDialog>()->findChild<AIConfigDialog *>();
    EXPECT_EQ(hostHolding<AIConfigDialog>()->findChild<DesktopDialogFrame *>()->titleLabel()->text(),
              texts::kCreateTitle);
    click(dialog, texts::morePlatforms(AIPlatformRegistry::getMore().size()));
    click(dialog, QStringLiteral("Ollama"));
    click(dialog, texts::kSave);
    ASSERT_TRUE(waitFor([&] { return aiPane(view) && aiPane(view)->configView()->cards().size() == 1; }, 5000));
    EXPECT_EQ(wait(AIConfigService::instance(QStringLiteral("sp")).getAllConfigs()).size(), 1);

    // Another category and back: the AI pane keeps its controller.
    auto *controller = view->controller()->pane<AISettingsController>(QStringLiteral("AI"));
    view->controller()->selectCategory(QStringLiteral("外观"));
    settle(30);
    EXPECT_FALSE(view->createButton()->isVisible());
    view->controller()->selectCategory(QStringLiteral("AI"));
    settle(30);
    EXPECT_EQ(aiPane(view)->controller(), controller);
    EXPECT_EQ(controller->initCount(), 2);
    EXPECT_EQ(controller->disposeCount(), 1);
}

TEST_F(AISettingsWindowTest, FiftyVisitsOfTheAIPaneLeaveTheListenersAsTheyWere)
{
    const QByteArray signal = QByteArray::number(QSIGNAL_CODE) + "statusChanged(McpServerStatus)";
    const int before = ReceiverCount::of(&MCPManager::instance(), signal.constData());
    SettingsView *view = open(QStringLiteral("外观"));
    ASSERT_TRUE(view);
    auto *controller = view->controller()->pane<AISettingsController>(QStringLiteral("AI"));
    ASSERT_TRUE(controller);
    for (int visit = 0; visit < 50; ++visit) {
        view->controller()->selectCategory(QStringLiteral("AI"));
        settle(2);
        ASSERT_TRUE(aiPane(view));
        EXPECT_EQ(ReceiverCount::of(&MCPManager::instance(), signal.constData()), before + 1);
        view->controller()->selectCategory(QStringLiteral("外观"));
        settle(2);
        EXPECT_EQ(ReceiverCount::of(&MCPManager::instance(), signal.constData()), before);
    }
    EXPECT_EQ(controller->initCount(), 50);
    EXPECT_EQ(controller->disposeCount(), 50);
    // Closed on the AI pane: its listeners go with the window.
    view->controller()->selectCategory(QStringLiteral("AI"));
    settle(2);
    settingsHost()->dismiss();
    settle(30);
    EXPECT_EQ(ReceiverCount::of(&MCPManager::instance(), signal.constData()), before);
}

// The pane in the window and both dialogs, light and dark, for a reviewer to look at.
TEST_F(AISettingsWindowTest, Gallery)
{
    AIConfigInfo current;
    current.uuid = QStringLiteral("g-1");
    current.name = QStringLiteral("DeepSeek · deepseek-v4-flash");
    current.type = AIProviderType::deepseek;
    current.apiKey = QStringLiteral("sk-gallery-1");
    current.baseUrl = QStringLiteral("https://api.deepseek.com");
    current.model = QStringLiteral("deepseek-v4-flash");
    current.maxTokens = 8192;
    current.isSelected = true;
    wait(AIConfigService::instance(QStringLiteral("sp")).saveConfig(current));
    AIConfigInfo other;
    other.uuid = QStringLiteral("g-2");
    other.name = QStringLiteral("自建 Claude");
    other.type = AIProviderType::anthropic;
    other.apiKey = QStringLiteral("sk-gallery-2");
    other.baseUrl = QStringLiteral("https://claude.example.org/v1");
    wait(AIConfigService::instance(QStringLiteral("sp")).saveConfig(other));
    wait(AIConfigService::instance().saveMcpConfig(MCPConfig{QStringLiteral("127.0.0.1"), 9898, QStringLiteral("k")}));

    for (const bool dark : {false, true}) {
        const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        useTheme(dark);
        SettingsView *view = open(QStringLiteral("AI"));
        ASSERT_TRUE(view);
        AISettingsView *pane = aiPane(view);
        ASSERT_TRUE(waitFor([&] { return pane->configView()->cards().size() == 2; }));
        QWidget *dialog = settingsHost()->settingsDialog();
        savePng(dialog, QStringLiteral("ai_pane_models") + suffix);
        pane->tabs()->setCurrentIndex(AISettingsController::kMcpTab);
        settle(50);
        savePng(dialog, QStringLiteral("ai_pane_mcp") + suffix);

        pane->tabs()->setCurrentIndex(AISettingsController::kModelsTab);
        settle(30);
        click(pane->configView(), texts::kNewConfig);
        ASSERT_TRUE(waitFor([] { return hostHolding<AIConfigDialog>() != nullptr; }, 5000));
        auto *frame = hostHolding<AIConfigDialog>()->findChild<DesktopDialogFrame *>();
        auto *model = frame->findChild<AIConfigDialog *>();
        savePng(frame, QStringLiteral("ai_model_dialog_empty") + suffix);
        click(model, QStringLiteral("DeepSeek"));
        click(model, texts::kAdvanced);
        savePng(frame, QStringLiteral("ai_model_dialog_preset") + suffix);
        auto *scroll = model->findChild<QScrollArea *>();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        savePng(frame, QStringLiteral("ai_model_dialog_preset_advanced") + suffix);
        click(model, QStringLiteral("自定义平台"));
        click(model, texts::kSave);
        savePng(frame, QStringLiteral("ai_model_dialog_custom") + suffix);
        hostHolding<AIConfigDialog>()->dismiss();
        settle(30);

        pane = aiPane(view);
        ASSERT_TRUE(pane);
        pane->tabs()->setCurrentIndex(AISettingsController::kMcpTab);
        settle(20);
        click(pane->mcpView(), texts::kMcpEdit);
        ASSERT_TRUE(waitFor([] { return hostHolding<MCPConfigDialog>() != nullptr; }, 5000));
        auto *mcpFrame = hostHolding<MCPConfigDialog>()->findChild<DesktopDialogFrame *>();
        auto *mcp = mcpFrame->findChild<MCPConfigDialog *>();
        type(mcp, texts::kMcpHost, QStringLiteral("0.0.0.0"));
        type(mcp, texts::kMcpKeyLabel, QString());
        click(mcp, texts::kSave);
        savePng(mcpFrame, QStringLiteral("mcp_dialog") + suffix);
        hostHolding<MCPConfigDialog>()->dismiss();
        settle(30);
        settingsHost()->dismiss();
        settle(30);
    }
    useTheme(false);
}

// The empty list and a running server, light and dark.
TEST_F(AISettingsWindowTest, GalleryOfTheEmptyListAndARunningServer)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const int port = probe.serverPort();
    probe.close();
    const MCPConfig config{QStringLiteral("127.0.0.1"), port, QStringLiteral("gallery-key")};
    wait(AIConfigService::instance().saveMcpConfig(config));
    wait(MCPManager::instance().restart(config));
    for (const bool dark : {false, true}) {
        const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        useTheme(dark);
        SettingsView *view = open(QStringLiteral("AI"));
        ASSERT_TRUE(view);
        AISettingsView *pane = aiPane(view);
        ASSERT_TRUE(waitFor([&] { return !pane->controller()->aiConfigController()->isLoadingConfigs(); }));
        QWidget *dialog = settingsHost()->settingsDialog();
        savePng(dialog, QStringLiteral("ai_pane_empty") + suffix);
        pane->tabs()->setCurrentIndex(AISettingsController::kMcpTab);
        ASSERT_TRUE(waitFor([&] { return pane->mcpView()->controller()->isRunning(); }));
        settle(50);
        EXPECT_EQ(pane->mcpView()->statusLabel()->text(), texts::kMcpRunning);
        savePng(dialog, QStringLiteral("ai_pane_mcp_running") + suffix);
        settingsHost()->dismiss();
        settle(30);
    }
    useTheme(false);
}

namespace {

// Every control a user can operate under `root` takes keyboard focus and has a name.
void expectNamedAndReachable(QWidget *root, const char *surface)
{
    SCOPED_TRACE(surface);
    int controls = 0;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
                             || qobject_cast<QComboBox *>(w) || qobject_cast<QTabBar *>(w);
        if (!control || !w->isVisibleTo(root) || !w->isEnabled())
            continue;
        ++controls;
        EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus)
            << w->metaObject()->className() << " " << w->objectName().toStdString();
        QString name = w->accessibleName();
        if (auto *b = qobject_cast<QAbstractButton *>(w); b && name.isEmpty())
            name = b->text().isEmpty() ? b->toolTip() : b->text();
        if (auto *tabs = qobject_cast<QTabBar *>(w); tabs && name.isEmpty())
            name = tabs->tabText(0);
        EXPECT_FALSE(name.isEmpty()) << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
    EXPECT_GE(controls, 2);
}

} // namespace

TEST_F(AISettingsWindowTest, EveryControlHasANameAndTakesTheKeyboard)
{
    AIConfigInfo config;
    config.uuid = QStringLiteral("k-1");
    config.name = QStringLiteral("键盘");
    config.apiKey = QStringLiteral("sk-keyboard-1");
    wait(AIConfigService::instance(QStringLiteral("sp")).saveConfig(config));
    SettingsView *view = open(QStringLiteral("AI"));
    ASSERT_TRUE(view);
    AISettingsView *pane = aiPane(view);
    ASSERT_TRUE(waitFor([&] { return pane->configView()->cards().size() == 1; }));
    settle(30);
    expectNamedAndReachable(pane, "model list");
    pane->tabs()->setCurrentIndex(AISettingsController::kMcpTab);
    settle(30);
    expectNamedAndReachable(pane->mcpView(), "MCP tab");

    pane->tabs()->setCurrentIndex(AISettingsController::kModelsTab);
    settle(30);
    click(pane->configView(), texts::kNewConfig);
    ASSERT_TRUE(waitFor([] { return hostHolding<AIConfigDialog>() != nullptr; }, 5000));
    auto *model = hostHolding<AIConfigDialog>()->findChild<AIConfigDialog *>();
    click(model, QStringLiteral("DeepSeek"));
    click(model, texts::kAdvanced);
    expectNamedAndReachable(model, "model dialog, preset");
    click(model, QStringLiteral("自定义平台"));
    expectNamedAndReachable(model, "model dialog, custom");
    hostHolding<AIConfigDialog>()->dismiss();
    settle(30);

    pane->tabs()->setCurrentIndex(AISettingsController::kMcpTab);
    settle(30);
    click(pane->mcpView(), texts::kMcpEdit);
    ASSERT_TRUE(waitFor([] { return hostHolding<MCPConfigDialog>() != nullptr; }, 5000));
    expectNamedAndReachable(hostHolding<MCPConfigDialog>()->findChild<MCPConfigDialog *>(), "MCP dialog");
}
