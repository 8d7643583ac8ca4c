/*
 * Checks how the space wizard's form becomes stored server and key JSON, and how that JSON is read
 * back into the form and into a backup config. The early tests call the functions behind the
 * records alias with literal values; later ones go through SpaceWizardCore and
 * ZoltbakUtil::createConfig. The two tests that need stored settings reset the singletons, open
 * ConfigServiceImpl in a temporary home, and reset again at their end while that home still
 * exists. Most checks run over a table of cases whose name is streamed into the expectation, so a
 * failure tells which row broke.
 */
#include "app/service/backup/zoltbak_util.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/user/cloud_config_store.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/view/desktop/settings/space/wizard/wizard_test_support.h"
#include "app/view/desktop/settings/space/wizard/space_storage_records.h"
#include "app/view/desktop/settings/space/wizard/space_wizard_core.h"
#include "backup/src/config/zoltbak_config.h"
#include "base/json_util.h"
#include "base/reset_registry.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "cloud_client/src/user_service.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace tavrio;
namespace records = tavrio::SpaceStorageRecords;
using tavrio::test::paddedFields;

namespace {

// Handed to buildServerConfig as the official address; the expected JSON repeats it unchanged,
// closing slash included.
const QString kOfficial = QStringLiteral("https://api.tavrio.example/");

} // namespace

