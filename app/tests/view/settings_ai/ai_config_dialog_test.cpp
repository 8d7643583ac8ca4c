#include "app/tests/view/settings_ai/ai_settings_fixture.h"

#include "agent/tests/fakes/fake_llm_server.h"
#include "app/service/ai/ai_config_service.h"
#include "app/service/ai/ai_platform_presets.h"
#include "app/view/desktop/settings/ai/ai_settings_texts.h"
#include "app/view/desktop/settings/ai/dialogs/ai_config_dialog.h"
#include "app/view/desktop/settings/ai/widgets/ai_action_button.h"
#include "app/view/desktop/settings/ai/widgets/ai_form_field.h"
#include "app/view/desktop/settings/ai/widgets/ai_result_box.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/testing/wait.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace tavrio;
using namespace tavrio::test;
using base::test::wait;
namespace texts = tavrio::ai_settings_texts;

namespace {

struct DialogRun
{
    bool done = false;
    std::optional<bool> result;
};

QCoro::Task<void> runDialog(std::shared_ptr<DialogRun> run, QWidget *context, std::optional<AIConfigInfo> edit)
{
    run->result = edit ? co_await AIConfigDialog::showEdit(context, *edit)
                       : co_await AIConfigDialog::showCreate(context);
    run->done = true;
}

class AIConfigDialogTest : public AISettingsTest
{
protected:
    // Opens the dialog and hands back its body.
    AIConfigDialog *open(std::optional<AIConfigInfo> edit = std::nullopt)
    {
        run = std::make_shared<DialogRun>();
        runDialog(run, &window, std::move(edit));
        DesktopDialogHost *host = waitForHost();
        return host ? host->findChild<AIConfigDialog *>() : nullptr;
    }
    QList<AIConfigInfo> stored() { return wait(AIConfigService::instance(QStringLiteral("sp")).getAllConfigs()); }
    static QString result(AIConfigDialog *dialog)
    {
        return dialog->resultBox() && dialog->resultBox()->isVisible() ? dialog->resultBox()->message() : QString();
    }
    static void choose(QComboBox *combo, const QString &text)
    {
        ASSERT_TRUE(combo);
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
        settle(10);
    }

    std::shared_ptr<DialogRun> run;
};

} // namespace

// Every press of "保存" or "测试连接" here ends in the result box; a row names
// what the user did first and what the box then says.
TEST_F(AIConfigDialogTest, FormRulesOneRowPerEdgeCase)
{
    using Steps = std::function<void(AIConfigDialog *)>;
    const auto custom = [](const QString &protocol) {
        return [protocol](AIConfigDialog *d) {
            click(d, QStringLiteral("自定义平台"));
            if (!protocol.isEmpty())
                click(d, protocol);
        };
    };
    struct Row
    {
        const char *name;
        Steps steps;
        QString press;
        QString message;
        int storedAfter;
    };
    const Row rows[] =
        {
            {"save before a platform", [](AIConfigDialog *) {}, texts::kSave, texts::kNeedName, 0},
            {"test before a platform", [](AIConfigDialog *) {}, texts::kTest, texts::kValidationFailed, 0},
            {"custom without a name", custom({}), texts::kSave, texts::kNeedName, 0},
            {"custom without an address",
             [&](AIConfigDialog *d) {
        custom({})(d);
        type(d, texts::kCustomNameLabel, QStringLiteral("我的"));
             },
             texts::kSave, texts::kNeedAddress, 0},
            {"custom without a model",
             [&](AIConfigDialog *d) {
        custom({})(d);
        type(d, texts::kCustomNameLabel, QStringLiteral("我的"));
        type(d, texts::kCustomAddressLabel, QStringLiteral("https://api.example.com/v1"));
             },
             texts::kSave, texts::kNeedModel, 0},
              {"custom OpenAI without a key",
               [&](AIConfigDialog *d) {
        custom(texts::kProtocolOpenAI)(d);
        type(d, texts::kCustomNameLabel, QStringLiteral("我的"));
        type(d, texts::kCustomAddressLabel, QStringLiteral("https://api.example.com/v1"));
        type(d, texts::kModelNameLabel, QStringLiteral("gpt-4o"));
               },
               texts::kSave, texts::kValidationFailed, 0},
        {"preset with its name cleared",
         [](AIConfigDialog *d) {
        click(d, QStringLiteral("DeepSeek"));
        click(d, texts::kAdvanced);
        type(d, texts::kNameLabel, QStringLiteral("   "));
         },
         texts::kSave, texts::kNeedName, 0},
        {"DeepSeek without a key", [](AIConfigDialog *d) { click(d, QStringLiteral("DeepSeek")); }, texts::kSave,
         texts::kValidationFailed, 0},
        {"Ollama preset needs no key",
         [](AIConfigDialog *d) {
        click(d, texts::morePlatforms(AIPlatformRegistry::getMore().size()));
        click(d, QStringLiteral("Ollama"));
         },
         texts::kSave, texts::kSaved, 1},
        {"custom Ollama saves without a key",
         [&](AIConfigDialog *d) {
        custom(texts::kProtocolOllama)(d);
        type(d, texts::kCustomNameLabel, QStringLiteral("本地"));
        type(d, texts::kModelNameLabel, QStringLiteral("llama3"));
         },
         texts::kSave, texts::kSaved, 1},
        };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        for (const AIConfigInfo &c : stored())
            wait(AIConfigService::instance(QStringLiteral("sp")).deleteConfig(c.uuid));
        AIConfigDialog *dialog = open();
        ASSERT_TRUE(dialog);
        row.steps(dialog);
        click(dialog, row.press);
        waitFor([&] { return !result(dialog).isEmpty(); });
        EXPECT_EQ(result(dialog), row.message);
        EXPECT_EQ(stored().size(), row.storedAfter);
        if (row.storedAfter) {
            EXPECT_TRUE(waitFor([&] { return run->done; }, 3000));
            EXPECT_EQ(run->result, true);
        } else {
            openHost()->dismiss();
            EXPECT_TRUE(waitFor([&] { return run->done; }, 3000));
            EXPECT_EQ(run->result, std::nullopt);
        }
    }
}

