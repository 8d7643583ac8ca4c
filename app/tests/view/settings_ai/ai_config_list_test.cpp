#include "app/tests/view/settings_ai/ai_settings_fixture.h"

#include "agent/tests/fakes/fake_llm_server.h"
#include "app/service/ai/ai_config_service.h"
#include "app/view/desktop/settings/ai/ai_config/ai_config_controller.h"
#include "app/view/desktop/settings/ai/ai_config/ai_config_view.h"
#include "app/view/desktop/settings/ai/ai_config/ai_platform_look.h"
#include "app/view/desktop/settings/ai/ai_settings_controller.h"
#include "app/view/desktop/settings/ai/ai_settings_texts.h"
#include "app/view/desktop/settings/ai/ai_settings_view.h"
#include "app/view/desktop/settings/ai/dialogs/ai_config_dialog.h"
#include "app/view/desktop/settings/ai/widgets/ai_result_box.h"
#include "app/view/desktop/settings/blocks/settings_empty_state.h"
#include "app/view/desktop/settings/blocks/settings_panel.h"
#include "app/view/desktop/settings/blocks/settings_section_title.h"
#include "app/view/desktop/settings/blocks/settings_text_pair.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/testing/wait.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace tavrio;
using namespace tavrio::test;
using base::test::wait;
namespace texts = tavrio::ai_settings_texts;

namespace {

class AIConfigListTest : public AISettingsTest
{
protected:
    void SetUp() override
    {
        AISettingsTest::SetUp();
        owner = new QObject(&window);
        pane = new AISettingsController(owner);
    }
    void TearDown() override
    {
        delete view;
        AISettingsTest::TearDown();
    }
    AIConfigService &service() { return AIConfigService::instance(QStringLiteral("sp")); }
    AIConfigInfo save(const char *uuid, AIProviderType type, std::optional<QString> baseUrl, bool selected = false,
                      std::optional<QString> key = QStringLiteral("sk-list-key-5"))
    {
        AIConfigInfo c;
        c.uuid = QString::fromLatin1(uuid);
        c.name = QStringLiteral("配置") + c.uuid;
        c.type = type;
        c.apiKey = std::move(key);
        c.baseUrl = std::move(baseUrl);
        c.isSelected = selected;
        wait(service().saveConfig(c));
        return c;
    }
    // Shows the AI pane in the window, as the settings window does.
    AIConfigView *show()
    {
        delete view;
        view = new AISettingsView(pane, &window);
        auto *layout = window.layout() ? window.layout() : new QVBoxLayout(&window);
        layout->addWidget(view);
        view->show();
        waitFor([&] { return !pane->aiConfigController()->isLoadingConfigs(); });
        settle(20);
        return view->configView();
    }
    QString description(AIConfigView *list) const
    {
        auto *title = list->findChild<SettingsSectionTitle *>();
        return title ? title->texts()->description() : QString();
    }
    static QStringList labels(QWidget *card)
    {
        QStringList out;
        for (QLabel *l : card->findChildren<QLabel *>())
            if (!l->text().isEmpty() && l->font().family() != QStringLiteral("Material Icons"))
                out << l->text();
        return out;
    }

    QObject *owner = nullptr;
    AISettingsController *pane = nullptr;
    QPointer<AISettingsView> view;
};

} // namespace

TEST_F(AIConfigListTest, AnEmptyListOffersTheCreateActionInItsEmptyStateOnly)
{
    AIConfigView *list = show();
    EXPECT_TRUE(list->cards().isEmpty());
    EXPECT_EQ(description(list), texts::kListEmptyDescription);
    auto *empty = list->findChild<SettingsEmptyState *>();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->texts()->title(), texts::kEmptyTitle);
    EXPECT_EQ(empty->texts()->description(), texts::kEmptyDescription);
    EXPECT_TRUE(button(empty, texts::kNewConfig));
    EXPECT_EQ(list->findChild<SettingsSectionTitle *>()->trailing(), nullptr);
}

