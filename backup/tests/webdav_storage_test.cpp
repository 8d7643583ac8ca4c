/*
 * Tests WebDAVStorageClient in three ways: on URL building and listing parsing alone, against a
 * ScriptedHttpServer whose handler picks each reply, and against a real WebDAV peer. Client calls
 * return coroutine tasks that wait() runs to their end, giving the result or rethrowing the
 * failure. The scripted tests pin request order and full error texts, so a change of wording or
 * one extra request can break them. The peer tests also read the served folder directly from disk,
 * which checks the client against something other than itself.
 */
#include "backup/src/config/zoltbak_config.h"
#include "backup/src/service/storage/storage_http.h"
#include "backup/src/service/storage/webdav_storage_client.h"
#include "backup/tests/remote_peers.h"
#include "backup/tests/scripted_http_server.h"
#include "backup/tests/test_support.h"
#include "base/protected_store.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace backup;
using namespace backup::test;
using base::test::wait;

namespace {

using Reply = ScriptedHttpServer::Reply;
using Request = ScriptedHttpServer::Request;

// Runs the task to its end and returns the what() text of a std::exception, or an empty string on
// success. A result value is dropped, so readFile and listFiles fit as well as void calls. An
// exception of another type passes through to the test.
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

// With an empty list this is still a well-formed document, so it stands for a valid listing
// without entries, not for a broken answer.
QByteArray multistatus(const QStringList &responses)
{
    return QByteArray("<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\">") + responses.join("").toUtf8()
           + "</D:multistatus>";
}

// The href goes in as given, so callers percent-encode names themselves. An empty resource type
// stands for a plain file.
QString davResponse(const QString &href, bool collection)
{
    // Both values go in with one arg() call, which replaces them in a single pass. With two
    // chained calls, an href holding "%2B" could have its "%2" taken for the second placeholder.
    return QString("<D:response><D:href>%1</D:href><D:propstat><D:prop><D:resourcetype>%2</D:resourcetype></D:prop>"
                   "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>")
        .arg(href, collection ? "<D:collection/>" : "");
}

} // namespace