TEST_F(AIConfigDialogTest, APresetFillsTheFormAndItsTopUpLinkOpensThroughTheOpener)
{
    LinkCatcher links;
    AIConfigDialog *d = open();
    ASSERT_TRUE(d);
    // No platform yet: only the chips and the footer.
    EXPECT_EQ(d->apiKeyField(), nullptr);
    EXPECT_EQ(d->nameField(), nullptr);
    click(d, QStringLiteral("DeepSeek"));
    const auto *c = d->controller();
    EXPECT_EQ(c->nameText(), QStringLiteral("DeepSeek · deepseek-v4-flash"));
    EXPECT_EQ(c->baseUrlText(), QStringLiteral("https://api.deepseek.com"));
    EXPECT_EQ(c->modelText(), QStringLiteral("deepseek-v4-flash"));
    ASSERT_TRUE(d->apiKeyField());
    EXPECT_EQ(d->apiKeyField()->edit()->placeholderText(), QStringLiteral("sk-..."));
    EXPECT_EQ(d->apiKeyField()->edit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d->nameField(), nullptr) << "the advanced section starts closed";
    click(d, texts::kTopUp);
    ASSERT_EQ(links.opened.size(), 1);
    EXPECT_EQ(links.opened.first(), QUrl(QStringLiteral("https://platform.deepseek.com/top_up")));

    // The key's eye shows it in clear; the key, max tokens and effort survive a platform change.
    type(d, texts::kApiKeyHeading, QStringLiteral("sk-visible"));
    click(d, texts::kShowSecret);
    EXPECT_EQ(d->apiKeyField()->edit()->echoMode(), QLineEdit::Normal);
    click(d, texts::kAdvanced);
    type(d, texts::kMaxTokensLabel, QStringLiteral("8192"));
    choose(d->reasoningCombo(), QStringLiteral("高 (high)"));
    click(d, QStringLiteral("智谱"));
    EXPECT_EQ(c->apiKeyText(), QStringLiteral("sk-visible"));
    EXPECT_EQ(c->maxTokensText(), QStringLiteral("8192"));
    EXPECT_EQ(c->reasoningEffort(), QStringLiteral("high"));
    EXPECT_EQ(c->nameText(), QStringLiteral("智谱 · glm-5.1"));
    EXPECT_EQ(d->nameField(), nullptr) << "a new platform closes the advanced section";
}