TEST_F(AIConfigListTest, CardsFollowTheCurrentConfigurationAndThePlatform)
{
    save("plain", AIProviderType::anthropic, QStringLiteral("https://claude.example.org"));
    AIConfigView *list = show();
    ASSERT_EQ(list->cards().size(), 1);
    EXPECT_EQ(description(list), QStringLiteral("1") + texts::kListCountSuffix);
    QWidget *card = list->cards()[0];
    EXPECT_FALSE(static_cast<SettingsPanel *>(card)->highlighted());
    EXPECT_TRUE(button(card, texts::kMakeCurrent)->isEnabled());
    EXPECT_TRUE(button(card, texts::kDelete)->isEnabled());
    EXPECT_FALSE(labels(card).contains(texts::kCurrentBadge));
    EXPECT_TRUE(labels(card).contains(QStringLiteral("Anthropic - ") + texts::kNoModel))
        << labels(card).join(u'|').toStdString();
    EXPECT_FALSE(labels(card).join(u'|').contains(texts::kMaxTokensPrefix));

    // The preset's own address, shouted and with a slash, still finds the preset.
    AIConfigInfo zhipu;
    zhipu.type = AIProviderType::anthropic;
    zhipu.baseUrl = QStringLiteral("HTTPS://OPEN.BIGMODEL.CN/API/ANTHROPIC/");
    const AIPlatformLook look = AIPlatformLook::of(zhipu);
    EXPECT_EQ(look.label, QStringLiteral("智谱"));
    EXPECT_EQ(look.tileColor, QColor::fromRgba(0xFF4F6EF7));
    EXPECT_EQ(look.icon, QStringLiteral("hub"));
    EXPECT_EQ(AIPlatformLook::of(AIConfigInfo{}).tileColor, QColor::fromRgba(0xFF10A37F));
    zhipu.baseUrl.reset();
    EXPECT_EQ(AIPlatformLook::of(zhipu).tileColor, QColor::fromRgba(0xFFCC785C));

    AIConfigInfo current = save("cur", AIProviderType::deepseek, QStringLiteral("https://api.deepseek.com"), true);
    current.model = QStringLiteral("deepseek-v4-flash");
    current.maxTokens = 2048;
    current.isSelected = true;
    wait(service().saveConfig(current));
    list = show();
    ASSERT_EQ(list->cards().size(), 2);
    QWidget *first = list->cards()[0];
    EXPECT_TRUE(static_cast<SettingsPanel *>(first)->highlighted()) << "the current one comes first";
    EXPECT_TRUE(labels(first).contains(texts::kCurrentBadge));
    EXPECT_TRUE(labels(first).contains(QStringLiteral("DeepSeek - deepseek-v4-flash")));
    EXPECT_TRUE(labels(first).contains(QStringLiteral("MaxTokens: 2048")));
    EXPECT_FALSE(button(first, texts::kInUse)->isEnabled());
    EXPECT_FALSE(button(first, texts::kDelete)->isEnabled());
    EXPECT_EQ(button(first, texts::kMakeCurrent), nullptr);
}

TEST_F(AIConfigListTest, MakeCurrentAndDeleteAfterAConfirmation)
{
    save("a", AIProviderType::openai, std::nullopt, true);
    save("b", AIProviderType::openai, std::nullopt);
    AIConfigView *list = show();
    ASSERT_EQ(list->cards().size(), 2);
    click(list->cards()[1], texts::kMakeCurrent);
    ASSERT_TRUE(waitFor([&] { return Toast::lastMessage() == texts::kSwitchedTo + QStringLiteral("配置b"); }));
    waitFor([&] { return list->cards().size() == 2 && static_cast<SettingsPanel *>(list->cards()[0])->highlighted(); });
    EXPECT_EQ(pane->aiConfigController()->configs()[0].uuid, QStringLiteral("b"));

    // Cancelled, and dismissed by its barrier: nothing goes.
    for (int answer = 0; answer < 2; ++answer) {
        click(list->cards()[1], texts::kDelete);
        DesktopDialogHost *host = waitForHost();
        ASSERT_TRUE(host);
        auto *confirm = host->findChild<DesktopConfirmDialog *>();
        ASSERT_TRUE(confirm);
        EXPECT_EQ(confirm->titleLabel()->text(), texts::kConfirmDeleteTitle);
        if (answer == 0)
            confirm->cancelButton()->click();
        else
            QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(2, 2));
        waitFor([] { return openHost() == nullptr; });
        EXPECT_EQ(wait(service().getAllConfigs()).size(), 2);
    }
    click(list->cards()[1], texts::kDelete);
    DesktopDialogHost *host = waitForHost();
    ASSERT_TRUE(host);
    bool named = false;
    for (QLabel *text : host->findChildren<QLabel *>())
        named = named || text->text() == QStringLiteral("确定要删除配置\"配置a\"吗？");
    EXPECT_TRUE(named);
    host->findChild<DesktopConfirmDialog *>()->confirmButton()->click();
    ASSERT_TRUE(waitFor([] { return Toast::lastMessage() == texts::kDeleted; }));
    waitFor([&] { return list->cards().size() == 1; });
    EXPECT_EQ(list->cards().size(), 1);
    EXPECT_EQ(wait(service().getAllConfigs()).size(), 1);
}

