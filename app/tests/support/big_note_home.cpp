#include "app/tests/support/big_note_home.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/utils/space_util.h"
#include "backup/src/config/zoltbak_config.h"
#include "backup/src/service/backup/zoltbak_client_service_impl.h"
#include "backup/src/service/storage/file_storage_client.h"
#include "base/pending_work.h"
#include "base/platform/freed_memory.h"
#include "base/reset_registry.h"
#include "base/testing/resident_memory.h"
#include "base/testing/wait.h"
#include "local_store/src/services/instance_map.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

namespace tavrio::test {

namespace {

using base::test::wait;

bool settled()
{
    return content::runningDetached() == 0 && base::PendingWork::isIdle();
}

// Until the work started has ended, however slow the machine; false after two minutes.
bool waitSettled()
{
    QElapsedTimer timer;
    timer.start();
    while (!settled()) {
        if (timer.elapsed() > 120000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

void resetAll()
{
    waitSettled();
    base::resetAllForTesting();
}

} // namespace

void BigNoteHome::SetUp()
{
    resetAll();
    wait(ConfigServiceImpl::instance().init(home.file(QStringLiteral("config"))));
    const QString remote = home.file(QStringLiteral("remote"));
    QDir().mkpath(remote);
    ZoltbakServiceImpl::setClientFactory(
        [remote](SpaceConfig space) -> QCoro::Task<std::shared_ptr<backup::ZoltbakClientService>> {
            backup::ZoltbakConfig config;
            config.id = *space.uuid;
            config.localRoot = *space.storagePath;
            config.storage = std::make_shared<backup::FileStorageClient>(remote);
            co_return std::make_shared<backup::ZoltbakClientServiceImpl>(std::move(config));
        });
    SpaceConfig space;
    space.uuid = spaceId;
    space.storagePath = home.file(QStringLiteral("space"));
    space.serverType = QStringLiteral("webdav");
    space.serverConfig = QStringLiteral(R"({"url":"http://127.0.0.1:1"})");
    wait(SpaceConfigService::instance().addConfig(space));
    wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
    // As the app does at its start.
    base::returnLargeBlocksOnFree();
    // A first write opens the merge store and the storage once; the long
    // note's writes are all that is left to measure.
    cloud_client::ZoltNote first;
    first.title = QStringLiteral("周会");
    first.noteType = QStringLiteral("rich");
    first.noteContent = QStringLiteral(R"([{"type":"text","level":0,"text":"短短一行"}])");
    first.textContent = QStringLiteral("短短一行");
    ASSERT_TRUE(wait(NoteServiceImpl::getInstance(spaceId).createNote(first)));
    ASSERT_TRUE(waitSettled());
}

void BigNoteHome::TearDown()
{
    resetAll();
}

QString BigNoteHome::minutes(int first, int lines)
{
    QString text;
    for (int i = first; i < first + lines; ++i)
        text += QStringLiteral("第 %1 行：这是一份很长的会议纪要，记录每一项讨论与后续安排 abcdefghij\n\n").arg(i);
    return text;
}

cloud_client::ZoltNote BigNoteHome::storeBigNote(int lines)
{
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("年度纪要");
    note.noteType = QStringLiteral("rich");
    QString content = QStringLiteral("[");
    QString text;
    for (int i = 0; i < lines; ++i) {
        const QString line = QStringLiteral("第 %1 行：这是一份很长的会议纪要，记录每一项讨论与后续安排 abcdefghij").arg(i);
        if (i > 0) {
            content += u',';
            text += QStringLiteral("\n\n");
        }
        content += QStringLiteral(R"({"type":"text","level":0,"text":")") + line + QStringLiteral(R"("})");
        text += line;
    }
    content += u']';
    content.squeeze();
    text.squeeze();
    noteBytes = (content.size() + text.size()) * qint64(sizeof(QChar));
    note.noteContent = std::move(content);
    note.textContent = std::move(text);
    note.previewContent = QStringLiteral("第 0 行");
    auto stored = wait(NoteServiceImpl::getInstance(spaceId).createNote(std::move(note)));
    EXPECT_TRUE(stored);
    EXPECT_TRUE(waitSettled());
    cloud_client::ZoltNote id;
    if (stored)
        id.uuid = stored->uuid;
    return id;
}

namespace {

// The sanitizer's red zones and quarantine make a process hold several times
// what it uses, so its peaks say nothing of the copies a write makes.
constexpr bool underAddressSanitizer()
{
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

} // namespace

WriteCost BigNoteHome::measure(const std::function<void()> &write)
{
    WriteCost cost;
    EXPECT_TRUE(waitSettled());
    base::releaseFreedMemory(0);
    const qint64 before = base::test::residentKb();
    cost.known = before >= 0 && base::test::resetPeakResident() && !underAddressSanitizer();
    QElapsedTimer timer;
    timer.start();
    write();
    cost.answeredMs = timer.elapsed();
    EXPECT_TRUE(waitSettled()) << "the write's work did not end";
    cost.settledMs = timer.elapsed();
    if (cost.known)
        cost.peakGrowth = (base::test::peakResidentKb() - before) * 1024;
    return cost;
}

double BigNoteHome::copies(const WriteCost &cost) const
{
    return noteBytes > 0 ? double(cost.peakGrowth) / double(noteBytes) : 0;
}

void BigNoteHome::print(const char *what, const WriteCost &cost) const
{
    std::printf("[ memory ] %s of a note of %lld kB: answered in %lld ms, settled in %lld ms, at most %lld kB more "
                "(%.2f times the note)\n",
                what, noteBytes / 1024, cost.answeredMs, cost.settledMs, cost.peakGrowth / 1024, copies(cost));
}

qint64 BigNoteHome::storedTextLength(const QString &noteId)
{
    const QString path = wait(SpaceUtil::getDatabasePath(spaceId));
    const auto rows = wait(local_store::queryRows(
        path, QStringLiteral("SELECT length(noteContent) + length(textContent) AS n FROM zolt_note WHERE uuid = ?"),
        {noteId}));
    return rows.isEmpty() ? -1 : rows.first().optInt(QStringLiteral("n")).value_or(-1);
}

int BigNoteHome::versionCount(const QString &noteId)
{
    const QString path = wait(SpaceUtil::getDatabasePath(spaceId));
    const auto rows = wait(local_store::queryRows(
        path, QStringLiteral("SELECT COUNT(*) AS n FROM zolt_note_record WHERE noteId = ?"), {noteId}));
    return rows.isEmpty() ? -1 : int(rows.first().optInt(QStringLiteral("n")).value_or(-1));
}

} // namespace tavrio::test