TEST_F(AIConfigDialogTest, ModelChoicesRenameOnlyAnUntouchedName)
{
    AIConfigDialog *d = open();
    ASSERT_TRUE(d);
    click(d, QStringLiteral("DeepSeek"));
    click(d, texts::kAdvanced);
    const auto *c = d->controller();
    choose(d->modelCombo(), QStringLiteral("deepseek-v4-pro"));
    EXPECT_EQ(c->nameText(), QStringLiteral("DeepSeek · deepseek-v4-pro"));
    choose(d->modelCombo(), QStringLiteral("deepseek-v4-flash"));
    EXPECT_EQ(c->nameText(), QStringLiteral("DeepSeek · deepseek-v4-pro")) << "a generated name of another model stays";
    type(d, texts::kNameLabel, QString());
    choose(d->modelCombo(), QStringLiteral("deepseek-v4-flash"));
    EXPECT_EQ(c->nameText(), QStringLiteral("DeepSeek · deepseek-v4-flash"));

    // "自定义输入..." keeps the text in a free field; "从列表选择" brings the default back.
    choose(d->modelCombo(), texts::kCustomModelEntry);
    ASSERT_TRUE(d->modelField());
    EXPECT_EQ(d->modelField()->text(), QStringLiteral("deepseek-v4-flash"));
    type(d, texts::kModelHeading, QStringLiteral("my-model"));
    EXPECT_EQ(c->modelText(), QStringLiteral("my-model"));
    click(d, texts::kPickFromList);
    EXPECT_FALSE(c->useCustomModel());
    EXPECT_EQ(c->modelText(), QStringLiteral("deepseek-v4-flash"));
    ASSERT_TRUE(d->modelCombo());
    EXPECT_EQ(d->modelCombo()->currentText(), QStringLiteral("deepseek-v4-flash"));
}

TEST_F(AIConfigDialogTest, CustomOllamaFillsAndClearsOnlyItsOwnDefaultAddress)
{
    AIConfigDialog *d = open();
    ASSERT_TRUE(d);
    click(d, QStringLiteral("自定义平台"));
    const auto *c = d->controller();
    ASSERT_TRUE(d->apiKeyField());
    click(d, texts::kProtocolOllama);
    EXPECT_EQ(c->baseUrlText(), texts::kOllamaDefaultAddress);
    EXPECT_EQ(d->apiKeyField(), nullptr) << "Ollama asks for no key";
    EXPECT_EQ(d->addressField()->edit()->placeholderText(), texts::kHintPrefix + texts::kOllamaDefaultAddress);
    click(d, texts::kProtocolAnthropic);
    EXPECT_EQ(c->baseUrlText(), QString());
    EXPECT_EQ(c->effectiveProvider(), AIProviderType::anthropic);
    type(d, texts::kCustomAddressLabel, QStringLiteral("http://10.0.0.2:11434"));
    click(d, texts::kProtocolOllama);
    click(d, texts::kProtocolOpenAI);
    EXPECT_EQ(c->baseUrlText(), QStringLiteral("http://10.0.0.2:11434"));
}

TEST_F(AIConfigDialogTest, EditingKeepsTheModelTheProtocolAndTheUuid)
{
    AIConfigInfo zhipu;
    zhipu.uuid = QStringLiteral("u-zhipu");
    zhipu.name = QStringLiteral("智谱自选");
    zhipu.type = AIProviderType::anthropic;
    zhipu.apiKey = QStringLiteral("sk-edit-zhipu-1");
    zhipu.baseUrl = QStringLiteral("https://open.bigmodel.cn/api/anthropic");
    zhipu.model = QStringLiteral("glm-private");
    AIConfigDialog *d = open(zhipu);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->controller()->selectedPreset()->id, QStringLiteral("zhipu"));
    EXPECT_TRUE(d->controller()->useCustomModel());
    openHost()->dismiss();
    waitFor([&] { return run->done; });

    AIConfigInfo custom;
    custom.uuid = QStringLiteral("u-custom");
    custom.name = QStringLiteral("自建 Claude");
    custom.type = AIProviderType::anthropic;
    custom.apiKey = QStringLiteral("sk-edit-custom-2");
    custom.baseUrl = QStringLiteral("https://claude.example.org");
    custom.model = QStringLiteral("claude-x");
    custom.maxTokens = 4096;
    wait(AIConfigService::instance(QStringLiteral("sp")).saveConfig(custom));
    d = open(custom);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->controller()->isCustomPlatform());
    EXPECT_TRUE(button(d, texts::kProtocolAnthropic)->isChecked());
    ASSERT_TRUE(d->maxTokensField());
    EXPECT_EQ(d->maxTokensField()->text(), QStringLiteral("4096"));
    type(d, texts::kMaxTokensLabel, QStringLiteral("lots"));
    click(d, texts::kSave);
    ASSERT_TRUE(waitFor([&] { return run->done; }, 3000));
    EXPECT_EQ(run->result, true);
    const auto all = stored();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].uuid, QStringLiteral("u-custom"));
    EXPECT_EQ(all[0].type, AIProviderType::anthropic);
    EXPECT_EQ(all[0].maxTokens, std::nullopt) << "letters store no max tokens";
    expectNoSecret(QStringLiteral("sk-edit-custom-2"));
}