// Nothing is sent here; the two clients differ in the trailing slash of the base, and must build
// equal URLs.
TEST(WebDavClientTest, fullUrlsEncodeEachSegmentWhateverTheBaseSlash)
{
    WebDAVStorageClient plain("http://127.0.0.1:1/dav", std::nullopt, std::nullopt);
    WebDAVStorageClient slash("http://127.0.0.1:1/dav/", std::nullopt, std::nullopt);
    // Backslashes count as separators, and a leading slash adds no empty segment. "?", "#" and "%"
    // in a name must come out as %3F, %23 and %25, as a raw "?" or "#" would start a query or
    // fragment and cut the path short.
    const struct
    {
        const char *path;
        const char *url;
    } cases[] = {
        {"tavrio/public/a.txt", "http://127.0.0.1:1/dav/tavrio/public/a.txt"},
        {"/tavrio\\x\\y", "http://127.0.0.1:1/dav/tavrio/x/y"},
        {"a b/q?x=1#frag%", "http://127.0.0.1:1/dav/a%20b/q%3Fx%3D1%23frag%25"},
        {"笔记/名.txt", "http://127.0.0.1:1/dav/%E7%AC%94%E8%AE%B0/%E5%90%8D.txt"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(plain.fullUrl(QString::fromUtf8(c.path)).toEncoded(), QByteArray(c.url)) << c.path;
        EXPECT_EQ(slash.fullUrl(QString::fromUtf8(c.path)), plain.fullUrl(QString::fromUtf8(c.path))) << c.path;
    }
    // With true as the second argument the URL gets the trailing slash of a collection. The MKCOL
    // and PROPFIND targets in later tests have this form, while DELETE of a folder goes without
    // it.
    EXPECT_EQ(plain.fullUrl("a/b", true).toEncoded(), QByteArray("http://127.0.0.1:1/dav/a/b/"));
}

// Credentials count as given when both optionals hold a value, even an empty one: two empty
// strings still send Basic with the encoded ":". With one of them missing, no header is sent.
// Names and passwords are encoded as UTF-8.
TEST(WebDavClientTest, authorizationHeaderOnlyWithUserAndPassword)
{
    const struct
    {
        std::optional<QString> user, password;
        QByteArray header;
    } cases[] = {
        {QString("u"), QString("p"), "Basic " + QByteArray("u:p").toBase64()},
        {QString(""), QString(""), "Basic " + QByteArray(":").toBase64()},
        {QString("用户"), QString("密"), "Basic " + QString("用户:密").toUtf8().toBase64()},
        {QString("u"), std::nullopt, {}},
        {std::nullopt, QString("p"), {}},
    };
    for (const auto &c : cases) {
        ScriptedHttpServer server([](const Request &) { return Reply{404, {}, {}, false}; });
        WebDAVStorageClient client(server.url(), c.user, c.password);
        // A 404 on readFile means there is no such file and gives nullopt instead of an exception.
        EXPECT_EQ(wait(client.readFile("x")), std::nullopt);
        ASSERT_EQ(server.requests.size(), 1);
        EXPECT_EQ(server.requests[0].headers.value("authorization"), c.header);
        // value() gives an empty array both for a missing header and for an empty one, so
        // contains() is needed to prove that none was sent.
        EXPECT_EQ(server.requests[0].headers.contains("authorization"), !c.header.isEmpty());
    }
}

// Each row runs one operation against one status and compares the whole message, which joins the
// operation's prefix, the reason for the status and the path.
TEST(WebDavClientTest, statusCodesDecideSuccess)
{
    // A 405 on MKCOL and a 404 on DELETE count as success because the wanted state is already
    // there. A 404 on a download is an error, unlike on readFile. The failed read also quotes the
    // reply body.
    const struct
    {
        const char *op;
        int status;
        const char *error; // empty: success
    } cases[] = {
        {"mkcol", 201, ""},
        {"mkcol", 405, ""},
        {"mkcol", 409, "创建文件夹失败: 上级文件夹不存在（409）: a/b"},
        {"delete", 200, ""},
        {"delete", 204, ""},
        {"delete", 404, ""},
        {"delete", 500, "删除文件失败: 存储服务出错（500）: a/b.txt"},
        {"deleteFolder", 403, "删除文件失败: 无权访问（403）: a/b"},
        {"put", 201, ""},
        {"put", 204, ""},
        {"put", 200, ""},
        {"put", 409, "写入文件失败: 上级文件夹不存在（409）: f.txt"},
        {"upload", 200, ""},
        {"upload", 500, "上传文件失败: 存储服务出错（500）: f.txt"},
        {"upload", 507, "上传文件失败: 存储空间已满（507）: f.txt"},
        {"download", 404, "下载文件失败: 不存在（404）: f.txt"},
        {"read", 503, "读取文件失败: 存储服务出错（503）: f.txt, 响应: busy"},
    };
    QTemporaryDir dir;
    // The same file is the source for the upload rows and the target of the download row.
    writeAll(dir.filePath("local.bin"), "local");
    for (const auto &c : cases) {
        const QByteArray op = c.op;
        // The handler holds the row and op by reference. Both outlive the server, which is made
        // and destroyed within one pass of the loop.
        ScriptedHttpServer server([&](const Request &r) {
            // A MKCOL sent on behalf of another operation succeeds, so that c.status meets the
            // request under test. In the "mkcol" rows the follow-up PROPFIND gets c.status too, so
            // it cannot turn a 409 into success.
            if (r.method == "MKCOL" && op != "mkcol")
                return Reply{201, {}, {}, false};
            return Reply{c.status, "busy", {}, false};
        });
        WebDAVStorageClient client(server.url(), QString("u"), QString("p"));
        QString error;
        if (op == "mkcol")
            error = errorOf(client.createFolder("a/b"));
        else if (op == "delete")
            error = errorOf(client.deleteFile("a/b.txt"));
        else if (op == "deleteFolder")
            error = errorOf(client.deleteFolder("a/b"));
        else if (op == "put")
            error = errorOf(client.writeFile("f.txt", "x"));
        else if (op == "upload")
            error = errorOf(client.uploadFile("f.txt", dir.filePath("local.bin")));
        else if (op == "download")
            error = errorOf(client.downloadFile("f.txt", dir.filePath("local.bin")));
        else
            error = errorOf(client.readFile("f.txt"));
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.op << " " << c.status;
        if (op == "deleteFolder") {
            // value(0) gives a default Request when nothing was recorded, so the comparison fails
            // instead of reading out of range.
            EXPECT_EQ(server.requests.value(0).target, QByteArray("/a/b"));
        }
    }
    // A failed download leaves the local file as it was.
    EXPECT_EQ(readAll(dir.filePath("local.bin")), QByteArray("local"));
}

// Parents are made from the outermost inwards, because a server answers 409 to MKCOL when the
// parent collection is missing. The 405 replies count as "already there" without a PROPFIND, which
// the exact count of three requests proves.
TEST(WebDavClientTest, uploadMakesEachAncestorCollectionFirst)
{
    ScriptedHttpServer server([](const Request &r) { return Reply{r.method == "MKCOL" ? 405 : 201, {}, {}, false}; });
    // The base's own "/root" gets no MKCOL: the client makes the folders of the path it is given,
    // not those of its base URL. That folder has to exist beforehand.
    WebDAVStorageClient client(server.url() + "/root", QString("u"), QString("p"));
    wait(client.writeFile("a/b/c.txt", "body"));
    ASSERT_EQ(server.requests.size(), 3);
    EXPECT_EQ(server.requests[0].method + ' ' + server.requests[0].target, QByteArray("MKCOL /root/a/"));
    EXPECT_EQ(server.requests[1].method + ' ' + server.requests[1].target, QByteArray("MKCOL /root/a/b/"));
    EXPECT_EQ(server.requests[2].method + ' ' + server.requests[2].target, QByteArray("PUT /root/a/b/c.txt"));
    EXPECT_EQ(server.requests[2].headers.value("content-type"), QByteArray("application/octet-stream"));
    EXPECT_EQ(server.requests[2].body, QByteArray("body"));

    // Any other failure of a collection that is not there stops the upload before the PUT.
    ScriptedHttpServer refusing([](const Request &r) { return Reply{r.method == "MKCOL" ? 403 : 201, {}, {}, false}; });
    WebDAVStorageClient other(refusing.url(), std::nullopt, std::nullopt);
    // The message names the folder that could not be made, "a", and not the file being written.
    EXPECT_EQ(errorOf(other.writeFile("a/c.txt", "x")), QString("创建文件夹失败: 无权访问（403）: a"));
    for (const Request &r : refusing.requests)
        EXPECT_NE(r.method, QByteArray("PUT"));
}

// After a failed MKCOL the client asks about the folder with PROPFIND, and forgives the failure
// when the answer reports a collection. Otherwise the error carries the status of the MKCOL, not
// that of the PROPFIND: 403 followed by 404 is reported as 403.
TEST(WebDavClientTest, failedFolderCreateSucceedsWhenTheFolderIsThere)
{
    // What servers answer for a collection that exists or is being made by another upload.
    const struct
    {
        int mkcol;
        int propfind;
        bool collection;
        const char *error;
    } cases[] = {
        {403, 207, true, ""},
        {423, 207, true, ""},
        {409, 207, true, ""},
        {403, 404, false, "创建文件夹失败: 无权访问（403）: a/b"},
        {409, 207, false, "创建文件夹失败: 上级文件夹不存在（409）: a/b"}, // a file of that name
        {500, 500, false, "创建文件夹失败: 存储服务出错（500）: a/b"},
    };
    for (const auto &c : cases) {
        ScriptedHttpServer server([&](const Request &r) {
            if (r.method == "MKCOL")
                return Reply{c.mkcol, {}, {}, false};
            if (r.method == "PROPFIND")
                return Reply{c.propfind,
                             c.propfind == 207 ? multistatus({davResponse("/a/b/", c.collection)}) : QByteArray(),
                             {},
                             false};
            return Reply{201, {}, {}, false};
        });
        WebDAVStorageClient client(server.url(), std::nullopt, std::nullopt);
        EXPECT_EQ(errorOf(client.createFolder("a/b")), QString::fromUtf8(c.error)) << c.mkcol << " " << c.propfind;
        // Just the first two requests are pinned in this loop, as a row may lead to further
        // attempts.
        ASSERT_GE(server.requests.size(), 2);
        EXPECT_EQ(server.requests[1].method + ' ' + server.requests[1].target, QByteArray("PROPFIND /a/b/"));
        // Depth 0 asks about the folder itself and not about its contents.
        EXPECT_EQ(server.requests[1].headers.value("depth"), QByteArray("0"));
    }

    // Locked while another create runs: asked again until it is done.
    int locked = 2;
    // The counter drops on MKCOL alone: 2 and 1 give 423, then 0 gives 201. Each 423 is followed
    // by a PROPFIND answered with 404, which makes five requests in total.
    ScriptedHttpServer busy([&](const Request &r) {
        if (r.method == "MKCOL")
            return Reply{locked-- > 0 ? 423 : 201, {}, {}, false};
        return Reply{404, {}, {}, false};
    });
    WebDAVStorageClient client(busy.url(), std::nullopt, std::nullopt);
    EXPECT_EQ(errorOf(client.createFolder("a/b")), QString());
    EXPECT_EQ(busy.requests.size(), 5); // MKCOL, PROPFIND, MKCOL, PROPFIND, MKCOL
    // This lock is never lifted, so the client has to give up after a limited number of attempts
    // and report the 423.
    ScriptedHttpServer stuck([&](const Request &r) { return Reply{r.method == "MKCOL" ? 423 : 404, {}, {}, false}; });
    WebDAVStorageClient stuckClient(stuck.url(), std::nullopt, std::nullopt);
    EXPECT_EQ(errorOf(stuckClient.createFolder("a/b")), QString("创建文件夹失败: 已被锁定（423）: a/b"));
}

// The client remembers the folders it has made, which saves a MKCOL per parent on later writes.
// The memory must be dropped when a folder is deleted or turns out to be gone, or the next PUT
// would keep failing with 409.
TEST(WebDavClientTest, foldersMadeOnceAreNotMadeAgain)
{
    // A log of its own, so that each stage can clear it and compare just its own requests.
    QByteArrayList sent;
    bool parentGone = false;
    ScriptedHttpServer server([&](const Request &r) {
        sent.append(r.method + ' ' + r.target);
        // The flag clears itself, so a single PUT is refused and the repeated one gets 201.
        if (r.method == "PUT" && parentGone) {
            parentGone = false;
            return Reply{409, {}, {}, false};
        }
        return Reply{r.method == "DELETE" ? 204 : 201, {}, {}, false};
    });
    WebDAVStorageClient client(server.url(), std::nullopt, std::nullopt);
    wait(client.writeFile("a/b/1.txt", "1"));
    wait(client.writeFile("a/b/2.txt", "2"));
    wait(client.writeFile("a/c/3.txt", "3"));
    // The second write needs no MKCOL, and the third makes "a/c" alone because "a" is already
    // known.
    EXPECT_EQ(sent, QByteArrayList({"MKCOL /a/", "MKCOL /a/b/", "PUT /a/b/1.txt", "PUT /a/b/2.txt", "MKCOL /a/c/",
                                    "PUT /a/c/3.txt"}));

    // A folder this client removed is made again.
    sent.clear();
    wait(client.deleteFolder("a/b"));
    wait(client.writeFile("a/b/4.txt", "4"));
    // Deleting "a/b" makes the client forget that folder but not "a", so one MKCOL is enough.
    EXPECT_EQ(sent, QByteArrayList({"DELETE /a/b", "MKCOL /a/b/", "PUT /a/b/4.txt"}));

    // One removed by someone else shows as 409: the parents are made again and the PUT sent once more.
    sent.clear();
    parentGone = true;
    wait(client.writeFile("a/c/5.txt", "5"));
    // The 409 does not say which parent is missing, so "a" is made again along with "a/c".
    EXPECT_EQ(sent, QByteArrayList({"PUT /a/c/5.txt", "MKCOL /a/", "MKCOL /a/c/", "PUT /a/c/5.txt"}));
}

TEST(WebDavClientTest, propfindAsksForTheListingProperties)
{
    ScriptedHttpServer server([](const Request &) { return Reply{207, multistatus({}), {}, false}; });
    WebDAVStorageClient client(server.url(), QString("u"), QString("p"));
    EXPECT_TRUE(wait(client.listFiles("tavrio")).isEmpty());
    // value() returns a copy, and binding it to a const reference keeps it alive until the end of
    // the test.
    const Request &r = server.requests.value(0);
    EXPECT_EQ(r.method, QByteArray("PROPFIND"));
    EXPECT_EQ(r.target, QByteArray("/tavrio/"));
    // Depth 1 asks for the folder and its direct members, which is why a listing also reports the
    // folder itself.
    EXPECT_EQ(r.headers.value("depth"), QByteArray("1"));
    EXPECT_TRUE(r.headers.value("content-type").startsWith("application/xml"));
    // The body is matched by element names alone, leaving order, prefix and spacing free.
    EXPECT_TRUE(r.body.contains("propfind") && r.body.contains("resourcetype") && r.body.contains("getcontentlength"));
}

// parseListing keeps the direct members of the requested folder in the order of the answer. Both
// sets hold six hrefs and must come down to the same three entries. The folder itself and
// "A/deeper.json" drop out of each, as do the repeated "A/" in the first set and "/other/x" in the
// second.
TEST(WebDavClientTest, listingParsesServerPathsAndAbsoluteUrlsAlike)
{
    const QUrl requested("http://127.0.0.1:1/dav/tavrio/public/devices/");
    const QStringList hrefs[] = {
        {"/dav/tavrio/public/devices/", "/dav/tavrio/public/devices/A/", "/dav/tavrio/public/devices/note%20a.txt",
         "/dav/tavrio/public/devices/%E8%AE%BE%E5%A4%87/", "/dav/tavrio/public/devices/A/deeper.json",
         "/dav/tavrio/public/devices/A/"},
        {"http://127.0.0.1:1/dav/tavrio/public/devices", "http://127.0.0.1:1/dav/tavrio/public/devices/A/",
         "http://127.0.0.1:1/dav/tavrio/public/devices/note%20a.txt",
         "http://127.0.0.1:1/dav/tavrio/public/devices/%E8%AE%BE%E5%A4%87/",
         "http://127.0.0.1:1/dav/tavrio/public/devices/A/deeper.json", "http://127.0.0.1:1/other/x"},
    };
    for (const QStringList &set : hrefs) {
        QStringList responses;
        // The type follows the trailing slash here, so these sets alone cannot show which of the
        // two decides.
        for (const QString &href : set)
            responses.append(davResponse(href, href.endsWith('/')));
        const auto entries = WebDAVStorageClient::parseListing(multistatus(responses), requested,
                                                               "tavrio/public/devices");
        ASSERT_EQ(entries.size(), 3) << set.join(' ').toStdString();
        EXPECT_EQ(entries[0].path, QString("tavrio/public/devices/A"));
        EXPECT_EQ(entries[0].isDir, true);
        EXPECT_EQ(entries[1].path, QString("tavrio/public/devices/note a.txt"));
        EXPECT_EQ(entries[1].isDir, false);
        EXPECT_EQ(entries[2].path, QString("tavrio/public/devices/设备"));
        EXPECT_EQ(entries[2].isDir, true);
    }
    // "#" and "?" in names: the origin of an absolute href goes before decoding.
    for (const QString &base : {QString("http://127.0.0.1:1"), QString("https://user@host.example:8443"), QString()}) {
        // The second base has a user, host and port unlike those of the requested URL, and the
        // third has no origin. The same paths come out each time, so entries are matched by path
        // and not by server.
        const auto odd = WebDAVStorageClient::parseListing(
            multistatus({davResponse(base + "/dav/tavrio/public/devices/a%23b.txt", false),
                         davResponse(base + "/dav/tavrio/public/devices/q%3Fx%3D1", false),
                         davResponse(base + "/dav/tavrio/public/devices/%25/", true)}),
            requested, "tavrio/public/devices");
        ASSERT_EQ(odd.size(), 3) << base.toStdString();
        EXPECT_EQ(odd[0].path, QString("tavrio/public/devices/a#b.txt"));
        EXPECT_EQ(odd[1].path, QString("tavrio/public/devices/q?x=1"));
        // "%25/" is decoded exactly once, to "%", and loses its slash.
        EXPECT_EQ(odd[2].path, QString("tavrio/public/devices/%"));
        EXPECT_EQ(odd[2].isDir, true);
    }
    // The resource type of a 200 propstat decides even without a trailing "/".
    const auto typed = WebDAVStorageClient::parseListing(
        multistatus(
            {davResponse("/dav/tavrio/public/devices/B", true), davResponse("/dav/tavrio/public/devices/f", false)}),
        requested, "tavrio/public/devices");
    // Neither href ends in "/", so isDir can come from the resource type alone.
    ASSERT_EQ(typed.size(), 2);
    EXPECT_EQ(typed[0].isDir, true);
    EXPECT_EQ(typed[1].isDir, false);
}

// A listing must not pass a broken answer off as an empty folder, as a caller could then take
// existing files for gone. A cut-off, an empty and a damaged body each have their own message, and
// a missing folder is an error here too.
TEST(WebDavClientTest, badListingAnswersFailWithTheirText)
{
    // Longer than the part of a body that the message quotes: of these 300 characters, 200 may
    // appear.
    const QByteArray longBody(300, 'e');
    const struct
    {
        int status;
        QByteArray body;
        const char *startsWith;
    } cases[] = {
        {404, longBody, "列出文件失败: 不存在（404）: tavrio, URL: "},
        {500, "x", "列出文件失败: 存储服务出错（500）: tavrio, URL: "},
        {207, "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>",
         "列出文件失败: 存储服务的文件列表不完整，回答在中途结束: tavrio"},
        {207, "", "列出文件失败: 存储服务的回答为空，不是文件列表: tavrio"},
        {207, "\x1f\x8b<not xml", "列出文件失败: 存储服务的文件列表已损坏，不是有效的 XML: tavrio"},
    };
    for (const auto &c : cases) {
        ScriptedHttpServer server([&](const Request &) { return Reply{c.status, c.body, {}, false}; });
        WebDAVStorageClient client(server.url(), std::nullopt, std::nullopt);
        const QString error = errorOf(client.listFiles("tavrio"));
        // Just the start is compared, since the URL that follows holds the scripted server's own
        // port.
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.startsWith))) << error.toStdString();
        if (c.body == longBody) {
            EXPECT_TRUE(error.endsWith(QString(", 响应: ") + QString(200, 'e')));
            EXPECT_TRUE(error.contains(server.url() + "/tavrio/"));
        }
    }
    // Well-formed XML of another kind lists nothing.
    ScriptedHttpServer other([](const Request &) { return Reply{207, "<html><body>hi</body></html>", {}, false}; });
    WebDAVStorageClient client(other.url(), std::nullopt, std::nullopt);
    EXPECT_TRUE(wait(client.listFiles("tavrio")).isEmpty());
}

