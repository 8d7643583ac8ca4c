/*
 * Checks how versions and their attachments are read from JSON, written back and turned into text.
 * The read tests feed partial or oddly typed input, to separate what falls back to a default from
 * what throws. The round trip goes from object to JSON, to object, to JSON again, and compares the
 * two JSON values. The URL and size tests need no JSON and work on plain values.
 */
#include "app/service/version/app_version.h"

#include <gtest/gtest.h>

using namespace tavrio;

TEST(AppVersion, ReadsDefaultsChannelsAndOnlyObjectAttachments)
{
    const auto v = AppVersion::fromJson(base::Json::parse(R"({"version_code":"1.0.11","channel":"nightly",
        "attachments":[3,{"id":7,"file_name":"a.zip","file_size":1536}]})"));
    // The input has no id, so 0 stays; "nightly" is not a known channel and reads as stable rather
    // than failing.
    EXPECT_EQ(v.id, 0);
    EXPECT_EQ(v.channel, VersionChannel::stable);
    // The bare 3 in the array is dropped; only the object becomes an attachment.
    ASSERT_EQ(v.attachments.size(), 1);
    EXPECT_EQ(v.attachments[0].toString(), "VersionAttachment(id: 7, fileName: a.zip, fileSize: 1.5 KB)");
    EXPECT_EQ(v.toString(), "AppVersion(id: 0, versionCode: 1.0.11, channel: stable, title: )");
    EXPECT_EQ(AppVersion::fromJson(base::Json::parse(R"({"channel":"beta"})")).channel, VersionChannel::beta);
    // An object where the array belongs reads as no attachments, while an id of the wrong type
    // throws.
    EXPECT_TRUE(AppVersion::fromJson(base::Json::parse(R"({"attachments":{"id":1}})")).attachments.isEmpty());
    EXPECT_THROW(AppVersion::fromJson(base::Json::parse(R"({"id":"seven"})")), std::exception);
}

TEST(AppVersion, JsonRoundTripKeepsKeyOrder)
{
    AppVersion v;
    v.id = 3;
    v.versionCode = "1.2";
    v.channel = VersionChannel::beta;
    VersionAttachment a;
    a.fileName = "x.exe";
    a.downloadUrl = "https://h/x.exe";
    v.attachments << a;
    const base::Json j = v.toJson();
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "title", "version_code", "channel", "content", "is_latest",
                                              "user_id", "created_at", "updated_at", "attachments"}));
    // Just two fields were set, yet ten keys are written: unset fields are not left out.
    EXPECT_EQ(j["attachments"][0].size(), 10u);
    const AppVersion back = AppVersion::fromJson(j);
    EXPECT_EQ(back.toJson(), j);
}

TEST(VersionAttachment, BestUrlPrefersDownloadThenPushed)
{
    VersionAttachment a;
    a.fileUrl = "f";
    EXPECT_EQ(a.bestDownloadUrl(), "f");
    // An empty text counts as no URL, so the choice falls through to fileUrl.
    a.pushedFileUrl = "";
    EXPECT_EQ(a.bestDownloadUrl(), "f");
    a.pushedFileUrl = "p";
    EXPECT_EQ(a.bestDownloadUrl(), "p");
    a.downloadUrl = "d";
    EXPECT_EQ(a.bestDownloadUrl(), "d");
}

TEST(VersionAttachment, FileSizeTexts)
{
    // Units change at 1024, and GB is the largest: 5 * 2^40 bytes reads as 5120 GB.
    const std::pair<qint64, const char *> cases[] = {{-5, "0 B"},        {0, "0 B"},
                                                     {1023, "1023 B"},   {1536, "1.5 KB"},
                                                     {1048576, "1.0 MB"}, {5LL << 40, "5120.0 GB"}};
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(formatFileSize(bytes), QString::fromLatin1(text)) << bytes;
}