// An absent type gives no record at all, while an unknown type gives the empty object "{}". The
// two must stay apart, which is why the expected value is optional.
TEST(SpaceStorageRecords, EachServerTypeIsWrittenTrimmedWithPasswordsAsTyped)
{
    using Official = ServerRecordRules::Official;
    const OfficialAccount signedIn{true, QStringLiteral("acc@example.com"), QStringLiteral("acc")};
    // A default-constructed account stands for nobody signed in.
    const OfficialAccount signedOut{};
    struct Case
    {
        const char *name;
        std::optional<QString> type;
        SpaceServerFields fields;
        OfficialAccount account;
        Official official;
        std::optional<QString> expected;
    };
    // All rows use the same padded form, so the account and the rule alone decide the official
    // record. With accountOrFields, a signed-in account wins over the typed email and its password
    // is written empty; signed out, the typed email is written trimmed and the password " pw "
    // keeps its blanks. accountWithEmptyPassword ignores the fields even when there is no account,
    // giving an empty email, and accountOnly leaves the password key out.
    const QList<Case> cases = {
        {"official, signed in", SpaceServerType::official, paddedFields(), signedIn, Official::accountOrFields,
         R"({"serverUrl":"https://api.tavrio.example/","email":"acc@example.com","password":""})"},
        {"official, from the fields", SpaceServerType::official, paddedFields(), signedOut, Official::accountOrFields,
         R"({"serverUrl":"https://api.tavrio.example/","email":"me@example.com","password":" pw "})"},
        {"official, the dialog's way without an account", SpaceServerType::official, paddedFields(), signedOut,
         Official::accountWithEmptyPassword, R"({"serverUrl":"https://api.tavrio.example/","email":"","password":""})"},
        {"official, no password key", SpaceServerType::official, paddedFields(), signedIn, Official::accountOnly,
         R"({"serverUrl":"https://api.tavrio.example/","email":"acc@example.com"})"},
        {"an unknown type", QStringLiteral("ftp"), paddedFields(), signedOut, Official::accountOrFields, "{}"},
        {"no type", std::nullopt, paddedFields(), signedOut, Official::accountOrFields, std::nullopt},
    };
    for (const Case &c : cases) {
        ServerRecordRules rules;
        rules.official = c.official;
        // The texts are compared as strings, so key order and spacing count as well as the values.
        EXPECT_EQ(records::buildServerConfig(c.type, c.fields, c.account, kOfficial, rules), c.expected) << c.name;
    }
    // The forms every wizard writes alike, whoever is signed in.
    for (const tavrio::test::ServerConfigCase &c : tavrio::test::serverConfigCases()) {
        // The rules argument is left at its default here, and both accounts must give the same
        // text: sign-in state may not leak into the records of these types.
        for (const OfficialAccount &account : {signedIn, signedOut})
            EXPECT_EQ(records::buildServerConfig(c.type, c.fields, account, kOfficial), c.expected) << c.name;
    }
}

TEST(SpaceStorageRecords, AFormIsCompleteByItsTypesRules)
{
    const OfficialAccount signedIn{true, QStringLiteral("a@example.com"), std::nullopt};
    // Only the passwords are replaced by three blanks; the other fields stay filled, so a refusal
    // can come only from the password rule.
    SpaceServerFields blanks = paddedFields();
    blanks.privatePassword = QStringLiteral("   ");
    blanks.webdavPassword = QStringLiteral("   ");
    SpaceServerFields noRegion = paddedFields();
    noRegion.s3Region.clear();
    SpaceServerFields noBucket = paddedFields();
    noBucket.s3Bucket = QStringLiteral("  ");
    // Both switches are on in strict, while a case with {} runs under the default rules. Pairs of
    // rows with the same form and different rules show what each switch changes.
    ServerRecordRules strict;
    strict.passwordMustNotBeBlank = true;
    strict.officialNeedsAccount = true;
    struct Case
    {
        const char *name;
        std::optional<QString> type;
        SpaceServerFields fields;
        OfficialAccount account;
        ServerRecordRules rules;
        bool complete;
    };
    // A signed-in account completes the official form with no field filled, even under strict
    // rules. For S3 the region may be empty, but a bucket of two blanks counts as missing under
    // the default rules too.
    const QList<Case> cases = {
        {"no type", std::nullopt, paddedFields(), signedIn, {}, false},
        {"unknown type", QStringLiteral("ftp"), paddedFields(), signedIn, {}, false},
        {"official signed in", SpaceServerType::official, SpaceServerFields{}, signedIn, strict, true},
        {"official typed", SpaceServerType::official, paddedFields(), {}, {}, true},
        {"official typed, account needed", SpaceServerType::official, paddedFields(), {}, strict, false},
        {"blank passwords count as typed", SpaceServerType::privateServer, blanks, {}, {}, true},
        {"blank passwords refused", SpaceServerType::privateServer, blanks, {}, strict, false},
        {"blank webdav password refused", SpaceServerType::webdav, blanks, {}, strict, false},
        {"s3 without region", SpaceServerType::s3, noRegion, {}, {}, true},
        {"s3 with a blank bucket", SpaceServerType::s3, noBucket, {}, {}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(records::isServerFormComplete(c.type, c.fields, c.account, c.rules), c.complete) << c.name;
}

TEST(SpaceStorageRecords, OnlyAPrivateKeyWithBothPartsIsWrittenAndReadersDefaultToPublic)
{
    // A public space gets no key record, even when both parts are given.
    EXPECT_EQ(records::buildKeyConfig(true, "k", "s"), std::nullopt);
    EXPECT_EQ(records::buildKeyConfig(false, "  ", "s"), std::nullopt);
    EXPECT_EQ(records::buildKeyConfig(false, "k", " "), std::nullopt);
    // Unlike a server password, the secret is trimmed: " abc " is stored as "abc", just as " key_1
    // " becomes "key_1".
    EXPECT_EQ(records::buildKeyConfig(false, " key_1 ", " abc "),
              R"({"isPublic":false,"secretKey":"key_1","secret":"abc"})");

    struct Case
    {
        const char *name;
        std::optional<QString> text;
        bool isPublic;
        std::optional<QString> secretKey;
        std::optional<QString> secret;
    };
    // Whatever cannot be read falls back on its own, without spoiling the rest. Text that is not a
    // JSON object reads as public with no key; an object without isPublic is public but still
    // yields "k" and "s"; a numeric secretKey of 7 reads as absent while isPublic false is kept.
    const QList<Case> cases = {
        {"none", std::nullopt, true, std::nullopt, std::nullopt},
        {"empty", QString(), true, std::nullopt, std::nullopt},
        {"not JSON", QStringLiteral("{oops"), true, std::nullopt, std::nullopt},
        {"an array", QStringLiteral("[1]"), true, std::nullopt, std::nullopt},
        {"isPublic missing", R"({"secretKey":"k","secret":"s"})", true, QStringLiteral("k"), QStringLiteral("s")},
        {"private", R"({"isPublic":false,"secretKey":"k","secret":"s"})", false, QStringLiteral("k"),
         QStringLiteral("s")},
        {"a key id of another kind", R"({"isPublic":false,"secretKey":7})", false, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        const KeyConfigView view = records::readKeyConfig(c.text);
        EXPECT_EQ(view.isPublic, c.isPublic) << c.name;
        EXPECT_EQ(view.secretKey, c.secretKey) << c.name;
        EXPECT_EQ(view.secret, c.secret) << c.name;
    }
}

TEST(SpaceStorageRecords, StoredSettingsComeBackIntoTheForm)
{
    // The same fields object takes the S3 record and then the WebDAV one, since each type fills
    // members of its own.
    SpaceServerFields f;
    // The record has neither region nor sub-type and is still accepted: the region comes back
    // empty and the sub-type as s3.
    EXPECT_TRUE(records::fillFieldsFromServerConfig(
        SpaceServerType::s3, R"({"endpoint":"e","accessKey":"a","secretKey":"s","bucket":"b"})", f));
    EXPECT_EQ(f.s3Endpoint, "e");
    EXPECT_EQ(f.s3Region, "");
    EXPECT_EQ(f.s3SubType, SpaceServerType::s3);
    // A missing user name becomes an empty string and does not make the read fail; the password
    // comes back with its blanks.
    EXPECT_TRUE(records::fillFieldsFromServerConfig(SpaceServerType::webdav, R"({"url":"u","password":" p "})", f));
    EXPECT_EQ(f.webdavPassword, " p ");
    EXPECT_EQ(f.webdavUsername, "");
    SpaceServerFields partial;
    // An email of the wrong JSON kind makes the call return false, yet serverUrl has been stored
    // by then. A caller must not take false to mean that the fields are untouched.
    EXPECT_FALSE(
        records::fillFieldsFromServerConfig(SpaceServerType::privateServer, R"({"serverUrl":"x","email":3})", partial));
    EXPECT_EQ(partial.privateUrl, "x");
    EXPECT_FALSE(records::fillFieldsFromServerConfig(SpaceServerType::privateServer, "nope", partial));
}

TEST(SpaceStorageRecords, GeneratedKeysAreTwoVersion4UuidsFromTheSecureSource)
{
    // Two UUIDs of 32 hex digits each, joined without dashes and in lower case, make 64
    // characters.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    // The top two bits of a version 4 UUID's variant digit are fixed at binary 10, which leaves 8,
    // 9, a or b.
    const QString variants = QStringLiteral("89ab");
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString key = records::generateKey();
        ASSERT_TRUE(hex.match(key).hasMatch()) << key.toStdString();
        // Positions 13, 45, 17 and 49 counted from one.
        ASSERT_EQ(key.at(12), u'4') << key.toStdString();
        // The second UUID starts at index 32, so its version digit is at 32 + 12 = 44 and its
        // variant digit at 32 + 16 = 48.
        ASSERT_EQ(key.at(44), u'4') << key.toStdString();
        ASSERT_TRUE(variants.contains(key.at(16))) << key.toStdString();
        ASSERT_TRUE(variants.contains(key.at(48))) << key.toStdString();
        seen.insert(key);
    }
    // A set drops duplicates, so a size of 1000 means that no key came up twice.
    EXPECT_EQ(seen.size(), 1000);
    EXPECT_EQ(records::generateKeyId(1700000000123), "key_1700000000123");
}

TEST(SpaceStorageRecords, GeneratingAgainReplacesTheKeyAndKeepsTheKeyId)
{
    SpaceWizardCore core;
    core.generateKey();
    // The wizard started without a key id, so the first generateKey supplied one; from here on
    // generating may change only the secret.
    const QString id = core.secretKey();
    const QString first = core.secret();
    EXPECT_TRUE(id.startsWith("key_"));
    core.generateKey();
    EXPECT_EQ(core.secretKey(), id);
    EXPECT_NE(core.secret(), first);
    // An id entered by hand is kept in the same way as a generated one.
    core.setSecretKey(QStringLiteral("mine"));
    core.generateKey();
    EXPECT_EQ(core.secretKey(), "mine");
    // An imported key is taken whatever its form; the key id stays.
    core.importKeyFromInput(QStringLiteral("短 key!"));
    EXPECT_EQ(core.secret(), "短 key!");
    EXPECT_EQ(core.secretKey(), "mine");
}

TEST(SpaceStorageRecords, TheStorageReaderAppliesItsDefaults)
{
    base::resetAllForTesting();
    base::test::TempHome home;
    // createConfig is called after the config service has finished opening, hence the wait.
    base::test::wait(ConfigServiceImpl::instance().init(home.file("config")));
    struct Case
    {
        const char *name;
        QString type;
        QString server;
        std::optional<QString> key;
        QString endpoint;
        QString region;
        QString storageType;
        bool isPrivate;
    };
    const QList<Case> cases = {
        {"bare host, no region", "s3", R"({"endpoint":"s3.local:9000","accessKey":"a","secretKey":"s","bucket":"b"})",
         std::nullopt, "http://s3.local:9000", "us-east-1", "s3", false},
        {"empty region stays", "s3",
         R"({"endpoint":"https://s3.local","accessKey":"a","secretKey":"s","bucket":"b","region":"","s3SubType":"minio"})",
         R"({"secretKey":"k","secret":"s"})", "https://s3.local", "", "minio", false},
        {"minio reads as s3", "minio", R"({"endpoint":"http://m","accessKey":"a","secretKey":"s","bucket":"b"})",
         R"({"isPublic":false,"secretKey":"k","secret":"s"})", "http://m", "us-east-1", "s3", true},
    };
    for (const Case &c : cases) {
        SpaceConfig space;
        space.uuid = QStringLiteral("reader-space");
        space.storagePath = home.file("space");
        space.serverType = c.type;
        space.serverConfig = c.server;
        // The second case's key has no isPublic, so it must read as public and leave isPrivate
        // false.
        space.keyConfig = c.key;
        const auto config = base::test::wait(ZoltbakUtil::createConfig(space));
        ASSERT_TRUE(config) << c.name;
        const base::Json storage = base::parseJson(config->storageConfig.value_or(QString()));
        EXPECT_EQ(base::fromStd(storage.value("endpoint", "")), c.endpoint) << c.name;
        // The fallback "?" tells a region key that is missing from one stored as an empty string,
        // which an empty fallback would hide.
        EXPECT_EQ(base::fromStd(storage.value("region", "?")), c.region) << c.name;
        EXPECT_EQ(config->storageType, c.storageType) << c.name;
        EXPECT_EQ(config->isPrivate, c.isPrivate) << c.name;
    }
    // The reads it started end while the home still stands.
    test::resetAppSingletonsForTesting();
}

TEST(SpaceStorageRecords, ThePrivateAddressComesFromTheSelectedServerOnlyIntoAnEmptyField)
{
    base::resetAllForTesting();
    base::test::TempHome home;
    base::test::wait(ConfigServiceImpl::instance().init(home.file("config")));
    // The user service reads the server list and the selection through this store, so it is set
    // before any wizard is made.
    cloud_client::UserServiceImpl::instance().setConfigStore(&CloudConfigStore::instance());
    auto &config = ConfigServiceImpl::instance();
    // Writes one entry both as the whole server list and as the selected server, under the same
    // uuid, so the two settings agree.
    const auto select = [&](const char *type) {
        const base::Json entry = {{"uuid", "s1"}, {"address", "https://saved.example/"}, {"type", type}};
        config.writeConfig(cloud_client::UserServiceImpl::kServerListKey,
                           base::jsonToString(base::Json::array({entry})));
        config.writeConfig(cloud_client::UserServiceImpl::kSelectedServerKey, base::jsonToString(entry));
    };
    struct Case
    {
        const char *name;
        const char *serverType;
        QString typed;
        QString expected;
    };
    const QList<Case> cases = {
        {"a server", "server", QString(), "https://saved.example/"},
        {"a local entry", "local", QString(), QString()},
        {"an address already typed", "server", "https://mine.example", "https://mine.example"},
    };
    for (const Case &c : cases) {
        // The selection is stored before the wizard exists, so the wizard finds it whenever it
        // looks.
        select(c.serverType);
        SpaceWizardCore core;
        // The typed value goes in before the type is chosen: selectServerType must find it there
        // and leave it alone. With an empty value the same call has to bring in the saved address,
        // but for an entry of type "local" the field stays empty.
        core.editFields([&](SpaceServerFields &f) { f.privateUrl = c.typed; });
        core.selectServerType(SpaceServerType::privateServer);
        EXPECT_EQ(core.fields().privateUrl, c.expected) << c.name;
    }
    test::resetAppSingletonsForTesting();
}