// Connection failures arrive as StorageNetworkError, and timedOut() tells a silent server from a
// refused connection.
TEST(WebDavClientTest, refusedAndSilentServersFailWithoutTouchingLocalFiles)
{
    QTemporaryDir dir;
    writeAll(dir.filePath("keep.txt"), "keep");
    // The refused case relies on nobody listening on this port by the time the request goes out.
    const int closed = freeLoopbackPort();
    WebDAVStorageClient refused(QString("http://127.0.0.1:%1").arg(closed), std::nullopt, std::nullopt);
    // errorOf would keep the text alone, and this test needs timedOut() from the exception itself.
    // ADD_FAILURE catches a download that wrongly succeeds.
    try {
        wait(refused.downloadFile("a.txt", dir.filePath("keep.txt")));
        ADD_FAILURE();
    } catch (const StorageNetworkError &e) {
        EXPECT_FALSE(e.timedOut());
        EXPECT_TRUE(e.message().startsWith("网络请求失败（") && e.message().contains("）: GET ")) << e.what();
    }

    ScriptedHttpServer silent([](const Request &) { return Reply{200, {}, {}, true}; });
    WebDAVStorageClient slow(silent.url(), std::nullopt, std::nullopt);
    // Set before the download starts; the short limit keeps the test from waiting out a default
    // one.
    slow.setTransferTimeoutMs(300);
    try {
        wait(slow.downloadFile("a.txt", dir.filePath("keep.txt")));
        ADD_FAILURE();
    } catch (const StorageNetworkError &e) {
        EXPECT_TRUE(e.timedOut()) << e.what();
    }
    EXPECT_EQ(readAll(dir.filePath("keep.txt")), QByteArray("keep"));
    // A visible temporary file left beside the target would fail this too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"keep.txt"}));
}

