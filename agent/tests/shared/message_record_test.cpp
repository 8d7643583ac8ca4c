#include "agent/src/shared/message_record.h"
#include "agent/tests/agent_test_support.h"

#include "base/testing/wait.h"

#include <SQLiteCpp/Database.h>

namespace agent::test {
namespace {

using base::Json;

using MessageRecordTest = AgentDbTest;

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
    const sql::Args params = MessageMapper::toSqlParams(msg, "store-device");
    ASSERT_EQ(params.size(), 21);
    ASSERT_EQ(MessageMapper::columns().size(), 21);
    EXPECT_EQ(params[2].toString(), "store-device");
    EXPECT_EQ(params[11].toString(), "none");
    EXPECT_EQ(params[18].toLongLong(), params[19].toLongLong()); // no updatedAt: update_time = create_time
    const Json meta = base::parseJson(params[16].toString());
    EXPECT_EQ(meta["fileId"], "f1");
    EXPECT_EQ(meta["toolResults"].size(), 2u);

    auto job = [params](SQLite::Database &db) {
        sql::execute(db, sql::insertSql("messages", MessageMapper::columns()), params);
        return *sql::queryFirst(db, "SELECT * FROM messages WHERE uuid = 'g1'");
    };
    const sql::Row row = base::test::wait(m.db().run(std::move(job)));
    EXPECT_EQ(row.value("device_id").toString(), "store-device");
    const ChatMessage back = MessageMapper::fromRow(row);
    EXPECT_EQ(back, msg);
    EXPECT_EQ(*back.toolResults, *msg.toolResults);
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
    sql::Row row{{"uuid", "u"}, {"employee_id", "e"}, {"tool_calls", "[]"}, {"is_read", 2}, {"deleted", QVariant()},
                 {"metadata", R"({"toolResults":[]})"}, {"create_time", 10}, {"update_time", QVariant()}};
    ChatMessage m = MessageMapper::fromRow(row);
    EXPECT_FALSE(m.toolCalls);
    EXPECT_TRUE(m.isRead);
    EXPECT_FALSE(m.deleted);
    EXPECT_FALSE(m.metadata);
    EXPECT_FALSE(m.toolResults);
    EXPECT_FALSE(m.updatedAt);
    EXPECT_EQ(m.role, MessageRole::user);
    EXPECT_EQ(m.status, MessageStatus::none);

    row["metadata"] = "not json";
    row["tool_arguments"] = "[1]";
    m = MessageMapper::fromRow(row);
    EXPECT_FALSE(m.metadata);
    EXPECT_FALSE(m.toolArguments);

    row["uuid"] = 5;
    EXPECT_ANY_THROW(MessageMapper::fromRow(row));
    row["uuid"] = "u";
    row["tool_calls"] = "{bad";
    EXPECT_ANY_THROW(MessageMapper::fromRow(row));
}

TEST(MessageMapperTest, EmptyListsWriteNullMetadata)
{
    ChatMessage m = ChatMessage::user("u", "e", "x");
    m.toolResults = QList<ToolResult>{};
    const auto params = MessageMapper::toSqlParams(m, "d");
    EXPECT_TRUE(params[16].isNull());
    EXPECT_TRUE(params[10].isNull());
    EXPECT_TRUE(params[8].isNull());
}

} // namespace
} // namespace agent::test
