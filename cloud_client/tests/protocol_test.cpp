/*
 * Checks how JSON becomes C++ values and how the shared response, page and query records are
 * written back. Values are read in two ways: by a template type given to deserialize, or by the
 * class name inside an envelope, whose result arrives as std::any. Both go through the same
 * Protocol instance. Two failures are told apart: TypeError for a missing key or JSON of the wrong
 * type, FormatError for a type name that has no reader. Where dumped text is compared, key order
 * is checked along with the values.
 */
#include "cloud_client/src/protocol/protocol.h"

#include <gtest/gtest.h>

using namespace cloud_client;
using base::Json;

namespace {

const char *kProtocolNote = R"({"uuid":"6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b","title":"笔记","top":false,"favorite":false,"deleted":false})";

Protocol &protocol() { return Protocol::instance(); }

// Returns the message as a value, so a call that throws nothing shows up as a mismatch with the
// expected text. Another exception type is not caught here and fails the test on its own.
QString formatErrorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const FormatError &e) {
        return e.message();
    }
    return QStringLiteral("<no format error>");
}

TEST(SharedRecords, ResponseWritesEveryKey)
{
    // Unset fields are written as null here, whereas the entity records leave them out.
    EXPECT_EQ(ZoltResponse{.code = 200}.toJson().dump(), R"({"code":200,"message":null,"error":null,"data":null})");
    // A body without code fails, while the next line reads one that lacks message and error.
    EXPECT_THROW(ZoltResponse::fromJson(Json::parse(R"({"message":"x"})")), TypeError);
    const auto read = ZoltResponse::fromJson(Json::parse(R"({"code":200,"data":{"list":[1,2.5],"total":2}})"));
    EXPECT_EQ(read.data->dump(), R"({"list":[1,2.5],"total":2})");
}

TEST(SharedRecords, ResponseTextForm)
{
    // The text form is not JSON: strings lose their quotes, inside data as well, and 1.0 keeps its
    // decimal instead of becoming 1.
    EXPECT_EQ(ZoltResponse({.code = 500, .message = QStringLiteral("uuid is required")}).toString(),
              QStringLiteral("ZoltResponse{code: 500, message: uuid is required, error: null, data: null}"));
    ZoltResponse page{.code = 200, .data = Json::parse(R"({"list":["a"],"total":1.0,"ok":true})")};
    EXPECT_EQ(page.toString(),
              QStringLiteral("ZoltResponse{code: 200, message: null, error: null, data: {list: [a], total: 1.0, ok: true}}"));
}

TEST(SharedRecords, PageRequestAndUnifiedQueryDefaults)
{
    const auto empty = ZoltPageRequest::fromJson(Json::object());
    EXPECT_EQ(empty.toJson().dump(),
              R"({"page":null,"pageSize":null,"key":null,"orderKey":null,"orderType":null,"globalFilters":null,"columnFilters":null})");

    const ZoltPageRequest openTasks{.pageSize = 10,
                                    .globalFilters = QList<ZoltPageFilter>{
                                        {.fn = QStringLiteral("isCompleted"), .fvList = Json::array({false})}}};
    const Json json = openTasks.toJson();
    EXPECT_EQ(json["globalFilters"].dump(), R"([{"fn":"isCompleted","ft":null,"fvList":[false]}])");
    EXPECT_EQ(ZoltPageRequest::fromJson(json).toJson(), json);

    const auto query = UnifiedQueryRequest::fromJson(Json::object());
    // QString() also equals an empty string, so this does not tell a null text from an empty one.
    EXPECT_EQ(query.dataType, QString());
    EXPECT_EQ(query.page, 1);
    EXPECT_EQ(query.pageSize, 20);
}

