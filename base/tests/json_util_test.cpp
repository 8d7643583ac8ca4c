#include "base/json_util.h"
#include "base/outside_json.h"
#include "base/variant_json.h"

#include <gtest/gtest.h>

using namespace base;

TEST(JsonUtil, KeepsInsertionOrderAndChinese)
{
    Json j;
    j["zeta"] = 1;
    j["alpha"] = toStd(QStringLiteral("默认空间"));
    EXPECT_EQ(jsonToString(j), QStringLiteral(R"({"zeta":1,"alpha":"默认空间"})"));
    EXPECT_EQ(parseJson(jsonToString(j)), j);
}

// Long texts written straight into an object's text read as the JSON writer
// writes them, whatever they hold: quotes, backslashes, control characters,
// Chinese, a character beyond the first plane, and the members' own names.
TEST(JsonUtil, TextsWrittenStraightInReadAsTheWriterWritesThem)
{
    const QString hard = QStringLiteral("引号\"反斜杠\\ 换行\n回车\r制表\t退格\b换页\f控制\x01\x1f 😀 \"body\":\"\" 尾");
    Json whole;
    whole["id"] = 7;
    whole["body"] = toStd(hard);
    whole["title"] = "标题";
    whole["text"] = toStd(QStringLiteral("第二段"));
    Json skeleton = whole;
    skeleton["body"] = "";
    skeleton["text"] = "";
    const QString written = jsonToStringWithTexts(skeleton, {{"text", QStringLiteral("第二段")}, {"body", hard}});
    EXPECT_EQ(written, jsonToString(whole));
    EXPECT_EQ(parseJson(written), whole);
    EXPECT_THROW(jsonToStringWithTexts(whole, {{"title", hard}}), std::logic_error) << "no empty member to fill";
}

TEST(JsonUtil, TryParseRejectsGarbage)
{
    EXPECT_FALSE(tryParseJson(QStringLiteral("[")).has_value());
    EXPECT_TRUE(tryParseJson(QStringLiteral("{}")).has_value());
    EXPECT_THROW(parseJson(QStringLiteral("{")), Json::parse_error);
}

TEST(JsonUtil, OutsideJsonNestedPastTheLimitIsRefusedBeforeParsing)
{
    const auto nest = [](int depth, char open, char close) -> QByteArray {
        return QByteArray(depth, open) + QByteArray(depth, close);
    };
    struct Case { const char *name; QByteArray text; bool accepted; };
    const Case cases[] = {
        {"arrays at the limit", nest(base::kMaxJsonNesting, '[', ']'), true},
        {"arrays one past", nest(base::kMaxJsonNesting + 1, '[', ']'), false},
        {"100,000 arrays", nest(100000, '[', ']'), false},
        {"objects one past", QByteArray("{\"a\":").repeated(base::kMaxJsonNesting + 1) + "1"
                                 + QByteArray(base::kMaxJsonNesting + 1, '}'), false},
        {"mixed one past", QByteArray("[{\"a\":").repeated(129) + "1" + QByteArray("}]").repeated(129), false},
        {"unclosed one past", QByteArray(base::kMaxJsonNesting + 1, '['), false},
        {"brackets inside a string", "[\"" + QByteArray(1000, '[') + "\"]", true},
        {"escaped quote keeps the string open", "[\"\\\"" + QByteArray(1000, '{') + "\"]", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base::tryParseOutsideJson(c.text).has_value(), c.accepted);
        if (c.accepted)
            EXPECT_NO_THROW(base::parseOutsideJson(QString::fromUtf8(c.text)));
        else
            EXPECT_THROW(base::parseOutsideJson(c.text), std::invalid_argument);
    }
    // Malformed text within the limit is still a parse error.
    EXPECT_FALSE(base::tryParseOutsideJson("[1,").has_value());
    EXPECT_THROW(base::parseOutsideJson(QByteArray("[1,")), base::Json::parse_error);
}

TEST(VariantJson, KeepsKindsApart)
{
    const QVariantMap map{{"i", qint64(2)}, {"d", 2.0}, {"s", "x"}, {"b", true}, {"n", QVariant()},
                          {"l", QVariantList{1, "a"}}};
    const Json j = variantToJson(map);
    EXPECT_EQ(j.dump(), R"({"b":true,"d":2.0,"i":2,"l":[1,"a"],"n":null,"s":"x"})");
    const QVariantMap back = jsonToVariant(Json::parse(j.dump())).toMap();
    EXPECT_EQ(back["i"].typeId(), QMetaType::LongLong);
    EXPECT_EQ(back["d"].typeId(), QMetaType::Double);
    EXPECT_TRUE(back["n"].isNull());
    EXPECT_EQ(back["l"].toList().size(), 2);
}