TEST_F(AIConfigListTest, AStoredConfigurationIsTestedAsStoredOnceAtATime)
{
    int requests = 0;
    agent::test::FakeLlmServer server([&](const agent::test::FakeLlmServer::Request &) {
        ++requests;
        return agent::test::FakeLlmServer::Reply{
            200,
            {R"({"choices":[{"index":0,"message":{"role":"assistant","content":"hi"},"finish_reason":"stop"}]})"},
            {{"Content-Type", "application/json"}}};
    });
    save("ok", AIProviderType::openai, server.baseUrl());
    save("nokey", AIProviderType::openai, std::nullopt, false, std::nullopt);
    save("ollama", AIProviderType::ollama, std::nullopt, false, std::nullopt);
    AIConfigView *list = show();
    ASSERT_EQ(list->cards().size(), 3);
    const auto cardOf = [&](const QString &uuid) {
        const auto &configs = pane->aiConfigController()->configs();
        for (int i = 0; i < configs.size(); ++i)
            if (configs[i].uuid == uuid)
                return list->cards()[i];
        return static_cast<QWidget *>(nullptr);
    };
    AIConfigController *c = pane->aiConfigController();
    AIConfigInfo ok;
    for (const auto &config : c->configs())
        if (config.uuid == QStringLiteral("ok"))
            ok = config;
    QAbstractButton *test = button(cardOf(ok.uuid), texts::kTest);
    ASSERT_TRUE(test);
    QTest::mouseClick(test, Qt::LeftButton, {}, test->rect().center());
    ASSERT_TRUE(c->isTesting(ok.uuid));
    // The rebuilt card says so and takes no press; a second request returns at once.
    bool shownBusy = false;
    for (QAbstractButton *b : cardOf(ok.uuid)->findChildren<QAbstractButton *>())
        shownBusy = shownBusy || (b->text() == texts::kTesting && !b->isEnabled());
    EXPECT_TRUE(shownBusy);
    wait(c->testAIConfig(ok));
    ASSERT_TRUE(waitFor([&] { return Toast::lastMessage() == QStringLiteral("✓ 连接成功，模型响应正常"); }));
    waitFor([&] { return !c->isTesting(ok.uuid); });
    EXPECT_EQ(requests, 1);
    settle(20);
    EXPECT_TRUE(button(cardOf(QStringLiteral("ok")), texts::kTest)->isEnabled());

    click(cardOf(QStringLiteral("nokey")), texts::kTest);
    ASSERT_TRUE(waitFor([] { return Toast::lastMessage() == QStringLiteral("✗ API密钥未设置"); }));
    click(cardOf(QStringLiteral("ollama")), texts::kTest);
    ASSERT_TRUE(waitFor([] { return Toast::lastMessage() == QStringLiteral("✗ Ollama服务地址未设置"); }));
    expectNoSecret(QStringLiteral("sk-list-key-5"));
}

TEST_F(AIConfigListTest, TheCreateActionReloadsTheListOnlyAfterASave)
{
    AIConfigView *list = show();
    // Closed without saving: nothing reloads.
    const int before = list->rebuildCount();
    pane->showCreateAIConfigDialog(&window);
    DesktopDialogHost *host = waitForHost();
    ASSERT_TRUE(host);
    host->dismiss();
    waitFor([] { return openHost() == nullptr; });
    settle(50);
    EXPECT_EQ(list->rebuildCount(), before);

    pane->showCreateAIConfigDialog(&window);
    host = waitForHost();
    ASSERT_TRUE(host);
    auto *dialog = host->findChild<AIConfigDialog *>();
    click(dialog, texts::morePlatforms(AIPlatformRegistry::getMore().size()));
    click(dialog, QStringLiteral("Ollama"));
    click(dialog, texts::kSave);
    ASSERT_TRUE(waitFor([&] { return list->cards().size() == 1; }, 5000));
    EXPECT_EQ(pane->aiConfigController()->configs()[0].name, QStringLiteral("Ollama · llama3"));
}

TEST_F(AIConfigListTest, TheCardOpensItsEditDialogAndOnlyASaveReloads)
{
    save("e", AIProviderType::anthropic, QStringLiteral("https://claude.example.org"));
    AIConfigView *list = show();
    ASSERT_EQ(list->cards().size(), 1);
    const int before = list->rebuildCount();
    click(list->cards()[0], QStringLiteral("配置e"));
    DesktopDialogHost *host = waitForHost();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->findChild<DesktopDialogFrame *>()->titleLabel()->text(), texts::kEditTitle);
    auto *dialog = host->findChild<AIConfigDialog *>();
    EXPECT_EQ(dialog->controller()->nameText(), QStringLiteral("配置e"));
    EXPECT_EQ(dialog->controller()->apiKeyText(), QStringLiteral("sk-list-key-5"));
    host->dismiss();
    waitFor([] { return openHost() == nullptr; });
    settle(50);
    EXPECT_EQ(list->rebuildCount(), before) << "closed without saving: no reload";

    click(list->cards()[0], QStringLiteral("配置e"));
    host = waitForHost();
    ASSERT_TRUE(host);
    dialog = host->findChild<AIConfigDialog *>();
    type(dialog, texts::kCustomNameLabel, QStringLiteral("改过的名字"));
    click(dialog, texts::kSave);
    // A custom configuration needs its model too.
    EXPECT_EQ(dialog->resultBox()->message(), texts::kNeedModel);
    type(dialog, texts::kModelNameLabel, QStringLiteral("claude-x"));
    click(dialog, texts::kSave);
    ASSERT_TRUE(waitFor(
        [&] {
        return !list->cards().isEmpty()
               && pane->aiConfigController()->configs().value(0).name == QStringLiteral("改过的名字");
        },
        5000));
    EXPECT_EQ(wait(service().getAllConfigs()).size(), 1) << "an edit updates the same record";
}