TEST(Protocol, ReadsRecordsByTypeNullableAndList)
{
    EXPECT_EQ(protocol().deserialize<ZoltNote>(Json::parse(kProtocolNote)).title, QStringLiteral("笔记"));
    // Null is a valid value for the optional type, but an error for the plain type two lines
    // below.
    EXPECT_FALSE(protocol().deserialize<std::optional<ZoltNote>>(Json()).has_value());
    EXPECT_TRUE(protocol().deserialize<std::optional<ZoltNote>>(Json::parse(kProtocolNote)).has_value());
    EXPECT_THROW(protocol().deserialize<ZoltNote>(Json()), TypeError);

    const Json list = Json::array({Json::parse(kProtocolNote), Json::parse(kProtocolNote)});
    EXPECT_EQ(protocol().deserialize<QList<ZoltNote>>(list).size(), 2);
    EXPECT_EQ(protocol().deserialize<QStringList>(Json::array({"a", "b"})), QStringList({"a", "b"}));
    EXPECT_FALSE(protocol().deserialize<std::optional<QStringList>>(Json()).has_value());
    // A single object is not wrapped into a list of one.
    EXPECT_THROW(protocol().deserialize<QList<ZoltNote>>(Json::parse(kProtocolNote)), TypeError);

    const Json map = Json::parse(R"({"counts":{"note":3}})");
    EXPECT_EQ(protocol().deserialize<Json>(map), map);
    EXPECT_EQ(protocol().deserialize<ZoltResponse>(Json::parse(R"({"code":200})")).code, 200);
    EXPECT_FALSE(protocol().deserialize<std::optional<ZoltResponse>>(Json()).has_value());
}

TEST(Protocol, ReadsStandardValues)
{
    EXPECT_EQ(protocol().deserialize<qint64>(Json(5)), 5);
    // A fraction is refused rather than cut to 5.
    EXPECT_THROW(protocol().deserialize<qint64>(Json(5.5)), TypeError);
    EXPECT_EQ(protocol().deserialize<QString>(Json("x")), QStringLiteral("x"));
    EXPECT_TRUE(protocol().deserialize<bool>(Json(true)));
    EXPECT_EQ(protocol().deserialize<std::optional<bool>>(Json()), std::nullopt);
    // Bytes travel as Base64 text.
    EXPECT_EQ(protocol().deserialize<QByteArray>(Json("aGk=")), QByteArray("hi"));
    // The smallest unit survives: a fraction of .000001 leaves a remainder of 1 once the whole
    // seconds are taken off.
    EXPECT_EQ(protocol().deserialize<base::DateTime>(Json("2024-05-01T08:00:00.000001Z")).micros() % 1000000, 1);
}

TEST(Protocol, UnknownTypesAndClassNamesFailWithTheirTexts)
{
    EXPECT_EQ(formatErrorOf([] { protocol().deserialize(Json(), QStringLiteral("List<ZoltUserInfo>")); }),
              QStringLiteral("No deserialization found for type List<ZoltUserInfo>"));
    Json envelope = Json::parse(R"({"className":"Gadget","data":{}})");
    EXPECT_EQ(formatErrorOf([&] { protocol().deserializeByClassName(envelope); }),
              QStringLiteral("No deserialization found for type named Gadget"));
    // The "auth." prefix is dropped before the lookup, so the message names Gadget alone, just as
    // for the envelope above.
    Json authUnknown = Json::parse(R"({"className":"auth.Gadget","data":{}})");
    EXPECT_EQ(formatErrorOf([&] { protocol().deserializeByClassName(authUnknown); }),
              QStringLiteral("No deserialization found for type named Gadget"));
}

TEST(Protocol, Envelopes)
{
    Json note = Json::parse(std::string(R"({"className":"ZoltNote","data":)") + kProtocolNote + "}");
    // any_cast throws unless the stored type matches exactly, so these casts also check which type
    // the class name led to.
    EXPECT_EQ(std::any_cast<ZoltNote>(protocol().deserializeByClassName(note)).title, QStringLiteral("笔记"));

    // The envelope asks for the non-null type, so null data fails.
    Json nullNote = Json::parse(R"({"className":"ZoltNote","data":null})");
    EXPECT_THROW(protocol().deserializeByClassName(nullNote), TypeError);

    Json response = Json::parse(R"({"className":"ZoltResponse","data":{"code":500,"message":"m"}})");
    EXPECT_EQ(std::any_cast<ZoltResponse>(protocol().deserializeByClassName(response)).code, 500);

    Json user = Json::parse(R"({"className":"auth.UserInfo","data":{"id":3,"userName":"u","blocked":false}})");
    EXPECT_EQ(std::any_cast<UserInfo>(protocol().deserializeByClassName(user)).id, 3);
    // The call edits the caller's envelope: the prefix is gone afterwards. This is why the
    // envelopes here are not const.
    EXPECT_EQ(user["className"], "UserInfo");

    Json number = Json::parse(R"({"className":"int","data":4})");
    // The class name int yields a qint64, so a cast to int would throw.
    EXPECT_EQ(std::any_cast<qint64>(protocol().deserializeByClassName(number)), 4);
    Json nothing = Json::parse(R"({"className":"null","data":null})");
    EXPECT_NO_THROW(protocol().deserializeByClassName(nothing));
}

} // namespace