// Gives each test a folder of its own on a shared peer, so tests do not see each other's files.
// The same folder can be reached through url() and, on disk, below peer->root. The peer is
// borrowed and not deleted here.
class WebDavPeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        peer = WebDavPeer::instance();
        // Skipping in SetUp also keeps the test body from running, so the tests may use peer
        // without a null check.
        if (!peer)
            GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
        root = uniqueName("peer");
        // The folder is made by a client based one level higher, because a client does not create
        // its own base.
        WebDAVStorageClient top(peer->server->baseUrl(), QString("u"), QString("p"));
        wait(top.createFolder(root));
    }
    QString url() const { return QString(peer->server->baseUrl() + u'/' + root); }

    WebDavPeer *peer = nullptr;
    QString root;
};

TEST_F(WebDavPeerTest, wrongPasswordIsRefusedWith401)
{
    WebDAVStorageClient wrong(url(), QString("u"), QString("wrong"));
    // The four calls are finished before the loop starts. Reading and deleting forgive a 404, but
    // they must not forgive a 401.
    for (auto error : {errorOf(wrong.listFiles("")), errorOf(wrong.writeFile("a.txt", "x")),
                       errorOf(wrong.readFile("a.txt")), errorOf(wrong.deleteFile("a.txt"))}) {
        EXPECT_TRUE(error.contains("401")) << error.toStdString();
    }
    EXPECT_TRUE(errorOf(wrong.listFiles("")).startsWith("列出文件失败: 用户名或密码错误，存储服务拒绝访问（401）: "));
    WebDAVStorageClient anonymous(url(), std::nullopt, std::nullopt);
    EXPECT_TRUE(errorOf(anonymous.readFile("a.txt"))
                    .startsWith("读取文件失败: 用户名或密码错误，存储服务拒绝访问（401）: a.txt"));
    // Looks on disk, to prove that the refused write left nothing behind.
    EXPECT_FALSE(QFile::exists(peer->root.filePath(root + "/a.txt")));
}

