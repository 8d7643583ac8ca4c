#pragma once

#include "cloud_client/src/protocol/entity_records.h"
#include "cloud_client/tests/fakes/fake_cloud_server.h"
#include "cloud_client/tests/fakes/memory_config_store.h"

#include <QMap>

namespace tavrio::test {

// The note-share group of the cloud server over FakeCloudServer, keeping
// shares and notes in memory as the server does; the signed-in client of the
// process points at it while the object lives.
class ShareCloud
{
public:
    ShareCloud();
    ~ShareCloud();

    // Signs the account in: the note service's share calls then reach this server.
    void signIn();
    QString baseUrl() const { return server.baseUrl(); }
    QStringList methods() const;

    cloud_client::test::FakeCloudServer server;
    cloud_client::test::MemoryConfigStore store;
    // share uuid -> stored share
    QMap<QString, cloud_client::ZoltNoteShare> shares;
    // note uuid -> note
    QMap<QString, cloud_client::ZoltNote> notes;
    // Answers updateShare with this code instead of storing.
    std::optional<int> failUpdateWith;
    QString publicUrl;
    qint64 nextId = 1;
};

} // namespace tavrio::test
