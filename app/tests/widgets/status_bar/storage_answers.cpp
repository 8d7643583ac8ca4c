/*
 * Builds the tables of storage-fault test cells and the fixtures and helpers that run them.
 * answerCells crosses the rows of readRows with the answers each can be given, and answerCellName
 * turns a cell into a test name. A proxied fixture puts a fault proxy before a storage server and
 * hands the homes the proxy's address, so faults set on it later reach their requests. The clock,
 * the proxy and the queue provider are shared with running code, so teardown must undo them in
 * order.
 */
#include "app/tests/widgets/status_bar/storage_answers.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "app/widgets/status_bar/global_status_bar_controller.h"
#include "app/widgets/status_bar/sync_list_popup.h"
#include "app/widgets/status_bar/sync_service_task_queue.h"
#include "backup/src/utils/gzip_util.h"
#include "backup/src/utils/zoltbak_crypt_util.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <QVBoxLayout>

#include <cstdio>
namespace tavrio::test {

using backup::StorageStep;
using backup::StoredKind;
using base::test::wait;

namespace {

using Request = backup::test::ScriptedHttpServer::Request;
using Reply = backup::test::ScriptedHttpServer::Reply;
using A = StorageAnswer;

const char *answerName(StorageAnswer answer)
{
    switch (answer) {
    case A::notFound: return "NotFound404";
    case A::serverError: return "ServerError500";
    case A::forbidden: return "Forbidden403";
    case A::empty: return "Empty";
    case A::truncated: return "Truncated";
    case A::randomBytes: return "RandomBytes";
    case A::checksumMismatch: return "ChecksumMismatch";
    case A::garbledLines: return "GarbledLines";
    case A::cutConnection: return "CutConnection";
    case A::rowsRefused: return "RowsRefused";
    }
    return "";
}

// The answers a kind can be given: a listing or a lock has no checksum to
// disagree with, and only files of lines can hold lines that are no data.
bool answers(const ReadRow &row, StorageAnswer answer)
{
    const StoredKind kind = row.kind;
    // The reads whose rows the sync's receivers take.
    if (answer == A::rowsRefused)
        return (row.step == StorageStep::messageRead && kind == StoredKind::message)
               || (row.step == StorageStep::blockDownload && kind == StoredKind::block);
    if (answer == A::checksumMismatch)
        return !listsFolder(kind) && kind != StoredKind::lock;
    if (answer == A::garbledLines)
        return kind == StoredKind::message || kind == StoredKind::block || kind == StoredKind::index
               || kind == StoredKind::ownIndex;
    // Seven answers suit every row. A lock or a listing gets just those 7, a sidecar 8 with
    // checksumMismatch, a message under keyCheck 9 with garbledLines too, and a message under
    // messageRead all 10.
    return true;
}

bool isDownloadStep(StorageStep step)
{
    return step == StorageStep::messageRead || step == StorageStep::blockDownload;
}

} // namespace

// A new folder kind must be added here: through the default it would count as a single object, be
// given checksumMismatch cells, and be answered by key instead of by listing.
bool listsFolder(StoredKind kind)
{
    switch (kind) {
    case StoredKind::devicesFolder:
    case StoredKind::messagesFolder:
    case StoredKind::messageFolder:
    case StoredKind::ownMessageFolder:
    case StoredKind::indexesFolder:
    case StoredKind::assetsFolder: return true;
    default: return false;
    }
}

qint64 MovedClock::nowMicros() const
{
    return base::SystemClock().nowMicros() + _offset;
}

QTimeZone MovedClock::zone() const
{
    // Fixed at 28800 seconds east of UTC, so local times in a test do not depend on the machine's
    // zone.
    return QTimeZone(8 * 3600);
}

void MovedClock::setLocal(int day, int hour, int minute)
{
    const QDateTime at(QDate(2030, 1, day), QTime(hour, minute), zone());
    // Milliseconds times 1000 give the microseconds nowMicros counts in. The offset is taken
    // afresh from the system clock, not added to the last one: setLocal(15, 13, 30) after
    // setLocal(15, 10, 0) lands on 13:30, about three and a half hours on.
    _offset = at.toMSecsSinceEpoch() * 1000 - base::SystemClock().nowMicros();
}

bool operator==(const ReadRow &one, const ReadRow &other)
{
    return one.step == other.step && one.kind == other.kind;
}

const std::vector<ReadRow> &readRows()
{
    using K = StoredKind;
    using S = StorageStep;
    // Built once and kept for the whole process, so the returned reference stays valid. The order
    // of the rows is the order of the cells.
    static const std::vector<ReadRow> rows = {
        {S::messageRead, K::devicesFolder},
        {S::messageRead, K::lock},
        {S::messageRead, K::messageFolder},
        {S::messageRead, K::messageSidecar},
        {S::messageRead, K::message},
        {S::blockDownload, K::indexesFolder},
        {S::blockDownload, K::index},
        {S::blockDownload, K::ownIndex},
        {S::blockDownload, K::blockSidecar},
        {S::blockDownload, K::block},
        {S::keyCheck, K::messagesFolder},
        {S::keyCheck, K::messageFolder},
        {S::keyCheck, K::message},
        {S::keyCheck, K::indexesFolder},
        {S::keyCheck, K::index},
        {S::keyCheck, K::block},
        {S::compaction, K::block},
        {S::messageSend, K::ownMessageFolder},
        {S::files, K::assetsFolder},
        {S::files, K::assetSidecar},
        {S::files, K::asset},
        {S::restore, K::blockSidecar},
    };
    return rows;
}

// `code` is used for S3 only; a WebDAV refusal carries just its status, in an HTML body.
Reply statusReply(bool s3, int status, const char *code)
{
    if (!s3)
        return Reply{status, "<html><body>" + QByteArray::number(status) + "</body></html>", {}};
    return Reply{status,
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>") + code
                     + "</Code><Message>answered by the test</Message></Error>",
                 {{"Content-Type", "application/xml"}}};
}

// `listing` matters for 404 alone: a list of objects fails that way when the bucket is missing, a
// single read when the key is. A status not named here, such as 500, becomes InternalError.
const char *s3Code(int status, bool listing)
{
    if (status == 404)
        return listing ? "NoSuchBucket" : "NoSuchKey";
    if (status == 507)
        return "XMinioStorageFull";
    return status == 403 ? "AccessDenied" : "InternalError";
}

bool ProxiedWebDavHomesTest::setUpHomes()
{
    if (webDavServer().isEmpty())
        return false;
    proxy = std::make_unique<backup::test::FaultyProxy>(webDavServer());
    if (!useWebDav(proxy->url()))
        return false;
    addHomes(serverType, server);
    // This first download must complete, or the homes do not count as set up.
    return runTask(b, SyncOperation::download).status == SyncTaskStatus::completed;
}

void ProxiedWebDavHomesTest::TearDown()
{
    // Gone before the base tears down, unlike in ProxiedHomesTest, which keeps its proxy until
    // afterwards.
    proxy.reset();
    TwoHomesQueueTest::TearDown();
}

int ProxiedWebDavHomesTest::failedRows(const QString &space)
{
    int count = 0;
    for (const SyncTask &task : tasks(space))
        count += task.status == SyncTaskStatus::failed;
    return count;
}

QString listedFailures(QWidget &window)
{
    QStringList shown;
    for (SyncListPopupView *popup : window.findChildren<SyncListPopupView *>()) {
        for (SyncTaskItem *item : popup->items()) {
            if (item->errorLine())
                shown << item->errorLine()->text();
        }
    }
    return shown.join(u'\n');
}

// Walks subfolders recursively and returns full paths. The suffix is matched at the very end, so
// ".gz" leaves out "x.gz.enc" and "x.gz.sha256", while a null QString takes every file.
QStringList keysUnder(backup::ZoltbakStorageClientService &storage, const QString &folder, const QString &suffix)
{
    QStringList out;
    QList<backup::ZoltbakStorageFile> entries;
    try {
        entries = wait(storage.listFiles(folder));
    } catch (const backup::HttpStatusError &e) {
        // WebDAV's answer for a folder that is not there.
        if (e.statusCode() != 404)
            throw;
    }
    for (const auto &entry : entries) {
        if (!entry.path)
            continue;
        if (entry.isDir.value_or(false))
            out << keysUnder(storage, *entry.path, suffix);
        else if (entry.path->endsWith(suffix))
            out << *entry.path;
    }
    return out;
}

StatusBarWindow::StatusBarWindow(const QString &space) : _queue(std::make_unique<SyncServiceTaskQueue>(space))
{
    wait(SpaceConfigService::instance().updateCurrentSpace(space));
    // The provider ignores the space it is asked for and holds a bare pointer to this window's
    // queue, so one StatusBarWindow can be in use at a time and the destructor has to clear it.
    SyncTaskQueue::setProvider([queue = _queue.get()](const QString &) -> SyncTaskQueue * { return queue; });
    test::useTheme(false);
    window.resize(1100, 720);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    bar = new GlobalStatusBar(new GlobalStatusBarController, {QStringLiteral("笔记")}, &window);
    column->addWidget(bar);
    window.show();
}

StatusBarWindow::~StatusBarWindow()
{
    // The body runs before the members are destroyed, so nobody can be handed the queue once it is
    // gone.
    SyncTaskQueue::setProvider({});
}

// Each row belongs to exactly one part, so the three parts together cover the table without
// overlap. CellPart::files, for example, gives 7 cells for the assets folder and 8 each for the
// sidecar and the asset, 23 in all.
std::vector<AnswerCell> answerCells(const char *storage, CellPart part)
{
    std::vector<AnswerCell> cells;
    for (const ReadRow &row : readRows()) {
        const CellPart rowPart = isDownloadStep(row.step)         ? CellPart::downloads
                                 : row.step == StorageStep::files ? CellPart::files
                                                                  : CellPart::others;
        if (rowPart != part)
            continue;
        // Written out by hand: a new StorageAnswer gets no cells until it is listed here, and it
        // needs a name in answerName as well.
        for (StorageAnswer answer : {A::notFound, A::serverError, A::forbidden, A::empty, A::truncated, A::randomBytes,
                                     A::checksumMismatch, A::garbledLines, A::cutConnection, A::rowsRefused}) {
            if (answers(row, answer))
                cells.push_back({storage, row, answer});
        }
    }
    return cells;
}

// The storage is not part of the name, so suites for different storages are told apart by their
// instantiation prefix. The index in `info` is not read, which lets a test pass 0 to name its own
// cell.
std::string answerCellName(const ::testing::TestParamInfo<AnswerCell> &info)
{
    std::string step = backup::storageStepName(info.param.row.step);
    std::string kind = backup::storedKindName(info.param.row.kind);
    step[0] = char(std::toupper(step[0]));
    kind[0] = char(std::toupper(kind[0]));
    return step + kind + answerName(info.param.answer);
}

// The proxy outlives the base's teardown, and the clock is put back last because it is a member of
// this fixture and must not stay installed after it. `proxy` is null when useStorage found no
// server and the test was skipped.
void ProxiedHomesTest::TearDown()
{
    SyncTaskQueue::setProvider({});
    if (proxy)
        proxy->releaseHeld();
    TwoHomesQueueTest::TearDown();
    proxy.reset();
    base::Clock::setCurrentForTesting(nullptr);
}

// Call it before the homes are added, since it decides which storage they use. With no server it
// returns before making a proxy.
bool ProxiedHomesTest::useStorage(bool s3)
{
    const QString upstream = s3 ? s3Endpoint() : webDavServer();
    if (upstream.isEmpty())
        return false;
    proxy = std::make_unique<backup::test::FaultyProxy>(upstream);
    return s3 ? useS3(proxy->url()) : useWebDav(proxy->url());
}

void ProxiedHomesTest::moveClock(int day, int hour, int minute)
{
    // Moved before it is installed, so nobody reads it at a stale offset. Once installed, a test
    // can jump again with clock.setLocal alone.
    clock.setLocal(day, hour, minute);
    base::Clock::setCurrentForTesting(&clock);
}

void ProxiedHomesTest::encrypt(const QString &space)
{
    auto config = wait(SpaceConfigService::instance().queryConfig(space));
    // A failed assertion leaves only this helper, with the test marked failed; it keeps the empty
    // config from being dereferenced below.
    ASSERT_TRUE(config);
    // Only the key is replaced, the rest of the config goes back as queried. Both homes need this
    // call to read each other's files, which then lie under tavrio/private/ and the key's id
    // instead of tavrio/public.
    config->keyConfig = base::jsonToString(base::Json{
        {"isPublic", false}, {"secretKey", base::toStd(kAnswersKeyId)}, {"secret", base::toStd(kAnswersSecret)}});
    wait(SpaceConfigService::instance().updateConfig(*config));
}

} // namespace tavrio::test
