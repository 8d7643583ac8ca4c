#include "base/record_fields.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using base::Json;

// A codec that writes a number always and reads it only when present.
struct Number
{
    static void write(Json &m, const char *k, int v) { m[k] = v; }
    static void read(const Json &m, const char *k, int &v)
    {
        if (auto it = m.find(k); it != m.end() && it->is_number_integer())
            v = it->get<int>();
    }
};

// Left out when unset.
struct MaybeNumber
{
    static void write(Json &m, const char *k, const std::optional<int> &v)
    {
        if (v)
            m[k] = *v;
    }
    static void read(const Json &m, const char *k, std::optional<int> &v)
    {
        if (auto it = m.find(k); it != m.end())
            v = it->get<int>();
    }
};

struct Sample
{
    int second = 7;
    int first = 0;
    std::optional<int> extra;
    int written = 3;
};

constexpr auto number = base::fields::codec<Number>;
constexpr auto kSampleFields = base::fields::table<Sample>(
    number("second", &Sample::second), number("first", &Sample::first),
    base::fields::codec<MaybeNumber>("extra", &Sample::extra),
    base::fields::codec<base::fields::WriteOnly<Number>>("written", &Sample::written));

TEST(RecordFieldsTest, WritesKeysInTableOrderAndLeavesOutWhatTheCodecOmits)
{
    EXPECT_EQ(kSampleFields.write(Sample{}).dump(), R"({"second":7,"first":0,"written":3})");
    Sample s;
    s.extra = 5;
    EXPECT_EQ(kSampleFields.write(s).dump(), R"({"second":7,"first":0,"extra":5,"written":3})");
}

TEST(RecordFieldsTest, ReadKeepsDefaultsForAbsentKeysAndSkipsWriteOnlyFields)
{
    const Sample read = kSampleFields.read(Json::parse(R"({"first": 2, "extra": 9, "written": 100})"));
    EXPECT_EQ(read.second, 7);
    EXPECT_EQ(read.first, 2);
    EXPECT_EQ(read.extra, 9);
    EXPECT_EQ(read.written, 3);

    Sample preset;
    preset.second = 40;
    kSampleFields.readInto(Json::parse(R"({"first": 1})"), preset);
    EXPECT_EQ(preset.second, 40);
    EXPECT_EQ(preset.first, 1);
}

} // namespace