// "per%25cent" is the sharpest case: with one decoding too many it would turn into "per%cent", and
// with encoding left out the server would do the same.
TEST_F(WebDavPeerTest, namesWithUrlCharactersStayNames)
{
    WebDAVStorageClient client(url(), QString("u"), QString("p"));
    const QStringList names = {"q?x=1", "h#frag", "per%25cent", "sp ace", "设备-信息.json", "plus+and&"};
    for (const QString &name : names)
        wait(client.writeFile(QString("dir/" + name), name.toUtf8()));
    for (const QString &name : names) {
        // Read past the client, since a mistake made alike in writing and reading would cancel out
        // in the next check.
        EXPECT_EQ(readAll(peer->root.filePath(root + "/dir/" + name)), name.toUtf8()) << name.toStdString();
        EXPECT_EQ(wait(client.readFile(QString("dir/" + name))), name.toUtf8());
    }
    QStringList listed;
    for (const auto &entry : wait(client.listFiles("dir")))
        listed.append(entry.path.value_or(""));
    // Servers list in an order of their own, so both lists are sorted before they are compared.
    listed.sort();
    QStringList expected;
    for (const QString &name : names)
        expected.append(QString("dir/" + name));
    expected.sort();
    EXPECT_EQ(listed, expected);
}

// Follows the settings from JSON to a working client. The factory has to unseal the password:
// passing the sealed text on would get a 401 from the peer and make the write fail.
TEST_F(WebDavPeerTest, factoryBuildsTheClientFromTheSpaceSettings)
{
    base::test::TempHome home;
    ZoltbakConfig config;
    config.storageType = "WebDAV";
    // The password arrives protected, as the space keeps it.
    const QString sealed = base::ProtectedStore::instance().protect("p");
    base::Json settings = {{"url", base::toStd(url())}, {"username", "u"}, {"password", base::toStd(sealed)}};
    config.storageConfig = base::fromStd(settings.dump());
    auto client = ZoltbakStorageClientService::getInstance(config);
    // The settings must lead to this very client class, not just to something that can write.
    ASSERT_TRUE(std::dynamic_pointer_cast<WebDAVStorageClient>(client));
    wait(client->writeFile("x/y.txt", "via factory"));
    EXPECT_EQ(readAll(peer->root.filePath(root + "/x/y.txt")), QByteArray("via factory"));
}

