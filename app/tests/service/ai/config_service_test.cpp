/*
 * Runs AIConfigService against a real configuration store and a real database in a temporary home,
 * and checks selection, caching, default models, validation and the protection of keys. The
 * fixture resets the shared singletons around each test and registers one space, "sp", whose
 * database holds the provider rows; the MCP settings go to the configuration store instead. Tests
 * write through the service and then look at the stored form directly, or change it directly and
 * read it back through the service. Console output is collected throughout and searched for the
 * key at the end.
 */
#include "app/service/ai/ai_config_service.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/utils/space_util.h"
#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "local_store/src/dao/ai_provider_config_dao.h"
#include "local_store/src/database/local_database.h"

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

using namespace tavrio;
using base::test::wait;

namespace {

// A distinctive text that goes into the configurations built here, so a plain search of a column,
// a setting or a console line shows whether it leaked.
const QString kKey = QStringLiteral("sk-planted-config-99");

class AIConfigServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before anything else, so that lines logged during set-up are collected too.
        base::setConsoleSinkForTesting([this](const QString &line) { console.append(line); });
        // These objects outlive a test. Without the resets a test could see the cache or the open
        // database of the one before it.
        ConfigServiceImpl::resetForTesting();
        local_store::LocalDatabase::resetForTesting();
        local_store::AIProviderConfigDao::resetForTesting();
        AIConfigService::resetForTesting();
        // The store has to be open in the temporary home before a space can be added to it.
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        SpaceConfig s;
        s.uuid = "sp";
        s.storagePath = home.file("space");
        wait(SpaceConfigService::instance().addConfig(s));
    }
    void TearDown() override
    {
        // The service and the DAO go first, then the database is closed and the close awaited, and
        // only then is its registry reset. The configuration store goes last.
        AIConfigService::resetForTesting();
        local_store::AIProviderConfigDao::resetForTesting();
        wait(local_store::LocalDatabase::close());
        local_store::LocalDatabase::resetForTesting();
        ConfigServiceImpl::resetForTesting();
        // The sink holds this fixture's pointer, so it must be gone before the fixture is
        // destroyed.
        base::setConsoleSinkForTesting({});
        // Runs after the shutdown above, so lines logged while closing are searched as well.
        for (const QString &line : console)
            EXPECT_FALSE(line.contains(kKey)) << line.toStdString();
    }
    // The raw column, read past the service.
    QString rawColumn(const char *column, const QString &uuid)
    {
        auto db = wait(local_store::LocalDatabase::getInstance(wait(SpaceUtil::getDatabasePath("sp"))));
        // A column name cannot be a bound parameter, so it is joined into the text: pass literals
        // only. The uuid is bound.
        const std::string sql = std::string("SELECT ") + column + " FROM ai_provider_config WHERE uuid = ?";
        return wait(db->run([=](SQLite::Database &d) {
            SQLite::Statement st(d, sql);
            st.bind(1, uuid.toStdString());
            // A marker for a missing row, so that it cannot be mistaken for an empty column.
            return st.executeStep() ? QString::fromStdString(st.getColumn(0).getString()) : QStringLiteral("<none>");
        }));
    }
    // Model, base address and token limit stay unset, which lets the tests see the defaults; a
    // test sets what it needs on the returned value.
    static AIConfigInfo info(const char *uuid, AIProviderType type, bool selected)
    {
        AIConfigInfo i;
        i.uuid = QString::fromLatin1(uuid);
        i.name = i.uuid + QStringLiteral("名");
        i.type = type;
        i.apiKey = kKey;
        i.isSelected = selected;
        return i;
    }

    base::test::TempHome home;
    QStringList console;
};

} // namespace

TEST_F(AIConfigServiceTest, SelectionCacheAndProtectedKey)
{
    AIConfigService &svc = AIConfigService::instance("sp");
    int changes = 0;
    svc.addListener([&] { ++changes; });
    AIConfigInfo a = info("a", AIProviderType::anthropic, true);
    a.maxTokens = 4096;
    wait(svc.saveConfig(a));
    wait(svc.saveConfig(info("b", AIProviderType::ollama, false)));
    auto current = wait(svc.getCurrentConfig());
    ASSERT_TRUE(current);
    EXPECT_EQ(current->type, AIProviderType::anthropic);
    EXPECT_EQ(current->apiKey, kKey);
    EXPECT_EQ(current->maxTokens, 4096);
    // No model was saved: this is the default for the anthropic type.
    EXPECT_EQ(current->model, "claude-3-5-sonnet-20241022");
    // Read again from the cache: the first answer must not have emptied it.
    auto again = wait(svc.getCurrentConfig());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->apiKey, kKey);
    EXPECT_EQ(again->model, current->model);

    // The stored column holds the protected form, never the key itself.
    const QString raw = rawColumn("apiKey", "a");
    EXPECT_NE(raw, kKey);
    EXPECT_FALSE(raw.contains(kKey));
    // The token limit has no column of its own here; it is kept as JSON in extraConfig.
    EXPECT_EQ(rawColumn("extraConfig", "a"), R"({"maxTokens":4096})");

    // Saving the selected one unselected keeps it selected and refreshes the cache.
    a.isSelected = false;
    a.model = QStringLiteral("glm-5.1");
    wait(svc.saveConfig(a));
    EXPECT_EQ(wait(svc.getCurrentConfig())->model, "glm-5.1");
    const auto all = wait(svc.getAllConfigs());
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].uuid, "a");
    EXPECT_TRUE(all[0].isSelected);
    // toProviderConfig fills the unset model by provider type, which gives llama3 for ollama.
    EXPECT_EQ(all[1].toProviderConfig().model, "llama3");

    wait(svc.selectConfig("b"));
    EXPECT_EQ(wait(svc.getCurrentConfig())->type, AIProviderType::ollama);
    wait(svc.deleteConfig("b"));
    // Deleting the selected configuration leaves none selected; "a" does not take its place.
    EXPECT_FALSE(wait(svc.getCurrentConfig()));
    // Three saves, one selection and one deletion. The reads in between notify nobody.
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(&AIConfigService::instance("sp"), &svc);
}

