#include "agent/src/agent/entity/device_file_results.h"
#include "agent/src/persistence/state_error.h"

#include <gtest/gtest.h>

#include <functional>

namespace agent {
namespace {

using Json = base::Json;

template<typename T>
std::function<std::string(const Json &)> roundTrip()
{
    return [](const Json &map) {
        if constexpr (requires(T t) { t.toJson(); })
            return T::fromJson(map).toJson().dump();
        else
            return T::fromMap(map).toMap().dump();
    };
}

struct Case
{
    const char *record;
    std::function<std::string(const Json &)> read;
    const char *input;
    const char *written; // nullptr: the read fails
};

// Each answer read and written back: defaults fill in, unset optionals stay out, keys keep the wire order.
TEST(DeviceFileResultsTest, MapsReadAndWriteBack)
{
    const Case cases[] = {
        {"read {}", roundTrip<FileReadResult>(), R"({})",
         R"({"contentBase64":"","fileSize":0,"offset":0,"length":0,"truncated":false})"},
        {"read success key dropped", roundTrip<FileReadResult>(),
         R"({"success":true,"truncated":true,"length":2,"offset":1,"fileSize":5,"contentBase64":"YWI="})",
         R"({"contentBase64":"YWI=","fileSize":5,"offset":1,"length":2,"truncated":true})"},
        {"read failed", roundTrip<FileReadResult>(), R"({"success":false,"error":"文件不存在: /a","fileSize":null})",
         R"({"contentBase64":"","fileSize":0,"offset":0,"length":0,"truncated":false,"error":"文件不存在: /a"})"},
        {"read size as text", roundTrip<FileReadResult>(), R"({"fileSize":"5"})", nullptr},
        {"read size as boolean", roundTrip<FileReadResult>(), R"({"fileSize":true})", nullptr},
        {"read size as fraction", roundTrip<FileReadResult>(), R"({"fileSize":1.5})", nullptr},
        {"read truncated as 1", roundTrip<FileReadResult>(), R"({"truncated":1})", nullptr},
        {"write {}", roundTrip<FileWriteResult>(), R"({})", R"({"success":false,"bytesWritten":0})"},
        {"write ok", roundTrip<FileWriteResult>(), R"({"bytesWritten":12,"success":true})",
         R"({"success":true,"bytesWritten":12})"},
        {"write error not text", roundTrip<FileWriteResult>(), R"({"error":{"a":1}})", nullptr},
        {"info folder", roundTrip<FileInfoResult>(), R"({"exists":true,"isDirectory":true,"name":"docs"})",
         R"({"exists":true,"name":"docs","isDirectory":true})"},
        {"info file", roundTrip<FileInfoResult>(),
         R"({"modified":"2026-01-02T03:04:05.000","size":7,"isDirectory":false,"path":"/d/a.txt","name":"a.txt","exists":true})",
         R"({"exists":true,"name":"a.txt","path":"/d/a.txt","isDirectory":false,"size":7,"modified":"2026-01-02T03:04:05.000"})"},
        {"info missing", roundTrip<FileInfoResult>(), R"({"exists":false,"error":"denied"})",
         R"({"exists":false,"isDirectory":false,"error":"denied"})"},
        {"info exists as text", roundTrip<FileInfoResult>(), R"({"exists":"yes"})", nullptr},
        {"listing empty", roundTrip<DirectoryListingResult>(), R"({"items":[]})", R"({"items":[]})"},
        {"listing {}", roundTrip<DirectoryListingResult>(), R"({})", R"({"items":[]})"},
        {"listing missing folder", roundTrip<DirectoryListingResult>(), R"({"items":[],"error":"目录不存在"})",
         R"({"items":[],"error":"目录不存在"})"},
        {"listing order kept", roundTrip<DirectoryListingResult>(),
         R"({"items":[{"isDirectory":true,"path":"/d/z","name":"z"},{"name":"A.txt","path":"/d/A.txt","isDirectory":false,"size":3,"modified":"m"}]})",
         R"({"items":[{"name":"z","path":"/d/z","isDirectory":true},{"name":"A.txt","path":"/d/A.txt","isDirectory":false,"size":3,"modified":"m"}]})"},
        {"listing item without path", roundTrip<DirectoryListingResult>(),
         R"({"items":[{"name":"a","path":"/a","isDirectory":false},{"name":"b","isDirectory":false}]})", nullptr},
        {"listing item without isDirectory", roundTrip<DirectoryListingResult>(),
         R"({"items":[{"name":"a","path":"/a"}]})", nullptr},
        {"listing item not a map", roundTrip<DirectoryListingResult>(), R"({"items":["a"]})", nullptr},
        {"listing items not a list", roundTrip<DirectoryListingResult>(), R"({"items":{"a":1}})", nullptr},
        {"exists {}", roundTrip<PathExistsResult>(), R"({})", R"({"exists":false,"isDirectory":false})"},
        {"exists folder", roundTrip<PathExistsResult>(), R"({"isDirectory":true,"exists":true})",
         R"({"exists":true,"isDirectory":true})"},
        {"exists error", roundTrip<PathExistsResult>(), R"({"exists":false,"error":"x"})",
         R"({"exists":false,"isDirectory":false,"error":"x"})"},
        {"op {}", roundTrip<FileOpResult>(), R"({})", R"({"success":false})"},
        {"op failed", roundTrip<FileOpResult>(), R"({"error":"权限不足","success":false})",
         R"({"success":false,"error":"权限不足"})"},
        {"op success as 1", roundTrip<FileOpResult>(), R"({"success":1})", nullptr},
        {"meta six keys", roundTrip<FileMetaMessage>(),
         R"({"fromDeviceId":"dev-2","filePath":"/f/a.png","sha256":"ab","fileSize":10,"fileName":"a.png","fileId":"f1"})",
         R"({"fileId":"f1","fileName":"a.png","fileSize":10,"sha256":"ab","filePath":"/f/a.png","fromDeviceId":"dev-2"})"},
        {"meta all keys", roundTrip<FileMetaMessage>(),
         R"({"employeeId":"e1","role":"user","mimeType":"image/png","fromDeviceId":"d","filePath":"p","sha256":"s","fileSize":0,"fileName":"n","fileId":"i"})",
         R"({"fileId":"i","fileName":"n","fileSize":0,"sha256":"s","filePath":"p","fromDeviceId":"d","mimeType":"image/png","role":"user","employeeId":"e1"})"},
        {"meta without device", roundTrip<FileMetaMessage>(),
         R"({"filePath":"p","sha256":"s","fileSize":1,"fileName":"n","fileId":"i"})", nullptr},
        {"meta size as text", roundTrip<FileMetaMessage>(),
         R"({"fromDeviceId":"d","filePath":"p","sha256":"s","fileSize":"1","fileName":"n","fileId":"i"})", nullptr},
        {"meta role not text", roundTrip<FileMetaMessage>(),
         R"({"fromDeviceId":"d","filePath":"p","sha256":"s","fileSize":1,"fileName":"n","fileId":"i","role":2})", nullptr},
        {"not a map", roundTrip<FileOpResult>(), R"([1])", nullptr},
    };
    for (const Case &c : cases) {
        const Json input = Json::parse(c.input);
        if (!c.written) {
            EXPECT_THROW(c.read(input), TypeError) << c.record;
            continue;
        }
        try {
            EXPECT_EQ(c.read(input), Json::parse(c.written).dump()) << c.record;
        } catch (const std::exception &e) {
            ADD_FAILURE() << c.record << ": " << e.what();
        }
    }
}

TEST(DeviceFileResultsTest, ContentDecoding)
{
    EXPECT_EQ(FileReadResult::fromMap(Json::object()).decodeAsString(), QString());
    FileReadResult text;
    text.contentBase64 = QString::fromLatin1(QStringLiteral("技能 ok").toUtf8().toBase64());
    EXPECT_EQ(text.decodeAsString(), QStringLiteral("技能 ok"));

    // Malformed Base64 fails both; bytes that are not UTF-8 (a lone 0xff, a sequence cut short) fail the text only.
    struct Bad { const char *base64; const char *bytes; };
    const Bad bad[] = {{"not base64!", nullptr}, {"YW=J", nullptr}, {"/w==", "\xff"}, {"5Lo=", "\xe4\xba"}};
    for (const Bad &b : bad) {
        const FileReadResult read = FileReadResult::fromMap(Json{{"contentBase64", b.base64}});
        EXPECT_EQ(read.contentBase64, QString::fromLatin1(b.base64));
        if (!b.bytes)
            EXPECT_THROW(read.decodeContent(), FormatError) << b.base64;
        else
            EXPECT_EQ(read.decodeContent(), QByteArray(b.bytes)) << b.base64;
        EXPECT_THROW(read.decodeAsString(), FormatError) << b.base64;
    }
    FileReadResult wide;
    wide.contentBase64 = QStringLiteral("5Lq6");
    EXPECT_EQ(wide.decodeAsString(), QStringLiteral("人"));
    wide.contentBase64 = QStringLiteral("5Lq6人");
    EXPECT_THROW(wide.decodeContent(), FormatError);
}

TEST(DeviceFileResultsTest, TextForms)
{
    FileInfoResult info;
    info.exists = true;
    info.isDirectory = true;
    info.name = QStringLiteral("docs");
    EXPECT_EQ(info.toString(), QStringLiteral("FileInfoResult(exists: true, isDirectory: true, name: docs)"));
    EXPECT_EQ(FileInfoResult{}.toString(), QStringLiteral("FileInfoResult(exists: false, isDirectory: false, name: null)"));
    DirectoryListingResult listing;
    listing.items = {DirectoryItem{QStringLiteral("a"), QStringLiteral("/a"), false, 1, std::nullopt}};
    EXPECT_EQ(listing.toString(), QStringLiteral("DirectoryListingResult(items: 1, error: null)"));
    listing.error = QStringLiteral("目录不存在");
    EXPECT_EQ(listing.toString(), QStringLiteral("DirectoryListingResult(items: 1, error: 目录不存在)"));
    EXPECT_EQ((PathExistsResult{true, false, std::nullopt}.toString()),
              QStringLiteral("PathExistsResult(exists: true, isDirectory: false)"));
    EXPECT_EQ((FileOpResult{false, QStringLiteral("x")}.toString()), QStringLiteral("FileOpResult(success: false, error: x)"));
    FileMetaMessage meta{QStringLiteral("f1"), QStringLiteral("a.png"), 10, QStringLiteral("ab"), QStringLiteral("/p"),
                         QStringLiteral("dev-2"), std::nullopt, QStringLiteral("user"), std::nullopt};
    EXPECT_EQ(meta.toString(), QStringLiteral("FileMetaMessage(fileId: f1, fileName: a.png, fileSize: 10, "
                                              "fromDeviceId: dev-2, role: user, employeeId: null)"));
    EXPECT_EQ(FileMetaMessage::fromJson(meta.toJson()), meta);
}

} // namespace
} // namespace agent
