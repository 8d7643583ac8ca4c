#include "backup/src/config/zoltbak_config.h"
#include "backup/src/service/storage/minio_storage_client.h"
#include "backup/src/service/storage/s3_client.h"
#include "backup/src/service/storage/s3_signer.h"
#include "backup/src/service/storage/storage_http.h"
#include "backup/tests/remote_peers.h"
#include "backup/tests/scripted_http_server.h"
#include "backup/tests/sigv4_checking_proxy.h"
#include "backup/tests/test_support.h"
#include "base/testing/wait.h"

#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace backup;
using namespace backup::test;
using base::test::wait;

namespace {

using Reply = ScriptedHttpServer::Reply;
using Request = ScriptedHttpServer::Request;

template <typename Task>
QString errorOf(Task task)
{
    try {
        wait(std::move(task));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

Reply s3Error(int status, const char *code, const char *message)
{
    return Reply{status,
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>") + code + "</Code><Message>"
                     + message + "</Message></Error>",
                 {},
                 false};
}

QByteArray listing(const QStringList &keys, const QStringList &prefixes, bool truncated, const QString &next = {})
{
    QByteArray xml = "<?xml version=\"1.0\"?><ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">";
    xml += "<IsTruncated>" + QByteArray(truncated ? "true" : "false") + "</IsTruncated>";
    if (!next.isEmpty())
        xml += "<NextMarker>" + next.toUtf8() + "</NextMarker><NextContinuationToken>" + next.toUtf8()
               + "</NextContinuationToken>";
    for (const QString &k : keys)
        xml += "<Contents><Key>" + k.toUtf8() + "</Key><Size>1</Size></Contents>";
    for (const QString &p : prefixes)
        xml += "<CommonPrefixes><Prefix>" + p.toUtf8() + "</Prefix></CommonPrefixes>";
    return xml + "</ListBucketResult>";
}

QString queryValue(const Request &r, const char *name)
{
    const QUrl url(QString::fromUtf8("http://x" + r.target));
    return QUrlQuery(url).queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

QStringList paths(const QList<ZoltbakStorageFile> &entries)
{
    QStringList out;
    for (const auto &e : entries)
        out.append(e.path.value_or("") + (e.isDir.value_or(false) ? "/" : ""));
    return out;
}

} // namespace

TEST(S3SignerTest, matchesThePublishedSignatureExample)
{
    const QByteArray emptyHash = S3Signer::sha256Hex({});
    EXPECT_EQ(emptyHash, QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    const QByteArray auth = S3Signer::authorization("GET", "/test.txt", {},
                                                    {{"Host", "examplebucket.s3.amazonaws.com"},
                                                     {"Range", "bytes=0-9"},
                                                     {"x-amz-content-sha256", emptyHash},
                                                     {"x-amz-date", "20130524T000000Z"}},
                                                    emptyHash, "20130524T000000Z", "us-east-1", "AKIAIOSFODNN7EXAMPLE",
                                                    "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY");
    EXPECT_EQ(auth, QByteArray("AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request,"
                               "SignedHeaders=host;range;x-amz-content-sha256;x-amz-date,"
                               "Signature=f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41"));
}

TEST(S3ClientTest, addressingFollowsTheEndpoint)
{
    const struct
    {
        const char *endpoint;
        const char *key;
        const char *url;
        const char *host;
    } cases[] = {
        {"http://127.0.0.1:9000", "tavrio/a b+c.txt", "http://127.0.0.1:9000/bkt/tavrio/a%20b%2Bc.txt",
         "127.0.0.1:9000"},
        {"https://bkt.s3.example.com", "k/设备", "https://bkt.s3.example.com/k/%E8%AE%BE%E5%A4%87",
         "bkt.s3.example.com"},
        {"s3.example.com", "k", "https://s3.example.com/bkt/k", "s3.example.com"},
        {"http://bkt.minio.local:80/ignored", "k", "http://bkt.minio.local/k", "bkt.minio.local"},
        {"http://host:9000", "", "http://host:9000/bkt", "host:9000"},
    };
    for (const auto &c : cases) {
        MinioStorageClient client(c.endpoint, "ak", "sk", "bkt", std::nullopt);
        EXPECT_EQ(client.s3().url(QString::fromUtf8(c.key), {}).toEncoded(), QByteArray(c.url)) << c.endpoint;
        EXPECT_EQ(client.s3().hostHeader(), QByteArray(c.host)) << c.endpoint;
    }
}

TEST(S3ClientTest, requestsAreSignedWithoutShowingTheSecret)
{
    ScriptedHttpServer server([](const Request &) { return Reply{200, {}, {}, false}; });
    MinioStorageClient client(server.url(), "AKID", "very-secret", "bkt", QString("eu-west-1"));
    wait(client.writeFile("\\tavrio\\x.txt", "hello"));
    const Request &r = server.requests.value(0);
    EXPECT_EQ(r.method + ' ' + r.target, QByteArray("PUT /bkt/tavrio/x.txt"));
    EXPECT_EQ(r.body, QByteArray("hello"));
    EXPECT_EQ(r.headers.value("x-amz-content-sha256"), S3Signer::sha256Hex("hello"));
    EXPECT_TRUE(r.headers.value("authorization").startsWith("AWS4-HMAC-SHA256 Credential=AKID/"));
    EXPECT_TRUE(r.headers.value("authorization").contains("/eu-west-1/s3/aws4_request"));
    for (const auto &value : r.headers)
        EXPECT_FALSE(value.contains("very-secret"));
}

TEST(S3ClientTest, notImplementedServicesFallBack)
{
    const QByteArray content = "content of the object";
    ScriptedHttpServer server([&](const Request &r) {
        const bool empty = r.target.contains("empty");
        if (r.method == "PUT")
            return s3Error(501, "NotImplemented",
                           "A header you provided implies functionality that is not implemented");
        if (r.method == "HEAD")
            return Reply{200, empty ? QByteArray() : content, {}, false};
        if (r.method == "GET" && r.target.contains("list-type=2"))
            return Reply{200, listing({"dir/a.txt"}, {"dir/sub/"}, false), {}, false};
        if (r.method == "GET" && r.target.contains("delimiter"))
            return s3Error(400, "XNotImplementedHere", "This operation is Not Implemented by this service");
        if (r.method == "GET" && !r.headers.contains("range"))
            return s3Error(501, "NotImplementedException", "plain reads are off");
        if (r.headers.value("range") == "bytes=0-" + QByteArray::number(content.size() - 1))
            return Reply{206, content, {}, false};
        return s3Error(416, "InvalidRange", "bad range");
    });
    MinioStorageClient client(server.url(), "ak", "sk", "bkt", std::nullopt);
    EXPECT_EQ(wait(client.readFile("dir/a.txt")), content);
    EXPECT_EQ(wait(client.readFile("dir/empty")), QByteArray());
    EXPECT_EQ(paths(wait(client.listFiles("dir"))), QStringList({"dir/a.txt", "dir/sub/"}));
    const int before = int(server.requests.size());
    EXPECT_NO_THROW(wait(client.createFolder("dir/new")));
    EXPECT_EQ(server.requests.size(), before + 1);
    EXPECT_EQ(
        errorOf(client.writeFile("dir/b.txt", "x")),
        QString(
            "当前存储服务不支持此操作(写入文件): A header you provided implies functionality that is not implemented"));
    QTemporaryDir dir;
    writeAll(dir.filePath("up.bin"), "x");
    EXPECT_TRUE(errorOf(client.uploadFile("dir/b.txt", dir.filePath("up.bin")))
                    .startsWith("当前存储服务不支持此操作(写入文件): "));
}

TEST(S3ClientTest, listingFollowsPagesAndFoldsDeeperKeys)
{
    ScriptedHttpServer server([](const Request &r) {
        if (queryValue(r, "marker").isEmpty())
            return Reply{200,
                         listing({"tavrio/public/devices/", "tavrio/public/devices/x.json"},
                                 {"tavrio/public/devices/A/"}, true, "tavrio/public/devices/A/"),
                         {},
                         false};
        if (queryValue(r, "marker") == "tavrio/public/devices/A/")
            // No NextMarker: the last key of the page goes on.
            return Reply{200,
                         listing({"tavrio/public/devices/B/device_info.json"}, {"tavrio/public/devices/A/"}, true),
                         {},
                         false};
        return Reply{200, listing({}, {"tavrio/public/devices/C/"}, false), {}, false};
    });
    MinioStorageClient client(server.url(), "ak", "sk", "bkt", std::nullopt);
    EXPECT_EQ(paths(wait(client.listFiles("tavrio/public/devices"))),
              QStringList({"tavrio/public/devices/x.json", "tavrio/public/devices/A/", "tavrio/public/devices/B/",
                           "tavrio/public/devices/C/"}));
    ASSERT_EQ(server.requests.size(), 3);
    EXPECT_EQ(queryValue(server.requests[0], "prefix"), QString("tavrio/public/devices/"));
    EXPECT_EQ(queryValue(server.requests[0], "delimiter"), QString("/"));
    EXPECT_EQ(queryValue(server.requests[2], "marker"), QString("tavrio/public/devices/B/device_info.json"));
}

TEST(S3ClientTest, failuresKeepTheirMeaning)
{
    const struct
    {
        Reply reply;
        const char *op;
        const char *error; // empty: success; "-": a null read
    } cases[] = {
        {s3Error(404, "NoSuchKey", "gone"), "read", "-"},
        {s3Error(404, "NoSuchKey", "gone"), "delete", ""},
        {s3Error(404, "NoSuchKey", "gone"), "download", "下载文件失败: 不存在（404 NoSuchKey）: a/b.txt"},
        {s3Error(503, "SlowDown", "reduce your rate"), "read",
         "读取文件失败: 存储服务繁忙（503 SlowDown）：reduce your rate: a/b.txt"},
        {Reply{500, "<html>oops</html>", {}, false}, "read", "读取文件失败: 存储服务出错（500）: a/b.txt"},
        {s3Error(403, "AccessDenied", "no"), "delete", "删除文件失败: 无权访问（403 AccessDenied）：no: a/b.txt"},
        {s3Error(404, "NoSuchBucket", "none"), "list", "列出文件失败: 存储桶不存在（404 NoSuchBucket）：none: a/"},
        {Reply{200, "<html>not a listing</html>", {}, false}, "list", "列出文件失败: 存储服务的回答不是文件列表: a/"},
        {Reply{200, "", {}, false}, "list", "列出文件失败: 存储服务的回答为空，不是文件列表: a/"},
        {Reply{200, "<ListBucketResult><Contents><Key>a", {}, false}, "list",
         "列出文件失败: 存储服务的文件列表不完整，回答在中途结束: a/"},
    };
    QTemporaryDir dir;
    writeAll(dir.filePath("keep.txt"), "keep");
    for (const auto &c : cases) {
        ScriptedHttpServer server([&](const Request &) { return c.reply; });
        MinioStorageClient client(server.url(), "ak", "sk", "bkt", std::nullopt);
        const QByteArray op = c.op;
        QString error;
        if (op == "read") {
            try {
                const auto bytes = wait(client.readFile("a/b.txt"));
                error = bytes ? QString() : QString("-");
            } catch (const std::exception &e) {
                error = QString::fromUtf8(e.what());
            }
        } else if (op == "delete") {
            error = errorOf(client.deleteFile("a/b.txt"));
        } else if (op == "download") {
            error = errorOf(client.downloadFile("a/b.txt", dir.filePath("keep.txt")));
        } else {
            error = errorOf(client.listFiles("a"));
        }
        if (*c.error)
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << c.op << ": " << error.toStdString();
        else
            EXPECT_TRUE(error.isEmpty()) << c.op << ": " << error.toStdString();
    }
    EXPECT_EQ(readAll(dir.filePath("keep.txt")), QByteArray("keep"));

    MinioStorageClient refused(QString("http://127.0.0.1:%1").arg(freeLoopbackPort()), "ak", "sk", "bkt", std::nullopt);
    EXPECT_THROW(wait(refused.readFile("a")), StorageNetworkError);
    ScriptedHttpServer silent([](const Request &) { return Reply{200, {}, {}, true}; });
    MinioStorageClient slow(silent.url(), "ak", "sk", "bkt", std::nullopt);
    slow.s3().setTransferTimeoutMs(300);
    try {
        wait(slow.listFiles("a"));
        ADD_FAILURE();
    } catch (const StorageNetworkError &e) {
        EXPECT_TRUE(e.timedOut());
    }
}

class S3PeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        peer = S3Peer::instance();
        if (!peer)
            GTEST_SKIP() << "moto_server is not installed: no S3 server to test against";
        bucket = uniqueName("peer");
        client = std::make_shared<MinioStorageClient>(peer->endpoint(), "test", "test", bucket, std::nullopt);
        wait(client->s3().createBucket());
    }

    S3Peer *peer = nullptr;
    QString bucket;
    std::shared_ptr<MinioStorageClient> client;
};

TEST_F(S3PeerTest, anotherClientSeesTheSameObjects)
{
    const QStringList keys = {"tavrio/public/devices/A/device_info.json", "tavrio/sp ace+plus/设备.gz",
                              "tavrio/q?x=1#h"};
    for (const QString &key : keys)
        wait(client->writeFile(key, key.toUtf8()));
    QByteArray out;
    if (peer->aws({"s3", "ls", "--recursive", QString("s3://" + bucket)}, &out) < 0)
        GTEST_SKIP() << "aws is not installed";
    for (const QString &key : keys)
        EXPECT_TRUE(QString::fromUtf8(out).contains(key)) << out.toStdString();
    QTemporaryDir dir;
    ASSERT_EQ(peer->aws({"s3", "cp", QString("s3://" + bucket + "/" + keys[1]), dir.filePath("back")}), 0);
    EXPECT_EQ(readAll(dir.filePath("back")), keys[1].toUtf8());

    writeAll(dir.filePath("theirs"), "written by aws");
    ASSERT_EQ(peer->aws({"s3", "cp", dir.filePath("theirs"), QString("s3://" + bucket + "/tavrio/theirs.txt")}), 0);
    EXPECT_EQ(wait(client->readFile("tavrio/theirs.txt")), QByteArray("written by aws"));
    EXPECT_EQ(paths(wait(client->listFiles("tavrio"))),
              QStringList({"tavrio/q?x=1#h", "tavrio/theirs.txt", "tavrio/public/", "tavrio/sp ace+plus/"}));
}

TEST_F(S3PeerTest, foldersAreMarkersAndPrefixes)
{
    wait(client->createFolder("tavrio/test"));
    wait(client->writeFile("tavrio/test/f.txt", "x"));
    EXPECT_EQ(paths(wait(client->listFiles("tavrio/test"))), QStringList({"tavrio/test/f.txt"}));
    EXPECT_EQ(paths(wait(client->listFiles(""))), QStringList({"tavrio/"}));
    EXPECT_EQ(wait(client->readFile("tavrio/test/")), QByteArray());
    wait(client->deleteFolder("tavrio/test"));
    EXPECT_TRUE(wait(client->listFiles("tavrio")).isEmpty());
    EXPECT_THROW(wait(client->s3().statObject("tavrio/test/f.txt")), S3Error);
}

namespace {

// The examples of the AWS Signature Version 4 documentation for S3 (header signing).
Request publishedExample(const char *method, const char *target, QMap<QByteArray, QByteArray> headers,
                         const QByteArray &body, const char *signedHeaders, const char *signature)
{
    headers.insert("host", "examplebucket.s3.amazonaws.com");
    headers.insert("x-amz-date", "20130524T000000Z");
    headers.insert("x-amz-content-sha256", S3Signer::sha256Hex(body));
    headers.insert("authorization", QByteArray("AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/"
                                               "aws4_request,SignedHeaders=")
                                        + signedHeaders + ",Signature=" + signature);
    return Request{method, target, headers, body};
}

const char *exampleSecret = "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY";

} // namespace

TEST(SigV4CheckingProxyTest, acceptsThePublishedExamplesAndNothingAltered)
{
    const Request examples[] = {
        publishedExample("GET", "/test.txt", {{"range", "bytes=0-9"}}, {}, "host;range;x-amz-content-sha256;x-amz-date",
                         "f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41"),
        publishedExample("PUT", "/test%24file.text",
                         {{"date", "Fri, 24 May 2013 00:00:00 GMT"}, {"x-amz-storage-class", "REDUCED_REDUNDANCY"}},
                         "Welcome to Amazon S3.", "date;host;x-amz-content-sha256;x-amz-date;x-amz-storage-class",
                         "98ad721746da40c64f1a55b78f14c238d841ea1380cd77a1b5971af0ece108bd"),
        publishedExample("GET", "/?max-keys=2&prefix=J", {}, {}, "host;x-amz-content-sha256;x-amz-date",
                         "34b48302e7b5fa45bde8084f4b7868a86f0a534bc59db6670ed5711ef69dc6f7"),
    };
    for (const Request &example : examples) {
        EXPECT_EQ(SigV4CheckingProxy::verify(example, "AKIAIOSFODNN7EXAMPLE", exampleSecret, std::nullopt), QString())
            << example.target.toStdString();
        // Each part the signature covers, changed, is caught.
        QList<Request> altered(6, example);
        altered[0].method = "DELETE";
        altered[1].target += example.target.contains('?') ? "&x=1" : "?x=1";
        altered[2].headers["host"] = "otherbucket.s3.amazonaws.com";
        altered[3].body += "!";
        altered[4].headers["x-amz-meta-extra"] = "unsigned";
        altered[5].target.insert(1, "x");
        for (const Request &bad : altered)
            EXPECT_NE(SigV4CheckingProxy::verify(bad, "AKIAIOSFODNN7EXAMPLE", exampleSecret, std::nullopt), QString())
                << bad.method.toStdString() << " " << bad.target.toStdString();
        EXPECT_NE(SigV4CheckingProxy::verify(example, "AKIAIOSFODNN7EXAMPLE", "wrong", std::nullopt), QString());
        // Signed in 2013: far outside the window the service allows.
        EXPECT_EQ(SigV4CheckingProxy::verify(example, "AKIAIOSFODNN7EXAMPLE", exampleSecret, 1700000000),
                  QString("request time too skewed"));
    }
}

TEST_F(S3PeerTest, everyCallPassesAServerThatChecksSignatures)
{
    SigV4CheckingProxy proxy(peer->endpoint(), "AKIDTAVRIO", "secret/with+odd=chars");
    MinioStorageClient checked(proxy.url(), "AKIDTAVRIO", "secret/with+odd=chars", bucket, QString("eu-central-1"));
    const QStringList keys = {"tavrio/public/devices/A/device_info.json", "tavrio/sp ace+plus/设备.gz",
                              "tavrio/q?x=1#h", "tavrio/~tilde$dollar&amp=eq;semi", "tavrio/deep/er/x.txt"};
    for (const QString &key : keys)
        wait(checked.writeFile(key, key.toUtf8()));
    QTemporaryDir dir;
    writeAll(dir.filePath("up.bin"), "uploaded");
    wait(checked.uploadFile("tavrio/up.bin", dir.filePath("up.bin")));
    wait(checked.createFolder("tavrio/empty"));
    for (const QString &key : keys)
        EXPECT_EQ(wait(checked.readFile(key)), key.toUtf8()) << key.toStdString();
    EXPECT_EQ(wait(checked.s3().getPartialObject(keys[1], 2, 3)), keys[1].toUtf8().mid(2, 3));
    EXPECT_EQ(wait(checked.s3().statObject(keys[0])), keys[0].toUtf8().size());
    wait(checked.downloadFile(keys[3], dir.filePath("down.bin")));
    EXPECT_EQ(readAll(dir.filePath("down.bin")), keys[3].toUtf8());
    EXPECT_EQ(paths(wait(checked.listFiles("tavrio"))),
              QStringList({"tavrio/q?x=1#h", "tavrio/up.bin", "tavrio/~tilde$dollar&amp=eq;semi", "tavrio/deep/",
                           "tavrio/empty/", "tavrio/public/", "tavrio/sp ace+plus/"}));
    const S3ListPage page = wait(checked.s3().listObjectsV2("tavrio/sp ace+plus/", "/", ""));
    EXPECT_EQ(page.keys, QStringList({keys[1]}));
    wait(checked.deleteFile(keys[2]));
    wait(checked.deleteFolder("tavrio/deep"));
    EXPECT_EQ(wait(checked.readFile(keys[2])), std::nullopt);
    EXPECT_TRUE(proxy.refusals().isEmpty()) << proxy.refusals().join("\n").toStdString();
    EXPECT_GE(proxy.checked(), 20);

    // The same calls with another secret are refused, by the proxy and not the server.
    MinioStorageClient wrong(proxy.url(), "AKIDTAVRIO", "not the secret", bucket, QString("eu-central-1"));
    const QString refused = errorOf(wrong.writeFile("tavrio/x.txt", "x"));
    EXPECT_TRUE(refused.startsWith("写入文件失败: 访问密钥错误，存储服务拒绝访问（403 SignatureDoesNotMatch）"))
        << refused.toStdString();
    EXPECT_TRUE(refused.endsWith(": tavrio/x.txt")) << refused.toStdString();
    EXPECT_THROW(wait(wrong.listFiles("tavrio")), S3Error);
    EXPECT_EQ(proxy.refusals().size(), 2);
}
