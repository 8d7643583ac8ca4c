/*
 * Checks how a chat message becomes a row of the messages table and is read back. One test sends a
 * tool result group through a real database, writing by column position and reading by column
 * name; the others call the mapper directly with rare or broken values. Tool results have no
 * column of their own: they travel inside the metadata JSON and are taken out again on reading.
 */
#include "agent/src/shared/message_record.h"

#include "agent/tests/agent_test_support.h"
#include "base/sql/sql.h"
#include "base/testing/wait.h"

#include <SQLiteCpp/Database.h>

namespace agent::test {
namespace {

using base::Json;

// Turns the SQL arguments into Qt variants, so a test can look at one position as text, number or
// null.
QVariantList variants(const base::sql::Args &args)
{
    QVariantList out;
    for (const base::SqlValue &v : args)
        out.append(base::sql::toVariant(v));
    return out;
}

using MessageRecordTest = AgentDbTest;

// Sets a device id and thinking on purpose, since neither comes back from the row, and leaves
// `updatedAt` unset to reach the fallback to the creation time.
ChatMessage fullGroup()
{
    ChatMessage m = ChatMessage::toolResultGroup("g1", "e1", {{"c1", "a", false, std::nullopt}, {"c2", "b", true, QStringLiteral("read")}},
                                                 base::DateTime::fromMs(5000), QStringLiteral("own-device"));
    m.metadata = Json{{"fileId", "f1"}};
    m.thinking = "hidden";
    m.seq = 4;
    return m;
}

TEST_F(MessageRecordTest, AllColumnsWrittenAndReadBackByName)
{
    DatabaseManager &m = initManager();
    const ChatMessage msg = fullGroup();
    const base::sql::Args args = MessageMapper::toSqlParams(msg, "store-device");
    const QVariantList params = variants(args);
    // The numbers used below are positions in the column list, so values and columns must agree in
    // count and order; a new column in the middle shifts them.
    ASSERT_EQ(params.size(), 21);
    ASSERT_EQ(MessageMapper::columns().size(), 21);
    // The device passed by the caller is stored, not the "own-device" of the message.
    EXPECT_EQ(params[2].toString(), "store-device");
    EXPECT_EQ(params[11].toString(), "none");
    EXPECT_EQ(params[18].toLongLong(), params[19].toLongLong()); // no updatedAt: update_time = create_time
    const Json meta = base::parseJson(params[16].toString());
    EXPECT_EQ(meta["fileId"], "f1");
    EXPECT_EQ(meta["toolResults"].size(), 2u);

    // The arguments are captured by copy, so the job holds its own data when the database runs it.
    auto job = [args](SQLite::Database &db) {
        base::sql::execute(db, base::sql::insertSql("messages", MessageMapper::columns(), base::sql::Conflict::Replace), args);
        return *base::sql::queryFirst(db, "SELECT * FROM messages WHERE uuid = 'g1'");
    };
    const base::RowMap row = base::test::wait(m.db().run(std::move(job)));
    EXPECT_EQ(base::sql::toVariant(row.value("device_id")).toString(), "store-device");
    const ChatMessage back = MessageMapper::fromRow(row);
    // The two are equal although device id, thinking and `updatedAt` differ, so the comparison
    // does not cover these fields and they are checked one by one below.
    EXPECT_EQ(back, msg);
    EXPECT_EQ(*back.toolResults, *msg.toolResults);
    // The `toolResults` key added for storage is gone again, leaving just the caller's metadata.
    EXPECT_EQ(*back.metadata, (Json{{"fileId", "f1"}}));
    EXPECT_FALSE(back.deviceId);
    EXPECT_FALSE(back.thinking);
    ASSERT_TRUE(back.updatedAt);
    EXPECT_EQ(back.updatedAt->ms(), back.createdAt.ms());
    EXPECT_EQ(back.content, "a\nb");
    EXPECT_EQ(back.role, MessageRole::tool);
}

TEST(MessageMapperTest, RowEdgeCases)
{
    base::RowMap row{{"uuid", QStringLiteral("u")},
                     {"employee_id", QStringLiteral("e")},
                     {"tool_calls", QStringLiteral("[]")},
                     {"is_read", 2},
                     {"deleted", base::SqlValue()},
                     {"metadata", QStringLiteral(R"({"toolResults":[]})")},
                     {"create_time", 10},
                     {"update_time", base::SqlValue()}};
    // Empty lists read as absent, 2 counts as read, and a null `deleted` means not deleted. The
    // row has no role or status, which gives user and none.
    ChatMessage m = MessageMapper::fromRow(row);
    EXPECT_FALSE(m.toolCalls);
    EXPECT_TRUE(m.isRead);
    EXPECT_FALSE(m.deleted);
    EXPECT_FALSE(m.metadata);
    EXPECT_FALSE(m.toolResults);
    EXPECT_FALSE(m.updatedAt);
    EXPECT_EQ(m.role, MessageRole::user);
    EXPECT_EQ(m.status, MessageStatus::none);

    row.set("metadata", QStringLiteral("not json"));
    row.set("tool_arguments", QStringLiteral("[1]"));
    // Broken metadata, or tool arguments that are an array instead of an object, are ignored and
    // the message is still read.
    m = MessageMapper::fromRow(row);
    EXPECT_FALSE(m.metadata);
    EXPECT_FALSE(m.toolArguments);

    row.set("uuid", 5);
    // The uuid gets no such leniency: a number in its place makes the read fail.
    EXPECT_ANY_THROW(MessageMapper::fromRow(row));
    // Restores the uuid, so the next failure can come only from the broken tool calls.
    row.set("uuid", QStringLiteral("u"));
    row.set("tool_calls", QStringLiteral("{bad"));
    EXPECT_ANY_THROW(MessageMapper::fromRow(row));
}

TEST(MessageMapperTest, EmptyListsWriteNullMetadata)
{
    ChatMessage m = ChatMessage::user("u", "e", "x");
    // A list that is set but empty must not produce a metadata object holding just an empty
    // `toolResults`.
    m.toolResults = QList<ToolResult>{};
    const QVariantList params = variants(MessageMapper::toSqlParams(m, "d"));
    EXPECT_TRUE(params[16].isNull());
    EXPECT_TRUE(params[10].isNull());
    EXPECT_TRUE(params[8].isNull());
}

} // namespace
} // namespace agent::test
