/*
 * Pins the text forms that sync data takes: the names of the data types, the JSON of a message and
 * the line that holds one row. Values are turned into text and read back, so a change in spelling,
 * key order or precision shows up here.
 */
#include "app/service/sync/zoltbak_sync_message.h"

#include <gtest/gtest.h>

using namespace tavrio;

TEST(ZoltbakDataType, WireNamesInIndexOrder)
{
    EXPECT_EQ(zoltbakDataTypeName(ZoltbakDataType::note), "note");
    EXPECT_EQ(zoltbakDataTypeName(ZoltbakDataType::taskNodeRecord), "taskNodeRecord");
    // Pins the position as well as the name: a type put in before this one would shift the number.
    EXPECT_EQ(int(ZoltbakDataType::tag), 20);
    // Every name has to lead back to its own type, which fails if two types share one.
    for (ZoltbakDataType t : allZoltbakDataTypes())
        EXPECT_EQ(zoltbakDataTypeFromName(zoltbakDataTypeName(t)), t);
    // Names are matched with their case.
    EXPECT_FALSE(zoltbakDataTypeFromName("Note").has_value());
}

TEST(ZoltbakSyncMessage, DataUpdateJsonKeysAndRoundTrip)
{
    base::Json row = {{"uuid", "a"}, {"title", "标题"}};
    auto m = ZoltbakSyncMessage::dataUpdate({row}, "note", {"a"}, "space-1");
    // A fixed time with a fraction of 123456 microseconds, so that a loss of precision on the way
    // through JSON would show.
    m.timestamp = base::DateTime::fromMicros(1704164645123456LL);
    const base::Json json = m.toJson();
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.push_back(it.key());
    // The keys come in the order they were added, not sorted, and unset fields stay as null, so
    // all nine are present.
    EXPECT_EQ(keys, (std::vector<std::string>{"type", "content", "dataType", "dataUuids", "dataList", "fromSpaceId",
                                              "toSpaceId", "timestamp", "extra"}));
    EXPECT_TRUE(json["content"].is_null());
    EXPECT_TRUE(json["toSpaceId"].is_null());
    EXPECT_TRUE(json["extra"].is_null());

    const auto back = ZoltbakSyncMessage::fromJson(base::Json::parse(json.dump()));
    EXPECT_EQ(back.type, ZoltbakMessageType::dataUpdate);
    EXPECT_EQ(back.timestamp.micros(), m.timestamp.micros());
    ASSERT_TRUE(back.dataList);
    EXPECT_EQ((*back.dataList)[0], row);
}

TEST(ZoltbakSyncMessage, LenientTypeAndTimestampRules)
{
    const auto unknown = ZoltbakSyncMessage::fromJson(base::Json::parse(R"({"type":"whatever"})"));
    // An unknown type is no error, and neither is a missing one: both become custom.
    EXPECT_EQ(unknown.type, ZoltbakMessageType::custom);
    const auto missing = ZoltbakSyncMessage::fromJson(base::Json::parse(R"({})"));
    EXPECT_EQ(missing.type, ZoltbakMessageType::custom);
    // A missing timestamp is filled with the present time; five seconds allow for the time between
    // the two readings.
    EXPECT_LT(std::abs(missing.timestamp.ms() - base::DateTime::now().ms()), 5000);
    // A field that is present must have the right type, down to the entries of dataList. An
    // unreadable timestamp throws here, whereas a space's createTime is merely left unset.
    for (const char *bad : {R"({"timestamp":"yesterday"})", R"({"content":5})", R"({"dataList":[1]})",
                            R"({"dataUuids":"a"})", R"({"extra":[]})"})
        EXPECT_THROW(ZoltbakSyncMessage::fromJson(base::Json::parse(bad)), std::invalid_argument) << bad;
}

TEST(BlockLine, RowIsJsonTextInsideJsonText)
{
    const QString line = makeBlockLine(ZoltbakDataType::note, base::Json{{"uuid", "n1"}, {"n", 1}});
    const base::Json json = base::parseJson(line);
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json["type"], "note");
    // The row is a string inside the outer JSON, so a reader has to parse twice: the line first,
    // then its content.
    ASSERT_TRUE(json["content"].is_string());
    EXPECT_EQ(base::Json::parse(json["content"].get<std::string>())["uuid"], "n1");
}