TEST_F(AIConfigServiceTest, TypeNamesValidationAndDefaults)
{
    struct Case { const char *name; AIProviderType type; };
    // Names are compared with case: "deepseek" is known, while "Deepseek" falls back to openai
    // just as the unlisted "google" does.
    for (const Case &c : {Case{"claude", AIProviderType::anthropic}, Case{"deepseek", AIProviderType::deepseek},
                          Case{"google", AIProviderType::openai}, Case{"Deepseek", AIProviderType::openai},
                          Case{"", AIProviderType::openai}})
        EXPECT_EQ(aiProviderTypeFromAgentName(QString::fromLatin1(c.name)), c.type) << c.name;

    AIConfigInfo ollama = info("o", AIProviderType::ollama, false);
    ollama.apiKey.reset();
    // For ollama the address is what counts: it fails without one and passes with one, though it
    // has no key in either case.
    EXPECT_FALSE(AIConfigService::validateConfig(ollama));
    ollama.baseUrl = QStringLiteral("http://127.0.0.1:11434");
    EXPECT_TRUE(AIConfigService::validateConfig(ollama));
    AIConfigInfo openai = info("p", AIProviderType::openai, false);
    // The optional now holds a value, but an empty one, and validation treats that like no key.
    openai.apiKey = QString();
    EXPECT_FALSE(AIConfigService::validateConfig(openai));

    // A stored row without a model loads as gpt-4o-mini; a mock row is removed.
    AIConfigService &svc = AIConfigService::instance("sp");
    AIConfigInfo o = info("o", AIProviderType::ollama, true);
    wait(svc.saveConfig(o));
    // Drops the instance that may have the saved configuration cached, so the next read has to
    // load the row. From here on the instance is looked up again and svc is not used.
    AIConfigService::resetForTesting();
    EXPECT_EQ(wait(AIConfigService::instance("sp").getCurrentConfig())->model, "gpt-4o-mini");
    AIConfigInfo mock = info("m", AIProviderType::openai, false);
    wait(AIConfigService::instance("sp").saveConfig(mock));
    auto db = wait(local_store::LocalDatabase::getInstance(wait(SpaceUtil::getDatabasePath("sp"))));
    // Edits the rows behind the service's back to produce contents that saveConfig is not asked to
    // write here, such as extraConfig that is not valid JSON.
    wait(db->run([](SQLite::Database &d) {
        d.exec("UPDATE ai_provider_config SET providerType = 'mock', extraConfig = '{bad' WHERE uuid = 'm'");
        d.exec("UPDATE ai_provider_config SET extraConfig = '{bad', apiKey = '' WHERE uuid = 'o'");
    }));
    // This reads the rows and not a cache, as it sees the edits just made. It also writes: listing
    // is what marks the mock row as deleted.
    const auto all = wait(AIConfigService::instance("sp").getAllConfigs());
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].uuid, "o");
    // Unreadable extraConfig costs only the values in it; the row itself still loads.
    EXPECT_FALSE(all[0].maxTokens);
    EXPECT_FALSE(all[0].apiKey);
    // Deleted softly: the row stays, marked.
    EXPECT_NE(rawColumn("deleted", "m"), "0");
    EXPECT_NE(rawColumn("deleted", "m"), "");
}

TEST_F(AIConfigServiceTest, McpSettingsKeepTheirKeyProtected)
{
    AIConfigService &svc = AIConfigService::instance("sp");
    EXPECT_FALSE(wait(svc.getMcpConfig()));
    MCPConfig c;
    c.port = 7001;
    c.key = kKey;
    wait(svc.saveMcpConfig(c));
    // Reads the setting as stored, past the service.
    const auto stored = ConfigServiceImpl::instance().readConfig<QString>("mcp_config");
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->contains(kKey));
    // Equality with the original shows that reading undoes the protection and restores the key.
    EXPECT_EQ(wait(svc.getMcpConfig()), c);
    // The text form names host and port but not the key, so it can be logged. The host was never
    // set and shows its default.
    EXPECT_EQ(c.toString(), "MCPConfig(host: localhost, port: 7001, summary: HTTP: localhost:7001)");

    // A key stored in the clear earlier still reads.
    ConfigServiceImpl::instance().writeConfig("mcp_config", QVariant(QString(R"({"host":"h","port":1,"key":"plain"})")));
    EXPECT_EQ(wait(svc.getMcpConfig())->key, "plain");
    // A port given as a string is refused and the result is empty; the number 80 is not read out
    // of it.
    EXPECT_FALSE(MCPConfig::fromJsonString(R"({"port":"80"})"));
    // A null host and absent fields are not errors: they take the defaults.
    const MCPConfig d = *MCPConfig::fromJsonString(R"({"host":null})");
    EXPECT_EQ(d, MCPConfig::defaultConfig());
    EXPECT_FALSE((MCPConfig{QString(), 1, std::nullopt}).isValid());
}
