/*
 * Drives the controller of the model configuration form without its page, calling the setters a
 * user's taps and typing would reach and then reading the form, the result message, the toast and
 * the stored rows. The fixture starts one controller per test and waits for its first load;
 * stored() goes round the controller to the service, so a check compares the form's outcome with
 * what was really kept. Saves, deletes and connection tests are asynchronous and are waited for
 * before anything is asserted. The last test stands apart: it calls a static conversion of a
 * peer's map and needs neither fixture nor controller.
 */
#include "app/tests/view/settings_ai/ai_settings_fixture.h"

#include "agent/tests/fakes/fake_llm_server.h"
#include "app/service/ai/ai_config_service.h"
#include "app/view/mobile/ai/model_config/mobile_model_config_controller.h"
#include "app/view/mobile/ai/model_config/mobile_model_config_texts.h"
#include "app/widgets/app/toast.h"
#include "base/testing/wait.h"

#include <QUuid>

#include <memory>

using namespace tavrio;
using namespace tavrio::test;
using base::test::wait;
namespace texts = tavrio::mobile_model_config_texts;

namespace {

// An unknown id records a failure without stopping the test, and the caller goes on with a
// default-constructed preset.
AIPlatformPreset preset(const QString &id)
{
    for (const AIPlatformPreset &p : AIPlatformRegistry::all())
        if (p.id == id)
            return p;
    ADD_FAILURE() << "no preset " << id.toStdString();
    return {};
}

// A controller over the space "sp" of the fixture, started as its page starts it.
class ModelConfigControllerTest : public AISettingsTest
{
protected:
    void SetUp() override
    {
        AISettingsTest::SetUp();
        // The first argument is the uuid of the configuration in use; nullopt means that none is
        // current.
        c = new MobileModelConfigController(std::nullopt, &window);
        c->onInitState(&window, nullptr);
        // Loading is asynchronous, so no test body may begin before it ends. A failed assertion
        // here makes the test framework skip the body.
        ASSERT_TRUE(waitFor([&] { return !c->isLoadingConfigs; }));
    }
    // Reads the table through the service rather than c->configs, so a list that was changed only
    // in memory can't pass for a stored one.
    QList<AIConfigInfo> stored() { return wait(service().getAllConfigs()); }
    static AIConfigService &service() { return AIConfigService::instance(QStringLiteral("sp")); }
    void save()
    {
        wait(c->saveConfig());
        settle(10);
    }