TEST_F(WebDavPeerTest, overwritesAndConcurrentUploadsIntoNewFoldersSucceed)
{
    // Separate clients, as separate engine operations are: each makes the same new folders at once.
    std::vector<std::unique_ptr<WebDAVStorageClient>> clients;
    // Declared after the clients, so unfinished tasks are destroyed before the clients they use.
    // The unique_ptr keeps each client at its address while the vector grows.
    std::vector<QCoro::Task<void>> uploads;
    for (int i = 0; i < 32; ++i) {
        clients.push_back(std::make_unique<WebDAVStorageClient>(url(), QString("u"), QString("p")));
        // A QCoro task starts when it is called, so the 32 uploads are under way before the first
        // wait. Each client has its own memory of made folders and sends its own MKCOLs for x, x/y
        // and x/y/z.
        uploads.push_back(clients.back()->writeFile(QString("x/y/z/f%1.txt").arg(i), QByteArray::number(i)));
    }
    for (auto &upload : uploads)
        wait(std::move(upload));
    // Reads back a sample of eight; a failure in one of the 32 has already thrown from wait().
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(readAll(peer->root.filePath(root + QString("/x/y/z/f%1.txt").arg(i))), QByteArray::number(i));

    WebDAVStorageClient client(url(), QString("u"), QString("p"));
    wait(client.writeFile("x/y/z/f0.txt", "again"));
    wait(client.writeFile("x/y/z/f0.txt", "and again"));
    EXPECT_EQ(wait(client.readFile("x/y/z/f0.txt")), QByteArray("and again"));
}
