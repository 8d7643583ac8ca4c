#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/theme/app_theme.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/selectors/model_config_rules.h"
#include "app/widgets/ai/selectors/model_selector_controller.h"
#include "app/widgets/ai/selectors/model_selector_peers.h"
#include "app/widgets/ai/selectors/model_selector_view.h"
#include "base/console.h"
#include "base/error.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/popup/popup_window_widget.h"
#include "ui_kit/utils/app_color.h"

#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;

namespace {

AIConfigInfo spaceEntry(const QString &uuid, AIProviderType type, const QString &model, const QString &key,
                        bool selected = false)
{
    AIConfigInfo e;
    e.uuid = uuid;
    e.name = uuid;
    e.type = type;
    e.model = model;
    e.apiKey = key;
    e.isSelected = selected;
    return e;
}

// The space's table, this device and two others, and optionally an agent.
// Answers hand back copies: a coroutine's co_return moves from its operand.
class FakePeers final : public ModelSelectorPeers
{
public:
    QList<AIConfigInfo> space;
    std::optional<AIProviderConfig> current;
    QStringList selected;
    std::function<void()> listener;
    QString own = QStringLiteral("me");
    QList<agent::LanDeviceInfo> devices;
    std::map<QString, std::map<QString, base::Json>> published;
    bool agentHeld = false;
    std::optional<agent::ProviderConfig> agentConfig;
    std::optional<QString> agentAsyncError;
    std::optional<QString> onlineError;
    std::optional<agent::ProviderConfig> agentCached;
    bool cachedRead = false;
    bool setProviderFails = false;
    QList<agent::ProviderConfig> setProviders;
    int settingsOpened = 0;

    QCoro::Task<QList<AIConfigInfo>> getAllConfigs() override { co_return QList<AIConfigInfo>(space); }
    QCoro::Task<std::optional<AIProviderConfig>> getCurrentConfig() override
    {
        co_return std::optional<AIProviderConfig>(current);
    }
    QCoro::Task<void> selectConfig(QString uuid) override
    {
        selected << uuid;
        co_return;
    }
    void addConfigListener(std::function<void()> l) override { listener = std::move(l); }
    bool hasDeviceClient() const override { return true; }
    QString ownDeviceId() const override { return own; }
    QCoro::Task<QList<agent::LanDeviceInfo>> getOnlineDevices() override
    {
        if (onlineError)
            throw base::Error(*onlineError);
        co_return QList<agent::LanDeviceInfo>(devices);
    }
    QCoro::Task<std::map<QString, base::Json>> getModelConfigsFromDevice(QString deviceId) override
    {
        if (deviceId == QStringLiteral("broken"))
            throw base::Error(QStringLiteral("离线"));
        co_return std::map<QString, base::Json>(published[deviceId]);
    }
    QCoro::Task<bool> loadAgent(QString, bool) override { co_return agentHeld; }
    bool hasAgent() const override { return agentHeld; }
    QCoro::Task<std::optional<agent::ProviderConfig>> agentProviderConfigAsync() override
    {
        if (agentAsyncError)
            throw base::Error(*agentAsyncError);
        co_return std::optional<agent::ProviderConfig>(agentConfig);
    }
    std::optional<agent::ProviderConfig> agentProviderConfigCached() const override
    {
        const_cast<FakePeers *>(this)->cachedRead = true;
        return agentCached;
    }
    QCoro::Task<void> setAgentProvider(agent::ProviderConfig config) override
    {
        setProviders << config;
        if (setProviderFails)
            throw base::Error(QStringLiteral("Agent offline"));
        co_return;
    }
    QCoro::Task<void> openSettings(QWidget *) override
    {
        ++settingsOpened;
        co_return;
    }
};

agent::LanDeviceInfo device(const QString &id)
{
    agent::LanDeviceInfo d;
    d.id = id;
    return d;
}

base::Json published(const char *type, const char *model, const char *key, const char *name = nullptr)
{
    base::Json map{{"type", type}, {"model", model}, {"apiKey", key}};
    if (name)
        map["name"] = name;
    return map;
}

agent::ProviderConfig agentProvider(agent::LLMProvider provider, const QString &model, const QString &key)
{
    agent::ProviderConfig c;
    c.provider = provider;
    c.model = model;
    c.apiKey = key;
    return c;
}

QStringList uuids(const QList<AIConfigInfo> &list)
{
    QStringList out;
    for (const auto &e : list)
        out << e.uuid;
    return out;
}

class ModelSelector : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::setConsoleSinkForTesting([](const QString &) {});
        auto owned = std::make_unique<FakePeers>();
        peers = owned.get();
        peers->space = {
            spaceEntry(QStringLiteral("a"), AIProviderType::openai, QStringLiteral("gpt-4o"), QStringLiteral("k1")),
            spaceEntry(QStringLiteral("b"), AIProviderType::deepseek, QStringLiteral("deepseek-chat"),
                       QStringLiteral("k2"), true)};
        peers->devices = {device(QStringLiteral("me")), device(QStringLiteral("pc")), device(QStringLiteral("mac"))};
        _owned = std::move(owned);
    }
    void TearDown() override { base::setConsoleSinkForTesting({}); }
    ModelSelectorController &make(const QString &employee = {})
    {
        controller = std::make_unique<ModelSelectorController>(std::move(_owned), employee, false, true);
        finishWithin(controller->initialize(), 3000);
        return *controller;
    }

    FakePeers *peers = nullptr;
    std::unique_ptr<FakePeers> _owned;
    std::unique_ptr<ModelSelectorController> controller;
};

} // namespace

