/*
 * Exercises the DAOs for AI provider configurations, chat sessions, chat messages and generated
 * files against the test fixture's database. Each DAO call is a coroutine that wait() runs to its
 * end, so the steps of a test happen strictly in order and later checks build on rows left by
 * earlier ones. Raw SQL is used next to the DAOs where a test must see the stored form, plant a
 * row the DAO would not write, or provoke a failure.
 */
#include "local_store/src/dao/ai_provider_config_dao.h"
#include "base/sql/sql.h"
#include "local_store/src/dao/chat_message_dao.h"
#include "local_store/src/dao/chat_session_dao.h"
#include "local_store/tests/dao_test_fixture.h"

#include "base/protected_store.h"

#include <SQLiteCpp/Database.h>

using namespace local_store;
using base::test::wait;

class AiChatDaoTest : public test::DaoTest
{
protected:
    // Reads the column past the DAO, so the caller sees the key as stored and not as decoded. Both
    // the row and its key must exist, because neither optional is checked before it is
    // dereferenced.
    QString storedKey(const QString &uuid)
    {
        return wait(db()->run([uuid](SQLite::Database &raw) {
            return *base::sql::queryFirst(raw, QStringLiteral("SELECT apiKey FROM ai_provider_config WHERE uuid = ?"), {uuid})
                        ->optText(QStringLiteral("apiKey"));
        }));
    }
};

// Sets only the uuid and the two values that the ordering and selection checks depend on; the rest
// keeps the struct's defaults.
static AIProviderConfigInfo config(const QString &uuid, qint64 selected, qint64 modified)
{
    AIProviderConfigInfo c;
    c.uuid = uuid;
    c.isSelected = selected;
    c.modifiedOn = modified;
    return c;
}

TEST_F(AiChatDaoTest, ApiKeysAreStoredProtectedAndReadBack)
{
    auto &dao = AIProviderConfigDao::getInstance(db());
    AIProviderConfigInfo c = config(QStringLiteral("c1"), 0, 1);
    c.apiKey = QStringLiteral("sk-secret-123");
    wait(dao.insert(c));
    const QString stored = storedKey(QStringLiteral("c1"));
    // Three views of one key: protected in the table, clear again through the DAO, and absent from
    // toString(), whose text could end up in a log.
    EXPECT_TRUE(base::ProtectedStore::isProtected(stored));
    EXPECT_FALSE(stored.contains(QLatin1String("sk-secret")));
    EXPECT_EQ(wait(dao.queryByUuid(QStringLiteral("c1")))->apiKey, QStringLiteral("sk-secret-123"));
    EXPECT_FALSE(c.toString().contains(QLatin1String("sk-secret")));

    // A clear key written by an earlier version reads as it is and is protected by the next update.
    wait(db()->run([](SQLite::Database &raw) {
        // Written with raw SQL because the DAO's insert would protect the key and the clear-text
        // case would never arise.
        base::sql::execute(raw, QStringLiteral("INSERT INTO ai_provider_config (uuid, providerType, apiKey, createdOn, modifiedOn) "
                                         "VALUES ('legacy', 'openai', 'sk-clear', 1, 1)"));
    }));
    auto legacy = *wait(dao.queryByUuid(QStringLiteral("legacy")));
    EXPECT_EQ(legacy.apiKey, QStringLiteral("sk-clear"));
    // The record goes back unchanged, which shows that the update alone is enough to protect the
    // key, without a new one being entered.
    EXPECT_EQ(wait(dao.update(legacy)), 1);
    EXPECT_TRUE(base::ProtectedStore::isProtected(storedKey(QStringLiteral("legacy"))));
    EXPECT_EQ(wait(dao.queryByUuid(QStringLiteral("legacy")))->apiKey, QStringLiteral("sk-clear"));

    AIProviderConfigInfo empty = config(QStringLiteral("e"), 0, 1);
    wait(dao.insert(empty));
    EXPECT_EQ(storedKey(QStringLiteral("e")), QString());
}

TEST_F(AiChatDaoTest, ConfigurationsDefaultsOrderAndSelection)
{
    auto &dao = AIProviderConfigDao::getInstance(db());
    // The same database must give the same DAO object, hence the comparison of addresses.
    EXPECT_EQ(&dao, &AIProviderConfigDao::getInstance(db()));
    wait(dao.insert(config(QStringLiteral("A"), 1, 5)));
    wait(dao.insert(config(QStringLiteral("B"), 0, 9)));
    AIProviderConfigInfo c = config(QStringLiteral("C"), 0, 3);
    // C is marked deleted, so the listing below has to hold two rows out of three.
    c.deleted = 1;
    wait(dao.insert(c));
    const auto all = wait(dao.getAllConfigs());
    ASSERT_EQ(all.size(), 2);
    // A comes first although B was modified later (5 against 9), so being selected outranks the
    // modification time.
    EXPECT_EQ(all[0].uuid, QStringLiteral("A"));
    EXPECT_EQ(all[1].uuid, QStringLiteral("B"));
    EXPECT_FALSE(all[1].deleted.has_value()); // stored NULL, still live

    EXPECT_EQ(wait(dao.setSelectedConfig(QStringLiteral("B"))), 1);
    EXPECT_EQ(wait(dao.getSelectedConfig())->uuid, QStringLiteral("B"));
    // An unknown uuid changes no row to selected, yet the earlier choice of B is still cleared,
    // leaving no selected configuration.
    EXPECT_EQ(wait(dao.setSelectedConfig(QStringLiteral("nobody"))), 0);
    EXPECT_FALSE(wait(dao.getSelectedConfig()).has_value());
    EXPECT_EQ(wait(dao.deleteByUuid(QStringLiteral("A"))), 1);
    // A deleted configuration is no longer found by uuid, unlike a deleted chat session, which the
    // next test still reads that way.
    EXPECT_FALSE(wait(dao.queryByUuid(QStringLiteral("A"))).has_value());

    // A row with nothing but a uuid shows which defaults fromMap fills in.
    const auto defaults = AIProviderConfigInfo::fromMap(base::RowMap{{QStringLiteral("uuid"), QStringLiteral("x")}});
    EXPECT_EQ(defaults.name, QStringLiteral("未命名配置"));
    EXPECT_EQ(defaults.providerType, QStringLiteral("openai"));
    EXPECT_EQ(defaults.apiKey, QString());

    AIProviderConfigInfo extra = defaults;
    extra.extraConfig = QStringLiteral(R"({"maxTokens":1000})");
    EXPECT_EQ((*extra.extraConfigMap())["maxTokens"].get<int>(), 1000);
    // "[1]" is valid JSON but not an object, and it is refused in the same way as text that does
    // not parse.
    for (const char *bad : {"[1]", "not json", ""}) {
        extra.extraConfig = QString::fromLatin1(bad);
        EXPECT_FALSE(extra.extraConfigMap().has_value()) << bad;
    }
    // An object without entries encodes to no value at all, not to "{}".
    EXPECT_FALSE(AIProviderConfigInfo::encodeExtraConfig(base::Json::object()).has_value());
    EXPECT_EQ(AIProviderConfigInfo::encodeExtraConfig(base::Json{{"reasoningEffort", "high"}}),
              QStringLiteral(R"({"reasoningEffort":"high"})"));
}

