#include "base/json_util.h"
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

TEST(JsonUtil, TryParseRejectsGarbage)
{
    EXPECT_FALSE(tryParseJson(QStringLiteral("[")).has_value());
    EXPECT_TRUE(tryParseJson(QStringLiteral("{}")).has_value());
    EXPECT_THROW(parseJson(QStringLiteral("{")), Json::parse_error);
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