TEST(ModelConfigRules, SameConfigurationAndRemoteEntries)
{
    const auto a = spaceEntry(QStringLiteral("a"), AIProviderType::openai, QStringLiteral("m"), QStringLiteral("k"));
    auto noKey = a;
    noKey.apiKey.reset();
    auto noKey2 = noKey;
    noKey2.uuid = QStringLiteral("z");
    EXPECT_TRUE(model_config_rules::sameConfiguration(a, a));
    EXPECT_TRUE(model_config_rules::sameConfiguration(noKey, noKey2)) << "two absent keys are equal";
    EXPECT_FALSE(model_config_rules::sameConfiguration(a, noKey));
    EXPECT_EQ(model_config_rules::duplicateKey(noKey), QStringLiteral("openai|m|null"));

    const struct
    {
        base::Json map;
        QString name;
        AIProviderType type;
    } rows[] = {
        {published("claude", "sonnet", "x", "工作"), QStringLiteral("工作"), AIProviderType::anthropic},
        {published("deepseek", "c", "x"), QStringLiteral("deepseek"), AIProviderType::deepseek},
        {published("gemini", "g", "x"), QStringLiteral("gemini"), AIProviderType::openai},
        {base::Json{{"model", "m"}}, QString(), AIProviderType::openai},
    };
    for (const auto &row : rows) {
        const auto e = model_config_rules::remoteEntry(QStringLiteral("pc"), QStringLiteral("k1"), row.map);
        EXPECT_EQ(e.uuid, QStringLiteral("remote_pc_k1"));
        EXPECT_EQ(e.name, row.name);
        EXPECT_EQ(e.type, row.type);
        EXPECT_FALSE(e.isSelected);
    }
}

TEST_F(ModelSelector, OtherDevicesEntriesFollowTheSpacesAndReplaceTheLocalDuplicate)
{
    peers->published[QStringLiteral("me")] = {{"own", published("openai", "x", "x")}};
    peers->published[QStringLiteral("pc")] = {{"c1", published("openai", "gpt-4o", "k1", "PC 的 GPT")}};
    peers->published[QStringLiteral("mac")] = {{"c2", published("claude", "sonnet", "k3")}};
    auto &c = make();
    EXPECT_EQ(uuids(c.configs()),
              (QStringList{QStringLiteral("b"), QStringLiteral("remote_pc_c1"), QStringLiteral("remote_mac_c2")}));
    EXPECT_EQ(c.configs()[2].type, AIProviderType::anthropic);
    EXPECT_EQ(c.selectedUuid(), QStringLiteral("b")) << "the stored flag decides without agent and current";
    EXPECT_FALSE(c.isLoading());
}

TEST_F(ModelSelector, AnOnlineListThatKeepsFailingIsLoggedOnceUntilItIsReadAgain)
{
    QStringList warnings;
    base::setConsoleSinkForTesting([&warnings](const QString &line) {
        if (line.contains(QStringLiteral("拉取远端设备配置失败")))
            warnings << line;
    });
    ModelSelectorController &selector = make();
    ASSERT_TRUE(warnings.isEmpty());
    peers->onlineError = QStringLiteral("Not connected to LAN");
    for (int i = 0; i < 4; ++i)
        finishWithin(selector.loadConfigs(), 3000);
    EXPECT_EQ(warnings.size(), 1);
    EXPECT_EQ(uuids(selector.configs()), QStringList({"a", "b"}));

    peers->onlineError.reset();
    finishWithin(selector.loadConfigs(), 3000);
    peers->onlineError = QStringLiteral("Not connected to LAN");
    finishWithin(selector.loadConfigs(), 3000);
    EXPECT_EQ(warnings.size(), 2);
    peers->onlineError.reset();
    finishWithin(selector.loadConfigs(), 3000);
}

