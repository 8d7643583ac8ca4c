/*
 * Builds typed forms with known expected configuration text, and answers a fake cloud server's
 * storage calls from an in-memory table. The case list starts from the padded form, so each
 * expected string shows which values lose their outer blanks and which keep them. The storage
 * handlers share one hash: uploads fill it, both deletes shrink it, and two separate read routes
 * look paths up in it. A test can seed or inspect that hash directly, around the calls it makes.
 */
#pragma once

#include "app/service/cloud_storage/cloud_storage_deployment.h"
#include "app/view/desktop/settings/space/wizard/space_storage_records.h"
#include "cloud_client/tests/fakes/fake_cloud_server.h"

#include <QHash>
#include <QUrlQuery>

// What the space wizards' tests share: a form typed with blanks around every
// value, and the cloud server's backup storage.
namespace tavrio::test {

using cloud_client::test::FakeCloudServer;

inline SpaceServerFields paddedFields()
{
    // No region and no S3 subtype are set here; the plain S3 case expects them as "" and "s3".
    SpaceServerFields f;
    f.officialEmail = QStringLiteral("  me@example.com ");
    f.officialPassword = QStringLiteral(" pw ");
    f.privateUrl = QStringLiteral(" https://p.example ");
    f.privateEmail = QStringLiteral(" p@example.com ");
    f.privatePassword = QStringLiteral("  secret ");
    f.s3Endpoint = QStringLiteral(" s3.example:9000 ");
    f.s3AccessKey = QStringLiteral(" AK ");
    f.s3SecretKey = QStringLiteral(" SK ");
    f.s3Bucket = QStringLiteral(" bucket ");
    f.webdavUrl = QStringLiteral(" http://dav.example/webdav ");
    f.webdavUsername = QStringLiteral(" u ");
    f.webdavPassword = QStringLiteral(" p w ");
    return f;
}

// A typed form of one server type and the configuration text every wizard writes for it.
struct ServerConfigCase
{
    const char *name;
    QString type;
    SpaceServerFields fields;
    QString expected;
};

// Passwords for the private server and WebDAV are expected blank for blank ("  secret " stays as
// typed), while addresses, emails, user names and both S3 keys are expected trimmed (" SK "
// becomes "SK").
inline QList<ServerConfigCase> serverConfigCases()
{
    SpaceServerFields minio = paddedFields();
    minio.s3SubType = SpaceServerType::minio;
    return {
        {"private", SpaceServerType::privateServer, paddedFields(),
         R"({"serverUrl":"https://p.example","email":"p@example.com","password":"  secret "})"},
        {"s3 with an empty region", SpaceServerType::s3, paddedFields(),
         R"({"endpoint":"s3.example:9000","accessKey":"AK","secretKey":"SK","bucket":"bucket","region":"","s3SubType":"s3"})"},
        {"s3 as MinIO", SpaceServerType::s3, minio,
         R"({"endpoint":"s3.example:9000","accessKey":"AK","secretKey":"SK","bucket":"bucket","region":"","s3SubType":"minio"})"},
        {"webdav", SpaceServerType::webdav, paddedFields(),
         R"({"url":"http://dav.example/webdav","username":"u","password":" p w "})"},
    };
}

// The cloud server's backup storage: objects by path, folders as prefixes.
struct CloudObjects
{
    // Keys are full paths without a leading user folder, which is why the asset route below strips
    // its prefix before looking up.
    QHash<QString, QByteArray> objects;

    // The handlers capture `this`, so the object must stay at the same address for as long as the
    // server may call them.
    void install(FakeCloudServer &server)
    {
        const auto ok = [](const FakeCloudServer::Call &) { return FakeCloudServer::json({{"code", 200}}); };
        // Nothing is recorded for a new folder, since a folder exists here only while some key
        // starts with its path.
        server.on("zoltbakStorage", "createFolder", ok);
        server.on("zoltbakStorage", "deleteFile", [this](const FakeCloudServer::Call &call) {
            objects.remove(QString::fromStdString(call.body.value("remotePath", "")));
            return FakeCloudServer::json({{"code", 200}});
        });
        server.on("zoltbakStorage", "deleteFolder", [this](const FakeCloudServer::Call &call) {
            // The added slash keeps neighbours alive: deleting "a/b" removes "a/b/c" but leaves
            // "a/bc".
            const QString prefix = QString::fromStdString(call.body.value("path", "")) + u'/';
            objects.removeIf([&](const auto &entry) { return entry.key().startsWith(prefix); });
            return FakeCloudServer::json({{"code", 200}});
        });
        server.on("zoltbakStorage", "readFile", [this](const FakeCloudServer::Call &call) {
            // Full decoding turns percent escapes back into characters, so the path equals the key
            // the upload handler stored.
            const QString path = call.query.queryItemValue("remotePath", QUrl::FullyDecoded);
            FakeCloudServer::Answer answer;
            if (!objects.contains(path)) {
                answer.status = 404;
                answer.body = "missing";
                return answer;
            }
            answer.body = objects.value(path);
            return answer;
        });
        // The official deployment reads objects from its asset host.
        server.onUnmatched([this](const FakeCloudServer::Call &call) {
            const QString prefix = QStringLiteral("files/user_7/");
            FakeCloudServer::Answer answer;
            const QString path = call.group.mid(prefix.size());
            // The prefix test runs before the lookup counts, so "files/user_7/a/b" reads "a/b",
            // and a group outside that folder gets a 404 whatever its tail matches.
            if (!call.group.startsWith(prefix) || !objects.contains(path)) {
                answer.status = 404;
                return answer;
            }
            answer.body = objects.value(path);
            return answer;
        });
        server.on(CloudStorageDeployment::kStorageRoute, "uploadToStorage", [this](const FakeCloudServer::Call &call) {
            // A second upload to the same path replaces the earlier bytes.
            objects[call.query.queryItemValue("path", QUrl::FullyDecoded)] = call.rawBody;
            return FakeCloudServer::Answer{};
        });
    }
};

} // namespace tavrio::test