    MobileModelConfigController *c = nullptr;
};

// The form renames a configuration only while its name still equals the one built from the preset
// and its default model. Here glm-5.1 is the default: going to glm-5.0 renames, but after that the
// name no longer matches the default's, so glm-4.7 leaves it alone.
TEST_F(ModelConfigControllerTest, TheNameFollowsTheModelOnlyWhileItIsThePresetsOwn)
{
    c->enterCreateMode();
    c->selectPlatform(preset(QStringLiteral("zhipu")));
    EXPECT_EQ(c->form.name, QStringLiteral("智谱 · glm-5.1"));
    EXPECT_EQ(c->form.model, QStringLiteral("glm-5.1"));
    c->selectModel(QStringLiteral("glm-5.0"));
    EXPECT_EQ(c->form.name, QStringLiteral("智谱 · glm-5.0"));
    // Compared with the name of the default model, not of the model before.
    c->selectModel(QStringLiteral("glm-4.7"));
    EXPECT_EQ(c->form.name, QStringLiteral("智谱 · glm-5.0"));
    // Going back to the list resets the model to the preset's default, while the name stays at
    // glm-5.0 under the same rule.
    c->pickModelFromList();
    EXPECT_EQ(c->form.model, QStringLiteral("glm-5.1"));
    EXPECT_EQ(c->form.name, QStringLiteral("智谱 · glm-5.0"));

    c->selectPlatform(preset(QStringLiteral("kimi")));
    c->setNameText(QStringLiteral("我的 Kimi"));
    c->selectModel(QStringLiteral("kimi-for-coding"));
    EXPECT_EQ(c->form.name, QStringLiteral("我的 Kimi"));
    // This value is no model id but the choice to type one: it switches the form to a free model
    // and empties the field.
    c->selectModel(QStringLiteral("__custom__"));
    EXPECT_TRUE(c->form.useCustomModel);
    EXPECT_TRUE(c->form.model.isEmpty());
}

// Each row fills the form as a user would and presses save or test; the
// result box then says what the row expects, and `stores` tells whether a
// row reached the table.
TEST_F(ModelConfigControllerTest, FormChecksAndValidationOneRowPerCase)
{
    using Fill = std::function<void(MobileModelConfigController &)>;
    // Builds a step that runs later, in the loop, so it captures its arguments by value. A null
    // address means the setter isn't called and the address the custom preset brought stays; the
    // Ollama row relies on that to be saved without typing one. The model is set in either case.
    const auto custom = [](AIProviderType type, QString name, QString address, QString model) {
        return [=](MobileModelConfigController &m) {
            m.selectPlatform(AIConfigForm::customPresetFor(type));
            m.setNameText(name);
            if (!address.isNull())
                m.setBaseUrlText(address);
            m.setModelText(model);
        };
    };
    struct Row
    {
        const char *name;
        Fill fill;
        // True presses the connection test, false presses save.
        bool test;
        // Looked for in the toast when the row is stored, and in the form's result message
        // otherwise.
        QString message;
        // Read for save rows only; a test row ends before the table is looked at.
        bool stores;
    };
    // The custom rows fill in one more field each time and so pin the order of the checks: name,
    // then address, then model, and only then the key. With nothing filled in, the user is asked
    // for the name alone, although the address and the model are missing too.
    const Row rows[] =
        {
            {"save before a platform", [](auto &) {}, false, texts::kNeedName, false},
            {"test before a platform", [](auto &) {}, true, texts::kValidationFailed, false},
            {"preset needing a key, none typed", [](auto &m) { m.selectPlatform(preset(QStringLiteral("deepseek"))); },
             false, texts::kValidationFailed, false},
            {"preset with its name cleared",
             [](auto &m) {
        // The key is filled in so that only the name can be at fault; a name of two spaces counts
        // as none.
        m.selectPlatform(preset(QStringLiteral("deepseek")));
        m.setApiKeyText(QStringLiteral("sk-1"));
        m.setNameText(QStringLiteral("  "));
             },
             false, texts::kNeedName, false},
            {"custom without a name", custom(AIProviderType::openai, {}, {}, {}), false, texts::kNeedName, false},
            {"custom without an address", custom(AIProviderType::openai, QStringLiteral("我的"), {}, {}), false,
             texts::kNeedAddress, false},
            {"custom without a model",
             custom(AIProviderType::openai, QStringLiteral("我的"), QStringLiteral("https://api.example.com/v1"), {}),
             false, texts::kNeedModel, false},
            {"custom OpenAI without a key",
             custom(AIProviderType::openai, QStringLiteral("我的"), QStringLiteral("https://api.example.com/v1"),
                    QStringLiteral("gpt-4o")),
             false, texts::kValidationFailed, false},
            {"custom Ollama needs no key",
             custom(AIProviderType::ollama, QStringLiteral("本机"), QString(), QStringLiteral("llama3")), false,
             texts::kSaved, true},
            {"the Ollama preset needs no key", [](auto &m) { m.selectPlatform(preset(QStringLiteral("ollama"))); },
             false, texts::kSaved, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Counted anew for each row because the table isn't emptied between them: the second
        // Ollama row starts one higher than the first.
        const int before = stored().size();
        // Each row needs a fresh form, since a refused save leaves the form open with its values.
        // The key typed in the row with the cleared name, for one, would otherwise satisfy the
        // later row that expects a missing key.
        c->enterCreateMode();
        row.fill(*c);
        if (row.test) {
            wait(c->testConnection());
            EXPECT_EQ(c->testMessage.value_or(QString()), row.message);
            // The optional must hold false; an empty one, which means no result yet, fails the
            // check too.
            EXPECT_EQ(c->testSuccess, std::optional<bool>(false));
            continue;
        }
        save();
        if (row.stores) {
            // A successful save closes the form and reports in a toast. A refused one keeps the
            // form open, reports inside it and leaves the table as it was.
            EXPECT_FALSE(c->isEditing);
            EXPECT_EQ(Toast::lastMessage(), row.message);
            EXPECT_EQ(stored().size(), before + 1);
        } else {
            EXPECT_TRUE(c->isEditing);
            EXPECT_EQ(c->testMessage.value_or(QString()), row.message);
            EXPECT_EQ(c->testSuccess, std::optional<bool>(false));
            EXPECT_EQ(stored().size(), before);
        }
    }
}

TEST_F(ModelConfigControllerTest, SaveEditAndDeleteAreStoredAndReadBack)
{
    c->enterCreateMode();
    c->selectPlatform(preset(QStringLiteral("deepseek")));
    c->setApiKeyText(QStringLiteral("sk-deep-0001"));
    c->selectReasoningEffort(QStringLiteral("high"));
    save();
    ASSERT_EQ(stored().size(), 1);
    AIConfigInfo first = stored().first();
    // No name was typed, so this is the preset's own, built from its default model.
    EXPECT_EQ(first.name, QStringLiteral("DeepSeek · deepseek-v4-flash"));
    EXPECT_EQ(first.type, AIProviderType::deepseek);
    EXPECT_EQ(first.apiKey, QStringLiteral("sk-deep-0001"));
    EXPECT_EQ(first.reasoningEffort, QStringLiteral("high"));
    EXPECT_FALSE(first.isSelected);
    // fromString gives a null uuid for text it can't parse, so this checks that the save made a
    // well-formed one.
    EXPECT_FALSE(QUuid::fromString(first.uuid).isNull());
    ASSERT_EQ(c->configs.size(), 1);

    // Changing the platform while editing keeps the key and the reasoning effort.
    c->enterEditMode(first);
    // Only what belongs to the platform is replaced: the stored type changes from deepseek to
    // openai below, while what the user entered stays.
    c->selectPlatform(preset(QStringLiteral("xiaomi")));
    EXPECT_EQ(c->form.apiKey, QStringLiteral("sk-deep-0001"));
    EXPECT_EQ(c->form.reasoningEffort, QStringLiteral("high"));
    c->setNameText(QStringLiteral("小米编程"));
    save();
    ASSERT_EQ(stored().size(), 1);
    // The same uuid and a count still at 1 show that the edit replaced the row instead of adding a
    // second.
    EXPECT_EQ(stored().first().uuid, first.uuid);
    EXPECT_EQ(stored().first().name, QStringLiteral("小米编程"));
    EXPECT_EQ(stored().first().type, AIProviderType::openai);

    // The controller deletes without asking; the question to the user comes from the page.
    wait(c->deleteConfig(stored().first()));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(c->configs.isEmpty());
    EXPECT_EQ(Toast::lastMessage(), texts::kDeleted);
}

// Entering edit mode has to find the preset a stored configuration belongs to. An address that no
// preset has leads to a custom preset that carries the stored protocol, with the advanced part
// open and the model as free text.
TEST_F(ModelConfigControllerTest, EditingKeepsTheStoredProtocolAndAFreeModel)
{
    AIConfigInfo deepseek;
    deepseek.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    deepseek.name = QStringLiteral("自建 DeepSeek");
    deepseek.type = AIProviderType::deepseek;
    deepseek.apiKey = QStringLiteral("sk-x");
    deepseek.baseUrl = QStringLiteral("https://deepseek.internal.example/v1");
    deepseek.model = QStringLiteral("deepseek-chat");
    wait(service().saveConfig(deepseek));
    c->enterEditMode(deepseek);
    ASSERT_TRUE(c->form.selectedPreset);
    EXPECT_TRUE(c->form.selectedPreset->isCustom);
    EXPECT_EQ(c->form.selectedPreset->providerType, AIProviderType::deepseek);
    EXPECT_TRUE(c->form.showAdvanced);
    EXPECT_TRUE(c->form.useCustomModel);
    // Saved with nothing changed: the type must still be deepseek afterwards, not one taken over
    // from a default.
    save();
    EXPECT_EQ(stored().first().type, AIProviderType::deepseek);

    // This copy is never saved; it only shows how the form reads it.
    AIConfigInfo zhipu = deepseek;
    zhipu.type = AIProviderType::anthropic;
    // The address comes from the registry, so the match holds when the preset's address changes.
    zhipu.baseUrl = preset(QStringLiteral("zhipu")).baseUrl;
    // A model outside the preset's list turns on the free model, yet the preset is still
    // recognised by its address. The listed glm-4.7 below goes back to the plain choice.
    zhipu.model = QStringLiteral("glm-9-unlisted");
    c->enterEditMode(zhipu);
    EXPECT_EQ(c->form.selectedPreset->id, QStringLiteral("zhipu"));
    EXPECT_TRUE(c->form.useCustomModel);
    EXPECT_FALSE(c->form.showAdvanced);
    zhipu.model = QStringLiteral("glm-4.7");
    c->enterEditMode(zhipu);
    EXPECT_FALSE(c->form.useCustomModel);
}

TEST_F(ModelConfigControllerTest, ConnectionTestsReachALoopbackModelAndMaskTheKey)
{
    const QString key = QStringLiteral("sk-loopback-secret-42");
    // One reply for each expected request, in order: a success for the form's test, then a refusal
    // that repeats the key in its text, so there is something to mask. takeFirst needs a non-empty
    // list, so another request needs another reply here.
    QList<agent::test::FakeLlmServer::Reply> replies{
        {200,
         {R"({"choices":[{"index":0,"message":{"role":"assistant","content":"hi"},"finish_reason":"stop"}]})"},
         {{"Content-Type", "application/json"}}},
        {401,
         {QByteArray(R"({"error":{"message":"Incorrect API key provided: )") + key.toUtf8() + R"("}})"},
         {{"Content-Type", "application/json"}}},
    };
    // Filled by the server's callback through a reference; like the replies, it is declared before
    // the server and so outlives it.
    QList<QByteArray> auth;
    agent::test::FakeLlmServer server([&](const agent::test::FakeLlmServer::Request &r) {
        auth.append(r.headers.value("authorization"));
        return replies.takeFirst();
    });
    c->enterCreateMode();
    c->selectPlatform(AIConfigForm::customPresetFor(AIProviderType::openai));
    c->setNameText(QStringLiteral("本机假模型"));
    c->setApiKeyText(key);
    c->setBaseUrlText(server.baseUrl());
    c->setModelText(QStringLiteral("fake-model"));
    wait(c->testConnection());
    EXPECT_EQ(c->testMessage.value_or(QString()), QStringLiteral("连接成功，模型响应正常"));
    EXPECT_EQ(c->testSuccess, std::optional<bool>(true));
    ASSERT_EQ(auth.size(), 1);
    // The masking applies to what is shown; the request itself must carry the key in full.
    EXPECT_EQ(auth.first(), "Bearer " + key.toUtf8());

    // A listed configuration's test ends in a toast; the refused key is masked there.
    const AIConfigInfo listed = c->buildConfigFromForm();
    // Takes the second reply, the refusal.
    wait(c->testConfig(listed));
    EXPECT_TRUE(Toast::lastMessage().startsWith(QStringLiteral("✗ 连接测试失败: ")))
        << Toast::lastMessage().toStdString();
    EXPECT_FALSE(Toast::lastMessage().contains(key));
    // The running mark has to be cleared after a failure as well, or the configuration would look
    // as if it were still being tested.
    EXPECT_FALSE(c->isTestingConfig(listed.uuid));
    expectNoSecret(key);
}

TEST(ModelConfigRemoteMapTest, PeerMapsBecomeConfigurations)
{
    using base::Json;
    // Without a uuid there is nothing to identify the configuration by, so a missing and an empty
    // one both give no result.
    EXPECT_FALSE(MobileModelConfigController::buildRemoteConfig(Json{{"name", "无 uuid"}}));
    EXPECT_FALSE(MobileModelConfigController::buildRemoteConfig(Json{{"uuid", ""}}));
    // A map with little more than a uuid is still accepted: the name falls back to a fixed text,
    // an unknown type to openai, and the key stays unset rather than empty.
    const auto bare = MobileModelConfigController::buildRemoteConfig(Json{{"uuid", "u1"}, {"type", "mystery"}});
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->name, texts::kRemoteName);
    EXPECT_EQ(bare->type, AIProviderType::openai);
    EXPECT_FALSE(bare->apiKey);
    // Three conversions are checked: the type "claude" becomes anthropic, 4096.7 is cut to 4096
    // rather than rounded to 4097, and the peer's own selection is dropped, because it says
    // nothing about this device.
    const auto full = MobileModelConfigController::buildRemoteConfig(Json{{"uuid", "u2"},
                                                                          {"name", "远端"},
                                                                          {"type", "claude"},
                                                                          {"apiKey", "k"},
                                                                          {"maxTokens", 4096.7},
                                                                          {"isSelected", true}});
    ASSERT_TRUE(full);
    EXPECT_EQ(full->type, AIProviderType::anthropic);
    EXPECT_EQ(full->maxTokens, 4096);
    EXPECT_FALSE(full->isSelected);
    // A limit that isn't a number is left unset and doesn't cost the rest of the configuration.
    EXPECT_FALSE(
        MobileModelConfigController::buildRemoteConfig(Json{{"uuid", "u3"}, {"maxTokens", "many"}})->maxTokens);
}

} // namespace
