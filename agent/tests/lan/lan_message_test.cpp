#include "agent/src/entity/file_metadata.h"
#include "agent/src/entity/lan_client.h"
#include "agent/src/entity/lan_device_info.h"
#include "agent/src/entity/lan_message.h"
#include "agent/src/persistence/state_error.h"

#include "agent/tests/agent_test_support.h"

#include "base/clock.h"

#include <gtest/gtest.h>

using namespace agent;

namespace {

class LanMessageTest : public ::testing::Test
{
protected:
    void SetUp() override { base::Clock::setCurrentForTesting(&_clock); }
    void TearDown() override { base::Clock::setCurrentForTesting(nullptr); }
    base::FixedClock _clock{qint64(1'700'000'000'123) * 1000 + 456};
};

} // namespace

TEST_F(LanMessageTest, WritesAllTwelveKeysInOrderWithNulls)
{
    LanMessage m = LanMessage::make(LanMessageType::rpcRequest);
    m.fromId = QStringLiteral("dev-a");
    const base::Json j = m.toJson();
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "type", "fromId", "fromName", "content", "fileName", "fileSize",
                                              "fileId", "fileHash", "topic", "toDeviceId", "timestamp"}));
    EXPECT_EQ(j["type"], "rpcRequest");
    EXPECT_TRUE(j["id"].is_null());
    EXPECT_TRUE(j["timestamp"].is_number_integer());
    EXPECT_EQ(j["timestamp"].get<qint64>(), 1'700'000'000'123);
}

TEST_F(LanMessageTest, RoundTripsEveryField)
{
    LanMessage m = LanMessage::make(LanMessageType::file);
    m.id = QStringLiteral("i");
    m.fromId = QStringLiteral("f");
    m.fromName = QStringLiteral("名");
    m.content = QStringLiteral("{}");
    m.fileName = QStringLiteral("a.txt");
    m.fileSize = 42;
    m.fileId = QStringLiteral("fid");
    m.fileHash = QStringLiteral("ab");
    m.topic = QStringLiteral("t");
    m.toDeviceId = QStringLiteral("to");
    LanMessage back = LanMessage::fromJsonText(m.toJsonText());
    EXPECT_EQ(back.toJson(), m.toJson());
    EXPECT_EQ(back.timestampMs(), m.timestampMs());
}

TEST_F(LanMessageTest, TypeReading)
{
    EXPECT_EQ(LanMessage::fromJsonText(QStringLiteral(R"({"type":"nonsense"})")).type, LanMessageType::text);
    EXPECT_EQ(LanMessage::fromJsonText(QStringLiteral(R"({"type":7})")).type, LanMessageType::text);
    LanMessage none = LanMessage::fromJsonText(QStringLiteral("{}"));
    EXPECT_FALSE(none.type.has_value());
    EXPECT_TRUE(none.toJson()["type"].is_null());
    EXPECT_EQ(none.timestampMicros, _clock.nowMicros());
    EXPECT_EQ(lanMessageTypeName(LanMessageType::binaryChunk), QStringLiteral("binaryChunk"));
    EXPECT_EQ(lanMessageTypeFromName(QStringLiteral("ping")), LanMessageType::ping);
}

TEST_F(LanMessageTest, UnreadableMessages)
{
    const char *bad[] = {
        R"({"fileSize":1.5})", R"({"id":3})", R"({"content":{}})", R"({"timestamp":"x"})",
        R"({"timestamp":8640000000000001})", R"([1])", R"(not json)",
    };
    for (const char *text : bad)
        EXPECT_THROW(LanMessage::fromJsonText(QString::fromLatin1(text)), TypeError) << text;
}