TEST_F(AiChatDaoTest, SessionsMessagesAndFiles)
{
    auto &sessions = ChatSessionDao::getInstance(db());
    auto &messages = ChatMessageDao::getInstance(db());
    ChatSessionInfo s;
    s.uuid = QStringLiteral("s1");
    s.title = QStringLiteral("对话");
    wait(sessions.insert(s));
    EXPECT_EQ(wait(sessions.deleteByUuid(QStringLiteral("s1"))), 1);
    // Deleting a session only marks it: the row is still found by uuid with deleted set to 1, but
    // it leaves the full listing.
    EXPECT_EQ(wait(sessions.queryByUuid(QStringLiteral("s1")))->deleted, 1);
    EXPECT_TRUE(wait(sessions.queryAll()).isEmpty());

    QList<ChatMessageInfo> batch;
    // Inserted newest first, so finding m1 at the front below proves that the query sorts by
    // createdOn and does not echo insertion order.
    for (int i : {2, 1}) {
        ChatMessageInfo m;
        m.uuid = QStringLiteral("m%1").arg(i);
        m.sessionUuid = QStringLiteral("s1");
        m.createdOn = i;
        batch.append(m);
    }
    wait(messages.insertBatch(batch));
    auto listed = wait(messages.queryBySessionUuid(QStringLiteral("s1")));
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].uuid, QStringLiteral("m1"));
    // The result is the number of messages affected, here both of the session's.
    EXPECT_EQ(wait(messages.deleteBySessionUuid(QStringLiteral("s1"))), 2);
    EXPECT_TRUE(wait(messages.queryBySessionUuid(QStringLiteral("s1"))).isEmpty());
    // Re-inserting brings them back live.
    wait(messages.insertBatch(batch));
    EXPECT_EQ(wait(messages.queryBySessionUuid(QStringLiteral("s1"))).size(), 2);

    // One bad message stores none of the batch.
    ChatMessageInfo bad;
    bad.uuid = QStringLiteral("m3");
    bad.sessionUuid = QStringLiteral("s1");
    auto broken = batch;
    // The list now starts with m4, a new message that would be acceptable by itself, followed by
    // the existing m1 and then m3.
    broken[0].uuid = QStringLiteral("m4");
    broken.append(bad);
    broken.append(bad);
    broken.last().uuid = QString(); // still unique? no: NOT NULL holds, so force a failure another way
    wait(db()->run([](SQLite::Database &raw) {
        // The trigger aborts the insert of m3 inside the database, so the failure comes in the
        // middle of the batch and not from a check made beforehand.
        base::sql::execute(raw, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ai_chat_message WHEN NEW.uuid = 'm3' "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }));
    EXPECT_ANY_THROW(wait(messages.insertBatch(broken)));
    // Still the two messages from before: had m4 been kept when m3 failed, the count would be 3.
    EXPECT_EQ(wait(messages.queryBySessionUuid(QStringLiteral("s1"))).size(), 2);

    const auto read = ChatMessageInfo::fromMap(base::RowMap{{QStringLiteral("uuid"), QStringLiteral("u")},
                                                      {QStringLiteral("sessionUuid"), QStringLiteral("s")}});
    EXPECT_EQ(read.role, QStringLiteral("user"));
    EXPECT_EQ(read.type, QStringLiteral("text"));
    EXPECT_EQ(read.content, QString());
    // role, type and content have defaults, but a message without a sessionUuid belongs to no
    // session, so reading it throws.
    EXPECT_THROW(ChatMessageInfo::fromMap(base::RowMap{{QStringLiteral("uuid"), QStringLiteral("u")}}), base::RowTypeError);

    wait(db()->run([](SQLite::Database &raw) {
        // Planted with raw SQL, naming only four columns; the delete below then has exactly one
        // row to report for the session.
        base::sql::execute(raw, QStringLiteral("INSERT INTO ai_generated_file (uuid, sessionUuid, fileName, createdOn) "
                                         "VALUES ('f', 's1', 'a.md', 1)"));
    }));
    EXPECT_EQ(wait(GeneratedFileDao::getInstance(db()).deleteBySessionUuid(QStringLiteral("s1"))), 1);
}
