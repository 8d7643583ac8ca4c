/*
 * Runs the shared storage contract tests against a WebDAV and an S3 server. Each maker function
 * finds its running peer, creates a fresh storage root on it and returns a client bound to that
 * root, or null when the server is not available.
 */
#include "backup/src/service/storage/minio_storage_client.h"
#include "backup/src/service/storage/s3_client.h"
#include "backup/src/service/storage/webdav_storage_client.h"
#include "backup/tests/remote_peers.h"
#include "backup/tests/storage_contract.h"
#include "base/testing/wait.h"

using namespace backup;
using base::test::wait;

namespace backup::test {

namespace {

std::shared_ptr<ZoltbakStorageClientService> makeWebDav(const QString &)
{
    auto *peer = WebDavPeer::instance();
    if (!peer)
        return nullptr;
    // Each test gets a fresh collection as its storage root. MKCOL needs its
    // parent, so the storage starts with the "tavrio" collection in place.
    const QString root = uniqueName("dav");
    // This client is rooted at a folder that does not exist yet. A second client at the server's
    // top creates it first, and only then can "tavrio" be made inside it.
    auto client = std::make_shared<WebDAVStorageClient>(QString(peer->server->baseUrl() + u'/' + root), "u", "p");
    WebDAVStorageClient top(peer->server->baseUrl(), QStringLiteral("u"), QStringLiteral("p"));
    wait(top.createFolder(root));
    wait(client->createFolder("tavrio"));
    return client;
}

std::shared_ptr<ZoltbakStorageClientService> makeS3(const QString &)
{
    auto *peer = S3Peer::instance();
    if (!peer)
        return nullptr;
    const QString bucket = uniqueName("bkt");
    auto client = std::make_shared<MinioStorageClient>(peer->endpoint(), "test", "test", bucket, std::nullopt);
    // The bucket name is new on each call, so the bucket must be created before a test gets the
    // client.
    wait(client->s3().createBucket());
    return client;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Remote, StorageContractTest,
                         ::testing::Values(StorageClientKind{"webdav", makeWebDav, true},
                                           StorageClientKind{"s3", makeS3, false}),
                         storageKindName);

} // namespace backup::test