TEST_F(LanMessageTest, FramesNestedPastTheLimitAreRefused)
{
    const auto deep = [](int depth) -> QString { return QString(depth, u'[') + QString(depth, u']'); };
    // The content string is JSON of its own for most kinds, so its nesting counts too.
    const auto contentOf = [](const QString &content) {
        return base::jsonToString(base::Json{{"type", "zoltbakSync"}, {"content", base::toStd(content)}});
    };
    struct Case { const char *name; QString text; bool accepted; };
    const Case cases[] = {
        {"frame field at the limit", QStringLiteral(R"({"fileName":"x","extra":)") + deep(255) + u'}', true},
        {"frame field one past", QStringLiteral(R"({"extra":)") + deep(256) + u'}', false},
        {"frame 100,000 deep", QStringLiteral(R"({"extra":)") + deep(100000) + u'}', false},
        {"content at the limit", contentOf(deep(256)), true},
        {"content one past", contentOf(deep(257)), false},
        {"content 100,000 deep", contentOf(QStringLiteral(R"({"a":)") + deep(100000) + u'}'), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.accepted)
            EXPECT_NO_THROW(LanMessage::fromJsonText(c.text));
        else
            EXPECT_THROW(LanMessage::fromJsonText(c.text), TypeError);
    }
}

TEST_F(LanMessageTest, ToStringNamesTheType)
{
    LanMessage m = LanMessage::make(LanMessageType::ping);
    m.id = QStringLiteral("x");
    EXPECT_EQ(m.toString(), QStringLiteral("LanMessage(id: x, type: LanMessageType.ping, fromId: null, toDeviceId: null)"));
}

TEST_F(LanMessageTest, DeviceInfoMapForms)
{
    LanDeviceInfo fromBoth = LanDeviceInfo::fromMap(base::Json{{"id", "A"}, {"deviceId", "B"}});
    EXPECT_EQ(fromBoth.id, QStringLiteral("B"));
    EXPECT_EQ(fromBoth.deviceId, QStringLiteral("B"));
    LanDeviceInfo empty = LanDeviceInfo::fromMap(base::Json::object());
    EXPECT_EQ(empty.id, QString());
    EXPECT_FALSE(empty.isHost);

    LanDeviceInfo few;
    few.id = QStringLiteral("d1");
    few.status = QStringLiteral("online");
    const base::Json map = few.toMap();
    std::vector<std::string> keys;
    for (auto it = map.begin(); it != map.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "ip", "connectedAt", "isHost", "status"}));
    EXPECT_TRUE(map["name"].is_null());

    EXPECT_THROW(LanDeviceInfo::fromMap(base::Json{{"isHost", "yes"}}), TypeError);
    EXPECT_THROW(LanDeviceInfo::fromMap(base::Json{{"connectedAt", "soon"}}), TypeError);
    EXPECT_THROW(LanDeviceInfo::fromMap(base::Json{{"employeeCount", 1.5}}), TypeError);

    LanDeviceInfo full = few.copyWith(QStringLiteral("offline"), QStringLiteral("n"));
    full.connectedAtMicros = _clock.nowMicros();
    LanDeviceInfo back = LanDeviceInfo::fromMap(full.toMap());
    EXPECT_EQ(back.toMap(), full.toMap());
    EXPECT_EQ(few.toString(), QStringLiteral("LanDeviceInfo(id: d1, name: null, ip: null)"));
}

TEST_F(LanMessageTest, DeviceInfoFromLanClient)
{
    LanClient c{QStringLiteral("conn"), std::nullopt, std::nullopt, QStringLiteral("n"), std::nullopt, 5, std::nullopt};
    EXPECT_EQ(LanDeviceInfo::fromLanClient(c).id, QStringLiteral("conn"));
    LanClient reg = c.copyWith(QStringLiteral("dev"));
    LanDeviceInfo info = LanDeviceInfo::fromLanClient(reg);
    EXPECT_EQ(info.id, QStringLiteral("dev"));
    EXPECT_EQ(info.status, QStringLiteral("online"));
    EXPECT_EQ(info.name, QStringLiteral("n"));
    EXPECT_FALSE(reg.toJson().contains("lastPingTime"));
}

TEST_F(LanMessageTest, FileMetadataLeavesThePathOut)
{
    FileMetadata meta{QStringLiteral("id"), QStringLiteral("a"), 3, QStringLiteral("h"), 0, QStringLiteral("/x/id")};
    const base::Json map = meta.toMap();
    EXPECT_FALSE(map.contains("filePath"));
    EXPECT_EQ(map["fileSize"], 3);
}
