/*
 * Sends device A's uploads through a proxy that refuses chosen PUT requests, then checks the
 * reason A's status bar shows. The cells pair each kind of sent object with each kind of refusal,
 * and the helpers turn a cell into a test name, a path match, a reply and the expected text.
 * setUpHomes has to succeed before anything else, because it creates the proxy the faults are set
 * on. The fault goes in before the window opens and A writes, so the first matching PUT already
 * meets it. The device record test also lifts the fault and expects the failure to clear.
 */
#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/tests/widgets/status_bar/storage_answers.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "app/widgets/status_bar/global_status_bar_controller.h"
#include "app/widgets/status_bar/sync_task_queue.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <QTest>
#include <QUrl>

namespace tavrio::test {

using base::test::wait;

namespace {

using Request = backup::test::ScriptedHttpServer::Request;
using Reply = backup::test::ScriptedHttpServer::Reply;
using O = SentObject;
using A = SendAnswer;

// These strings become part of gtest names and gallery file names, so they hold letters only. Each
// must stay distinct, or two cells of one suite would get the same name.
const char *objectName(SentObject object)
{
    switch (object) {
    case O::message: return "Message";
    case O::messageSidecar: return "MessageChecksum";
    case O::block: return "Block";
    case O::index: return "Index";
    case O::lock: return "Lock";
    case O::deviceInfo: return "DeviceInfo";
    case O::picture: return "Picture";
    }
    return "";
}

const char *answerName(SendAnswer answer)
{
    switch (answer) {
    case A::full: return "Full507";
    case A::forbidden: return "Forbidden403";
    case A::serverError: return "ServerError500";
    case A::cutConnection: return "CutConnection";
    }
    return "";
}

// A cut connection has no status of its own and shares the 500 at the end. The fault handler drops
// such a connection before it asks for a status, so that value is not sent.
int statusOf(SendAnswer answer)
{
    switch (answer) {
    case A::full: return 507;
    case A::forbidden: return 403;
    case A::serverError:
    case A::cutConnection: break;
    }
    return 500;
}

// Part of the reason the person reads, per answer: what happened.
QString causeOf(SendAnswer answer)
{
    // The texts stop right after the number with the bracket still open, so they match as a
    // fragment whatever the status bar writes after it. A cut connection has no number to show.
    switch (answer) {
    case A::full: return QStringLiteral("存储空间已满（507");
    case A::forbidden: return QStringLiteral("无权访问（403");
    case A::serverError: return QStringLiteral("存储服务出错（500");
    case A::cutConnection: return QStringLiteral("连接中断");
    }
    return {};
}

// The query is cut off before decoding, so an escaped question mark inside a key is not taken for
// the start of the query. For example, "/x%20y?id=1" becomes "/x y".
QString pathOf(const Request &request)
{
    const qsizetype query = request.target.indexOf('?');
    return QUrl::fromPercentEncoding(query < 0 ? request.target : request.target.left(query));
}

// Whether a request of A stores the object of the cell.
bool stores(SentObject object, const QString &path, const QString &device)
{
    // The slash after the device keeps a device whose id merely begins with this one from
    // matching. The text before "/tavrio" is left open, so a bucket or a server root in front does
    // no harm.
    const QString messages = QStringLiteral("/tavrio/public/messages/") + device + u'/';
    switch (object) {
    // Matching the end of the path keeps a message apart from its checksum: "m.gz.sha256" does not
    // end in ".gz", so a cell refuses one of the two and lets the other through.
    case O::message: return path.contains(messages) && path.endsWith(QStringLiteral(".gz"));
    case O::messageSidecar: return path.contains(messages) && path.endsWith(QStringLiteral(".gz.sha256"));
    case O::lock: return path.endsWith(messages + QStringLiteral("msg.lock"));
    case O::block: return path.contains(QStringLiteral("/tavrio/public/data/")) && path.endsWith(QStringLiteral(".gz"));
    case O::index: return path.endsWith(QStringLiteral("/tavrio/public/indexes/data/") + device);
    case O::deviceInfo:
        return path.endsWith(QStringLiteral("/tavrio/public/devices/") + device + QStringLiteral("/device_info.json"));
    case O::picture:
        // Pictures have no fixed suffix to match, so every object under assets counts except the
        // checksums.
        return path.contains(QStringLiteral("/tavrio/public/assets/")) && !path.endsWith(QStringLiteral(".sha256"));
    }
    return false;
}

} // namespace

// Seven objects times four answers give 28 cells for a storage. A cell keeps the storage pointer
// itself, so the caller has to pass a string that lives as long as the tests, such as a literal.
std::vector<SendCell> sendCells(const char *storage)
{
    std::vector<SendCell> cells;
    for (SentObject object : {O::message, O::messageSidecar, O::block, O::index, O::lock, O::deviceInfo, O::picture})
        for (SendAnswer answer : {A::full, A::forbidden, A::serverError, A::cutConnection})
            cells.push_back({storage, object, answer});
    return cells;
}

// The storage is left out because the suite prefix already tells it. A refused checksum on a full
// storage is named "MessageChecksumFull507".
std::string sendCellName(const ::testing::TestParamInfo<SendCell> &info)
{
    return std::string(objectName(info.param.object)) + answerName(info.param.answer);
}

// Returns false both when no server is there to test against and when the space does not take the
// storage. The second case records a failure first, so a caller that then skips still ends as
// failed.
bool StorageSendsTest::setUpHomes(bool s3)
{
    const QString upstream = s3 ? s3Endpoint() : webDavServer();
    if (upstream.isEmpty())
        return false;
    // The proxy has to exist before the space is configured, since its address, not the server's,
    // is what the space is given.
    proxy = std::make_unique<backup::test::FaultyProxy>(upstream);
    if (!(s3 ? useS3(proxy->url()) : useWebDav(proxy->url()))) {
        ADD_FAILURE() << "the space could not be given the storage";
        return false;
    }
    addHomes(serverType, server);
    return true;
}

void StorageSendsTest::TearDown()
{
    // The provider is set through a static function, so it does not go away with this fixture and
    // is emptied here for the next test.
    SyncTaskQueue::setProvider({});
    proxy.reset();
    TwoHomesQueueTest::TearDown();
}

// A's send of one kind of object refused by the storage: A's status bar says
// which object it could not store and what the storage answered, named as
// the reads name that object, never by its key in the storage.
TEST_P(StorageSendsTest, EachFailedSendNamesWhatItSentAsTheReadsDo)
{
    const SendCell cell = GetParam();
    const bool s3 = QByteArray(cell.storage) == "s3";
    if (!setUpHomes(s3))
        GTEST_SKIP() << (s3 ? "moto_server" : "rclone") << " is not installed: no storage to test against";
    const QString device = a;
    // The handler captures copies because it runs later, whenever a request arrives. An empty
    // result lets the request go on to the real storage, so only the PUT of this cell's object is
    // refused.
    proxy->setFault([cell, s3, device](const Request &request) -> std::optional<Reply> {
        if (request.method != "PUT" || !stores(cell.object, pathOf(request), device))
            return std::nullopt;
        if (cell.answer == A::cutConnection)
            return backup::test::FaultyProxy::dropped();
        const int status = statusOf(cell.answer);
        return statusReply(s3, status, s3Code(status, false));
    });
    StatusBarWindow shown(a);

    QString named;
    const QString ofA = QStringLiteral("设备 ") + a.left(8);
    switch (cell.object) {
    case O::message: named = ofA + QStringLiteral(" 的消息文件 "); break;
    // A checksum is named by the message file it belongs to, so this label equals the one above.
    // The longer cause expected further down tells the two apart.
    case O::messageSidecar: named = ofA + QStringLiteral(" 的消息文件 "); break;
    case O::lock: named = ofA + QStringLiteral(" 的 msg.lock："); break;
    case O::block: named = QStringLiteral("数据文件 "); break;
    case O::index: named = ofA + QStringLiteral(" 的索引："); break;
    case O::deviceInfo: named = ofA + QStringLiteral(" 的设备信息："); break;
    // The picture's label holds its file name, which is read from its record once the picture has
    // been created.
    case O::picture: break;
    }
    if (cell.object == O::picture) {
        // The eight bytes of the PNG signature and 700 filler bytes make 708 in all, enough to
        // carry the type but not a picture that can be drawn.
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(700, 's');
        const auto made = wait(ZoltWebAssetsFileManager(a).createFile(QStringLiteral("发送.png"), png));
        ASSERT_TRUE(made);
        // 立即同步: its file task sends every picture the storage does not hold.
        wait(SyncServiceImpl::getInstance(a).fullSync());
        const auto record = wait(ZoltFileServiceImpl::getInstance(a).queryFile(made->uuid));
        ASSERT_TRUE(record);
        named = QStringLiteral("文件 ") + record->name.value_or(QString()) + QStringLiteral(" 未能上传：");
    } else {
        // Creating the note is enough to make A send the message, its checksum, the lock and the
        // device record.
        ASSERT_FALSE(createNote(a, QStringLiteral("发送测试")).isEmpty());
        // The timed round sends the blocks of this hour too.
        if (cell.object == O::block || cell.object == O::index)
            runTask(a, SyncOperation::syncTimer);
    }
    // The count in the message helps to read a timeout: zero means no request matched the cell,
    // more than zero means refusals happened but did not reach the bar.
    ASSERT_TRUE(driveUntil([&] { return !shown.bar->controller()->failureReason().isEmpty(); }))
        << "no failure shown after " << proxy->faults() << " refused sends";
    const QString reason = shown.bar->controller()->failureReason();
    std::printf("storage send %s/%s: %s\n", cell.storage, sendCellName({cell, 0}).c_str(), qPrintable(reason));
    EXPECT_GT(proxy->faults(), 0);
    EXPECT_TRUE(reason.contains(named)) << "names no " << named.toStdString() << ": " << reason.toStdString();
    // For a checksum the cause has to follow the words saying the checksum file could not be
    // written, so a plain message failure with the same status would not pass.
    const QString cause = cell.object == O::messageSidecar
                              ? QString(QStringLiteral("：校验文件无法写入：") + causeOf(cell.answer))
                              : causeOf(cell.answer);
    EXPECT_TRUE(reason.contains(cause)) << reason.toStdString();
    EXPECT_FALSE(reason.contains(QStringLiteral("tavrio/"))) << reason.toStdString();
    EXPECT_TRUE(shown.bar->syncButton()->toolTip().contains(reason))
        << shown.bar->syncButton()->toolTip().toStdString();
    // The sync list, opened from the bar, reads the same naming on the failed row.
    if (cell.answer == A::full) {
        // One answer per object is enough here, as the list is checked for its naming and not for
        // the cause.
        QTest::mouseClick(shown.bar->syncButton(), Qt::LeftButton);
        EXPECT_TRUE(driveUntil([&] { return listedFailures(shown.window).contains(named); }))
            << listedFailures(shown.window).toStdString();
        EXPECT_FALSE(listedFailures(shown.window).contains(QStringLiteral("tavrio/")));
        ui_kit::test::saveGallery(
            &shown.window, QStringLiteral("storage_send_failed_%1_%2")
                               .arg(QString::fromUtf8(objectName(cell.object)), QString::fromUtf8(cell.storage)));
    }
}

// A device whose record the storage refused at its start is one the other
// devices do not find: the next upload sends the record first, and the
// failure stays shown until it is stored.
TEST_P(DeviceRecordSendTest, ADeviceRecordThatDidNotGoUpGoesWithTheNextUpload)
{
    const bool s3 = QByteArray(GetParam().storage) == "s3";
    if (!setUpHomes(s3))
        GTEST_SKIP() << (s3 ? "moto_server" : "rclone") << " is not installed: no storage to test against";
    const QString device = a;
    // Only the device record is refused, so the rest of an upload can reach the storage and a
    // failure here comes from the record alone.
    proxy->setFault([s3, device](const Request &request) -> std::optional<Reply> {
        if (request.method == "PUT" && stores(O::deviceInfo, pathOf(request), device))
            return statusReply(s3, 507, s3Code(507, false));
        return std::nullopt;
    });
    StatusBarWindow shown(a);
    ASSERT_FALSE(createNote(a, QStringLiteral("设备信息")).isEmpty());
    ASSERT_TRUE(driveUntil([&] { return !shown.bar->controller()->failureReason().isEmpty(); }));
    const QString record = QStringLiteral("tavrio/public/devices/") + a + QStringLiteral("/device_info.json");
    // Shows the record is absent from the storage, so finding it at the end proves that a later
    // upload sent it.
    EXPECT_FALSE(wait(storage->readFile(record)));

    // Still refused: the upload fails saying so.
    const SyncTask refused = runTask(a, SyncOperation::syncTimer);
    EXPECT_EQ(refused.status, SyncTaskStatus::failed);
    EXPECT_TRUE(refused.errorMessage.value_or(QString()).contains(QStringLiteral("的设备信息：存储空间已满（507")))
        << refused.errorMessage.value_or(QString()).toStdString();

    // An empty handler ends the refusals. The same task as before now runs against a storage that
    // accepts everything.
    proxy->setFault({});
    // A timed round that ends well is not kept; the failures it settled are.
    runTask(a, SyncOperation::syncTimer);
    EXPECT_TRUE(wait(storage->readFile(record)));
    for (const SyncTask &task : tasks(a))
        EXPECT_NE(task.status, SyncTaskStatus::failed) << task.toString().toStdString();
    EXPECT_TRUE(driveUntil([&] { return shown.bar->controller()->failureReason().isEmpty(); }))
        << shown.bar->controller()->failureReason().toStdString();
}

} // namespace tavrio::test