TEST_F(ModelSelector, SelectionRules)
{
    struct Row
    {
        const char *name;
        std::function<void(FakePeers &)> setup;
        QString selected;
        int count;
    };
    const Row rows[] =
        {
            {"agent entry appended and chosen",
             [](FakePeers &p) {
        p.agentHeld = true;
        p.agentConfig = agentProvider(agent::LLMProvider::anthropic, QStringLiteral("opus"), QStringLiteral("k9"));
             },
             QStringLiteral("<agent>"), 3},
            {"agent entry matching a space entry",
             [](FakePeers &p) {
        p.agentHeld = true;
        p.agentConfig = agentProvider(agent::LLMProvider::openai, QStringLiteral("gpt-4o"), QStringLiteral("k1"));
             },
             QStringLiteral("a"), 2},
              {"agent with an empty key: the current configuration decides",
               [](FakePeers &p) {
        p.agentHeld = true;
        p.agentConfig = agentProvider(agent::LLMProvider::openai, QStringLiteral("gpt-4o"), QString());
        p.current = AIProviderConfig{AIProviderType::openai, QStringLiteral("k1"), {}, QStringLiteral("gpt-4o")};
               },
               QStringLiteral("a"), 2},
        {"Agent not found is not retried from the cache",
         [](FakePeers &p) {
        p.agentHeld = true;
        p.agentAsyncError = QStringLiteral("Agent not found: e1");
        p.agentCached = agentProvider(agent::LLMProvider::anthropic, QStringLiteral("opus"), QStringLiteral("k9"));
         },
         QStringLiteral("b"), 2},
        {"other failures fall back to the cache",
         [](FakePeers &p) {
        p.agentHeld = true;
        p.agentAsyncError = QStringLiteral("timeout");
        p.agentCached = agentProvider(agent::LLMProvider::google, QStringLiteral("gemini"), QStringLiteral("k9"));
         },
         QStringLiteral("<agent>"), 3},
        {"nothing anywhere", [](FakePeers &p) { p.space.clear(); }, QString(), 0},
        };
    for (const auto &row : rows) {
        SetUp();
        row.setup(*peers);
        FakePeers *p = peers;
        auto &c = make(QStringLiteral("e1"));
        ASSERT_EQ(c.configs().size(), row.count) << row.name;
        if (row.selected == QStringLiteral("<agent>")) {
            EXPECT_EQ(c.selectedUuid(), c.configs().last().uuid) << row.name;
            EXPECT_EQ(c.configs().last().name,
                      agent::llmProviderName(p->agentCached ? p->agentCached->provider : p->agentConfig->provider));
        } else if (row.selected.isEmpty()) {
            EXPECT_FALSE(c.selectedUuid()) << row.name;
            EXPECT_FALSE(c.selectedConfig());
        } else {
            EXPECT_EQ(c.selectedUuid(), row.selected) << row.name;
        }
        EXPECT_EQ(p->cachedRead, row.name == std::string("other failures fall back to the cache")) << row.name;
    }
}

TEST_F(ModelSelector, APickSetsTheSpaceSelectionAndHandsTheAgentTheProviderMap)
{
    peers->agentHeld = true;
    peers->setProviderFails = true; // the pick goes on without the agent
    auto &c = make(QStringLiteral("e1"));
    // The agent has no model: it takes the entry the chip shows, which is what its turn uses.
    ASSERT_EQ(peers->setProviders.size(), 1);
    ASSERT_TRUE(c.selectedConfig());
    EXPECT_EQ(peers->setProviders[0].apiKey, c.selectedConfig()->apiKey);
    peers->setProviders.clear();
    std::optional<AIProviderConfig> told;
    c.setOnChanged([&](const AIProviderConfig &config) { told = config; });
    auto pick = spaceEntry(QStringLiteral("n"), AIProviderType::deepseek, QString(), QStringLiteral("k5"));
    pick.model.reset();
    pick.reasoningEffort = QStringLiteral("high");
    finishWithin(c.onConfigSelected(pick), 3000);
    EXPECT_EQ(peers->selected, QStringList{QStringLiteral("n")});
    ASSERT_EQ(peers->setProviders.size(), 1);
    EXPECT_EQ(peers->setProviders[0].provider, agent::LLMProvider::deepseek);
    EXPECT_EQ(peers->setProviders[0].apiKey, QStringLiteral("k5"));
    EXPECT_EQ(peers->setProviders[0].options.reasoningEffort, QStringLiteral("high"));
    ASSERT_TRUE(told);
    EXPECT_EQ(told->model, defaultModelFor(AIProviderType::deepseek));
    // The service's change notice reloads unless a load runs.
    ASSERT_TRUE(waitUntil([&] { return !c.isLoading(); }, 2000));
    peers->space.append(spaceEntry(QStringLiteral("c"), AIProviderType::ollama, QStringLiteral("qwen"), {}));
    peers->listener();
    ASSERT_TRUE(waitUntil([&] { return c.configs().size() == 3 && !c.isLoading(); }, 2000))
        << uuids(c.configs()).join(QLatin1Char(',')).toStdString();
}