TEST_F(AIConfigDialogTest, ASaveShowsItsMessageAndClosesHalfASecondLaterOnce)
{
    AIConfigDialog *d = open();
    ASSERT_TRUE(d);
    click(d, QStringLiteral("DeepSeek"));
    type(d, texts::kApiKeyHeading, QStringLiteral("  sk-save-once-3  "));
    click(d, texts::kAdvanced);
    type(d, texts::kMaxTokensLabel, QStringLiteral(" 8192 "));
    QElapsedTimer clock;
    clock.start();
    click(d, texts::kSave);
    ASSERT_TRUE(waitFor([&] { return result(d) == texts::kSaved; }, 3000));
    EXPECT_FALSE(d->saveButton()->isEnabled());
    // A second press while it waits to close adds nothing.
    Q_EMIT d->saveButton()->clicked();
    ASSERT_TRUE(waitFor([&] { return run->done; }, 3000));
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_EQ(run->result, true);
    const auto all = stored();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].name, QStringLiteral("DeepSeek · deepseek-v4-flash"));
    EXPECT_EQ(all[0].apiKey, QStringLiteral("sk-save-once-3"));
    EXPECT_EQ(all[0].maxTokens, 8192);
    EXPECT_FALSE(all[0].isSelected) << "a new configuration is not made current";
    expectNoSecret(QStringLiteral("sk-save-once-3"));
}

TEST_F(AIConfigDialogTest, TheConnectionTestSendsTheFormToTheModelAndNeverShowsTheKey)
{
    const QString key = QStringLiteral("sk-echoed-by-provider-4");
    QList<QByteArray> auth;
    QList<agent::test::FakeLlmServer::Reply> replies{
        {200,
         {R"({"choices":[{"index":0,"message":{"role":"assistant","content":"hi"},"finish_reason":"stop"}]})"},
         {{"Content-Type", "application/json"}}},
        {401,
         {QByteArray(R"({"error":{"message":"Incorrect API key provided: )") + key.toUtf8() + R"("}})"},
         {{"Content-Type", "application/json"}}},
    };
    agent::test::FakeLlmServer server([&](const agent::test::FakeLlmServer::Request &r) {
        auth.append(r.headers.value("authorization"));
        return replies.takeFirst();
    });
    AIConfigDialog *d = open();
    ASSERT_TRUE(d);
    click(d, QStringLiteral("自定义平台"));
    type(d, texts::kCustomNameLabel, QStringLiteral("本机假模型"));
    type(d, texts::kApiKeyHeading, key);
    type(d, texts::kCustomAddressLabel, server.baseUrl());
    type(d, texts::kModelNameLabel, QStringLiteral("fake-model"));
    click(d, texts::kTest);
    ASSERT_TRUE(waitFor([&] { return !d->controller()->isTesting() && !result(d).isEmpty(); }));
    EXPECT_EQ(result(d), QStringLiteral("连接成功，模型响应正常"));
    EXPECT_TRUE(d->resultBox()->success());
    click(d, texts::kTest);
    ASSERT_TRUE(waitFor([&] { return !d->controller()->isTesting() && !result(d).isEmpty(); }));
    EXPECT_TRUE(result(d).startsWith(QStringLiteral("连接测试失败: "))) << result(d).toStdString();
    EXPECT_FALSE(result(d).contains(key));
    ASSERT_EQ(auth.size(), 2);
    EXPECT_EQ(auth[0], QByteArray("Bearer ") + key.toUtf8());
    EXPECT_TRUE(stored().isEmpty()) << "a test stores nothing";
    expectNoSecret(key);
}

TEST_F(AIConfigDialogTest, OnAShortWindowTheFormScrollsAndTheFooterStaysInSight)
{
    struct Row
    {
        int windowHeight;
        int frameHeight;
    };
    for (const Row row : {Row{860, AIConfigDialog::kHeight}, Row{560, 512}, Row{300, 360}}) {
        SCOPED_TRACE(row.windowHeight);
        window.resize(900, row.windowHeight);
        settle(20);
        AIConfigDialog *d = open();
        ASSERT_TRUE(d);
        auto *frame = openHost()->findChild<DesktopDialogFrame *>();
        EXPECT_EQ(frame->height(), row.frameHeight);
        EXPECT_TRUE(frame->rect().contains(d->saveButton()->mapTo(frame, d->saveButton()->rect().bottomRight())));
        openHost()->dismiss();
        waitFor([&] { return run->done; });
    }
}
