// A device that creates notes until it is killed ("write"); that starts,
// pushes what it still owes and uploads everything ("finish"); or that
// downloads and merges what the others wrote ("receive"); that creates one
// note ("note TITLE", printing "note UUID") or edits one from the version it
// held before it connected ("edit UUID TITLE")
// and uploads everything. Versions kept by a conflict are printed as
// "conflict TEXT". Its space, its database and its storage folder survive
// between runs.
//
//   crash_note_writer HOME REMOTE SPACE_ID write|finish|receive|note TITLE|edit UUID TITLE

#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/pending_pushes.h"
#include "app/service/sync/space_receivers.h"
#include "app/service/sync/sync_conflict_notices.h"
#include "app/service/sync/zoltbak_row_merge_helper.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/utils/space_util.h"
#include "backup/src/config/zoltbak_config.h"
#include "backup/src/service/backup/zoltbak_client_service_impl.h"
#include "backup/src/service/message/zoltbak_message_service_impl.h"
#include "backup/src/service/storage/file_storage_client.h"
#include "base/console.h"
#include "base/pending_work.h"
#include "base/testing/wait.h"
#include "local_store/src/database/local_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QUuid>

#include <cstdio>
#include <cstdlib>

using namespace tavrio;
using base::test::wait;

namespace {

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: crash_note_writer HOME REMOTE SPACE_ID write|finish|receive|note TITLE|edit UUID TITLE\n");
        return 2;
    }
    QStringList extra;
    for (int i = 5; i < argc; ++i)
        extra << QString::fromLocal8Bit(argv[i]);
    const QString home = QString::fromLocal8Bit(argv[1]);
    const QString remote = QString::fromLocal8Bit(argv[2]);
    const QString spaceId = QString::fromLocal8Bit(argv[3]);
    const QString mode = QString::fromLocal8Bit(argv[4]);
    qputenv("TAVRIO_HOME", home.toLocal8Bit());
    QCoreApplication app(argc, argv);
    // The parent reads only our own lines on stdout; the services' go to stderr,
    // which it shows when a run fails.
    base::setConsoleSinkForTesting([](const QString &line) { std::fprintf(stderr, "%s\n", qPrintable(line)); });

    wait(ConfigServiceImpl::instance().init(home + QStringLiteral("/config")));
    SpaceReceivers::install();
    std::shared_ptr<backup::ZoltbakClientServiceImpl> client;
    ZoltbakServiceImpl::setClientFactory([remote, &client](SpaceConfig space) -> QCoro::Task<std::shared_ptr<backup::ZoltbakClientService>> {
        backup::ZoltbakConfig config;
        config.id = *space.uuid;
        config.localRoot = *space.storagePath;
        config.storage = std::make_shared<backup::FileStorageClient>(remote);
        client = std::make_shared<backup::ZoltbakClientServiceImpl>(std::move(config));
        co_return client;
    });
    if (!wait(SpaceConfigService::instance().queryConfig(spaceId))) {
        SpaceConfig space;
        space.uuid = spaceId;
        space.storagePath = home + QStringLiteral("/space");
        space.serverType = QStringLiteral("webdav");
        space.serverConfig = QStringLiteral(R"({"url":"http://127.0.0.1:1"})");
        wait(SpaceConfigService::instance().addConfig(space));
        wait(ConfigServiceImpl::instance().flush());
    }

    auto &bridge = ZoltbakServiceImpl::getInstance(spaceId);
    if (mode == QLatin1String("write")) {
        auto &notes = NoteServiceImpl::getInstance(spaceId);
        for (int i = 0;; ++i) {
            cloud_client::ZoltNote note;
            note.title = QStringLiteral("崩溃笔记 %1-%2").arg(QCoreApplication::applicationPid()).arg(i);
            note.noteContent = QStringLiteral("[]");
            wait(notes.createNote(note));
            // Stored by now: the test counts these to know the kills had something to cut.
            std::printf("written %d\n", i);
            std::fflush(stdout);
        }
    }

    QObject::connect(&SyncConflictNotices::instance(), &SyncConflictNotices::localVersionsKept,
                     [](const QString &, const QStringList &, const QString &text) {
                         std::printf("conflict %s\n", qPrintable(text));
                     });
    // An edit starts from the note as it was before the device connected, as
    // in an editor opened then: what the others wrote comes in by message once
    // the device connects, and the edit must not build on it.
    std::optional<cloud_client::ZoltNote> edited;
    if (mode == QLatin1String("edit")) {
        edited = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(extra.value(0)));
        if (!edited)
            return 5;
        edited->title = extra.value(1);
    }
    if (!wait(bridge.initializeClient()))
        return 3;
    QElapsedTimer timer;
    timer.start();
    if (mode == QLatin1String("note") || mode == QLatin1String("edit")) {
        auto &notes = NoteServiceImpl::getInstance(spaceId);
        if (mode == QLatin1String("note")) {
            cloud_client::ZoltNote note;
            note.title = extra.value(0);
            note.noteContent = QStringLiteral("[]");
            const auto created = wait(notes.createNote(note));
            if (!created)
                return 5;
            std::printf("note %s\n", qPrintable(created->uuid.toString()));
        } else {
            wait(notes.updateNote(*edited));
        }
        // The hand-over to the bridge runs on its own.
        while (content::runningDetached() > 0 || wait(PendingPushes::count(spaceId)) > 0) {
            if (timer.elapsed() > 30000) {
                std::fprintf(stderr, "still owed after 30 s: %d tasks, %d pushes; pending: %s\n",
                             content::runningDetached(), wait(PendingPushes::count(spaceId)),
                             qPrintable(base::PendingWork::summary(base::PendingWork::pending())));
                return 4;
            }
            settle(20);
        }
        wait(bridge.uploadAllData(false));
    } else if (mode == QLatin1String("finish")) {
        while (wait(PendingPushes::count(spaceId)) > 0) {
            if (timer.elapsed() > 30000)
                return 4;
            settle(20);
        }
        wait(bridge.uploadAllData(false));
    } else {
        wait(bridge.downloadAllData());
    }
    // The messages read at start may still be merging.
    while (client && client->messageService().isReading() && timer.elapsed() < 30000)
        settle(20);
    settle(200);
    wait(ZoltbakRowMergeHelper::getInstance(spaceId).flush());
    const QString database = wait(SpaceUtil::getDatabasePath(spaceId));
    wait(local_store::LocalDatabase::close());
    std::printf("database %s\n", qPrintable(database));
    std::fflush(stdout);
    // Timers and readers of the client are still armed: leave without
    // tearing the services down under them.
    std::_Exit(0);
}