TEST_F(ModelSelector, NotConfiguredOpensSettingsAndReloads)
{
    peers->space.clear();
    ScopedKitTheme theme(false);
    auto &c = make();
    ModelSelectorView view(&c);
    view.show();
    EXPECT_EQ(view.shownText(), QStringLiteral("未配置"));
    peers->space = {
        spaceEntry(QStringLiteral("a"), AIProviderType::openai, QStringLiteral("gpt-4o"), QStringLiteral("k1"))};
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(peers->settingsOpened, 1);
    ASSERT_TRUE(waitUntil([&] { return view.shownText() == QStringLiteral("a"); }, 2000));
}

class ModelSelectorPicture : public ::testing::TestWithParam<bool>
{
};

TEST_P(ModelSelectorPicture, OpenMenu)
{
    const bool dark = GetParam();
    ScopedKitTheme theme(dark);
    base::setConsoleSinkForTesting([](const QString &) {});
    // The kit's menus sit on the desktop's raised surface, as the app installs them.
    const auto &tokens = DesktopLayoutTokens::current();
    ui_kit::AppThemeData kit = AppTheme::current().kitTheme();
    kit.surface = tokens.neutralSurfaceRaisedColor();
    kit.hint = tokens.neutralFaintColor();
    kit.divider = tokens.neutralLineColor(0.12);
    kit.bodyText = tokens.neutralTextColor();
    ui_kit::appColor().build(kit);
    auto peers = std::make_unique<FakePeers>();
    auto gpt = spaceEntry(QStringLiteral("a"), AIProviderType::openai, QStringLiteral("gpt-4o"), QStringLiteral("k1"));
    gpt.name = QStringLiteral("工作 GPT");
    auto ds = spaceEntry(QStringLiteral("b"), AIProviderType::deepseek, QString(), QStringLiteral("k2"), true);
    ds.model.reset();
    ds.name = QStringLiteral("DeepSeek 默认");
    peers->space = {gpt, ds};
    peers->devices = {device(QStringLiteral("pc"))};
    peers->published[QStringLiteral("pc")] = {{"c", published("claude", "claude-sonnet-4", "k3", "书房电脑 Claude")}};
    ModelSelectorController c(std::move(peers), {}, true, false);
    finishWithin(c.initialize(), 3000);
    struct Page : QWidget
    {
        void paintEvent(QPaintEvent *) override
        {
            QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
        }
    };
    Page page;
    page.resize(360, 260);
    auto *view = new ModelSelectorView(&c, &page);
    view->move(16, 16);
    page.show();
    view->showMenu();
    ASSERT_TRUE(view->menu());
    ASSERT_TRUE(saveGalleryPng(page, QStringLiteral("model_selector_open_") + (dark ? "dark" : "light")));
    // The compact picker in the composer's bar.
    ui_kit::hideDropMenu(view);
    c.simplified = true;
    Page bar;
    bar.resize(560, 130);
    auto *column = new QVBoxLayout(&bar);
    column->setContentsMargins(16, 16, 16, 16);
    auto *input = new ChatInputEditor(&bar);
    input->setPickers(nullptr, new ModelSelectorView(&c));
    column->addWidget(input);
    ASSERT_TRUE(saveGalleryPng(bar, QStringLiteral("composer_model_picker_") + (dark ? "dark" : "light")));
    ui_kit::appColor().build(ui_kit::AppThemeData{});
    base::setConsoleSinkForTesting({});
}

INSTANTIATE_TEST_SUITE_P(Themes, ModelSelectorPicture, ::testing::Bool());
