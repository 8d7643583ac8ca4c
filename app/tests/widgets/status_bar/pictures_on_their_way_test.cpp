#include "app/service/archive/zip_export_service.h"
#include "app/service/archive/zip_import_service.h"
#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/import/space_data_importer.h"
#include "app/service/import/space_import_source.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/tests/widgets/status_bar/pictures_fixture.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "app/widgets/status_bar/global_status_bar_controller.h"
#include "app/widgets/status_bar/sync_list_popup.h"
#include "backup/src/utils/sha256_util.h"
#include "base/testing/wait.h"
#include "editor/block/image/image_block.h"
#include "editor/block/image/multi_source_file_image.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/edit_controller.h"
#include "editor/widget/edit_surface.h"
#include "ui_kit/tests/gallery.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QUrl>

namespace tavrio::test {

using base::test::wait;
using Request = backup::test::ScriptedHttpServer::Request;
using Reply = backup::test::ScriptedHttpServer::Reply;

class PictureOnItsWayTest : public PicturesOnTheirWayTest, public ::testing::WithParamInterface<Surface>
{
};

// A's note, document or map reaches B before the picture in it is stored
// (its upload had not ended): B's page shows the picture's box and B's
// status bar reads no failure, though the storage answers 404; once A's
// upload ends, the page B has open shows the picture with nothing pressed,
// fetched when A's record naming where it is stored arrives.
TEST_P(PictureOnItsWayTest, ReadsNoFailureAndShowsInTheOpenPageOnceStored)
{
    const Surface surface = GetParam();
    if (!setUpHomes())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    const QString asset = pictureOnA(true);
    ASSERT_FALSE(asset.isEmpty());
    const QString id = contentOnA(surface, asset);
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(driveUntil([&] { return !messagesPending(a); }));
    ASSERT_EQ(runTask(b, SyncOperation::download).status, SyncTaskStatus::completed);
    ASSERT_TRUE(arrivedOnB(surface, id, asset));

    showOnB(surface, id);
    ASSERT_TRUE(driveUntil([&] { return assetGets() > 0 && lookedFor(surface, asset); }))
        << "B never asked the storage for the picture";
    EXPECT_FALSE(showsPicture(surface, asset));
    EXPECT_TRUE(shown->bar->controller()->failureReason().isEmpty())
        << shown->bar->controller()->failureReason().toStdString();
    EXPECT_EQ(failedRows(b), 0);
    ui_kit::test::saveGallery(&shown->window, QStringLiteral("picture_on_its_way_") + surfaceName(surface));

    // The upload the paste queued runs now.
    wait(ZoltbakServiceImpl::getInstance(a).uploadFile(asset));
    EXPECT_TRUE(driveUntil([&] { return showsPicture(surface, asset); }))
        << "the open page kept the box after the picture was stored";
    EXPECT_TRUE(shown->bar->controller()->failureReason().isEmpty())
        << shown->bar->controller()->failureReason().toStdString();
    EXPECT_EQ(failedRows(b), 0);
    ui_kit::test::saveGallery(&shown->window, QStringLiteral("picture_arrived_") + surfaceName(surface));
}

INSTANTIATE_TEST_SUITE_P(WebDav, PictureOnItsWayTest,
                         ::testing::Values(Surface::note, Surface::document, Surface::map, Surface::phone),
                         [](const auto &info) { return std::string(surfaceName(info.param)); });

// A picture its sender has stored (its record says where) that the storage
// does not give: B's status bar reads failed naming it; 重试 from the sync
// list, once the storage gives it, fetches it into the note B has open.
TEST_F(PicturesOnTheirWayTest, APictureItsSenderStoredThatIsMissingReadsFailedAndShowsOnceRetried)
{
    if (!setUpHomes())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    const QString asset = pictureOnA(false);
    ASSERT_FALSE(asset.isEmpty());
    const QString id = contentOnA(Surface::note, asset);
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(driveUntil([&] { return !messagesPending(a); }));
    ASSERT_EQ(runTask(b, SyncOperation::download).status, SyncTaskStatus::completed);
    const auto record = wait(ZoltFileServiceImpl::getInstance(b).queryFile(asset));
    ASSERT_TRUE(record && !record->url.value_or(QString()).isEmpty()) << "B never read where A stored the picture";
    proxy->setFault([](const Request &request) -> std::optional<Reply> {
        if (asksForAsset(request))
            return Reply{404, "<html><body>404</body></html>", {}};
        return std::nullopt;
    });

    showOnB(Surface::note, id);
    ASSERT_TRUE(driveUntil([&] { return !shown->bar->controller()->failureReason().isEmpty(); }));
    const QString reason = shown->bar->controller()->failureReason();
    EXPECT_TRUE(reason.contains(record->name.value_or(QString()) + QStringLiteral(" 未能下载："))
                && reason.contains(QStringLiteral("不存在（404")))
        << reason.toStdString();
    EXPECT_FALSE(showsPicture(Surface::note, asset));
    QTest::mouseClick(shown->bar->syncButton(), Qt::LeftButton);
    SyncTaskItem *failed = nullptr;
    ASSERT_TRUE(driveUntil([&] {
        for (SyncListPopupView *popup : shown->window.findChildren<SyncListPopupView *>())
            for (SyncTaskItem *item : popup->items())
                if (item->retryButton())
                    failed = item;
        return failed != nullptr;
    }));
    ui_kit::test::saveGallery(&shown->window, QStringLiteral("picture_missing_failed"));

    proxy->setFault({});
    QTest::mouseClick(failed->retryButton(), Qt::LeftButton);
    EXPECT_TRUE(driveUntil([&] { return showsPicture(Surface::note, asset); }))
        << "the open note kept the box after 重试 fetched the picture";
    EXPECT_TRUE(driveUntil([&] { return shown->bar->controller()->failureReason().isEmpty(); }))
        << shown->bar->controller()->failureReason().toStdString();
    // The sync list, still open, reads the retried download done.
    EXPECT_TRUE(driveUntil([&] {
        for (SyncListPopupView *popup : shown->window.findChildren<SyncListPopupView *>())
            for (SyncTaskItem *item : popup->items())
                if (item->task().status != SyncTaskStatus::completed)
                    return false;
        return true;
    }));
    ui_kit::test::saveGallery(&shown->window, QStringLiteral("picture_missing_retried"));
}

// Where the record of A's picture comes from.
enum class Origin { madeHere, olderRecord, zipImport, spaceImport };

const char *originName(Origin origin)
{
    switch (origin) {
    case Origin::madeHere: return "MadeHere";
    case Origin::olderRecord: return "OlderRecord";
    case Origin::zipImport: return "ZipImport";
    case Origin::spaceImport: return "SpaceImport";
    }
    return "";
}

class PictureOriginTest : public PicturesOnTheirWayTest, public ::testing::WithParamInterface<Origin>
{
protected:
    const QString c = QStringLiteral("cccccccc-0000-4000-8000-0000000000c7");

    // A picture on space C of this device, stored on C's own storage as its
    // record says; C is current after.
    QString pictureOnC()
    {
        SpaceConfig space;
        space.uuid = c;
        space.storagePath = home.file(c);
        wait(SpaceConfigService::instance().addConfig(space));
        wait(SpaceConfigService::instance().updateCurrentSpace(c));
        const auto upload = [](const QString &, const QString &) {};
        const auto made = wait(ZoltWebAssetsFileManager(c, ZoltFileServiceImpl::getInstance(c), upload)
                                   .createFile(QStringLiteral("别处.png"), picturePng()));
        if (!made)
            return {};
        const auto record = wait(ZoltFileServiceImpl::getInstance(c).queryFile(made->uuid));
        wait(ZoltFileServiceImpl::getInstance(c).recordStored(made->uuid, QStringLiteral("tavrio/public/assets/")
                                                                              + record->name.value_or(QString())));
        return made->uuid;
    }
    // The record of a picture on A as `origin` makes it; its id.
    QString recordOnA(Origin origin)
    {
        switch (origin) {
        case Origin::madeHere: return pictureOnA(false);
        case Origin::olderRecord: {
            // As a build wrote it before uploads recorded where they stored a file.
            const QString asset = pictureOnA(true);
            auto record = wait(ZoltFileServiceImpl::getInstance(a).queryFile(asset));
            if (!record)
                return {};
            record->url.reset();
            // Later than the record the paste sent, so it is the one B keeps.
            record->modifiedOn = record->modifiedOn.value_or(0) + 1;
            wait(ZoltFileServiceImpl::getInstance(a).updateFileNotSend(*record));
            record = wait(ZoltFileServiceImpl::getInstance(a).queryFile(asset));
            wait(ZoltFileServiceImpl::getInstance(a).sendToZoltbak({ZoltFileServiceImpl::rowOf(*record)}));
            return asset;
        }
        case Origin::zipImport: {
            const QString asset = pictureOnC();
            const QString archive = home.file(QStringLiteral("c.zip"));
            ZipExportConfig out;
            out.onProgress = [](double, const QString &) {};
            out.isCancelled = [] { return false; };
            const auto exported = wait(ZipExportService::instance().exportToZip(archive, out));
            EXPECT_TRUE(exported.isSuccess) << exported.errorMessage.value_or(QString()).toStdString();
            wait(SpaceConfigService::instance().updateCurrentSpace(a));
            const auto imported = wait(ZipImportService::instance().importFromZip(
                archive, ZipImportConfig{[](double, const QString &) {}, [] { return false; }}));
            EXPECT_TRUE(imported.isSuccess && imported.skipped.isEmpty())
                << imported.errorMessage.value_or(QString()).toStdString();
            return imported.isSuccess ? asset : QString();
        }
        case Origin::spaceImport: {
            const QString asset = pictureOnC();
            wait(SpaceConfigService::instance().updateCurrentSpace(a));
            SpaceDataImporter importer(
                SpaceImportSource(c, QStringLiteral("别处"), home.file(c), DataStats{0, 0, 0, 0, 1}, std::nullopt));
            wait(importer.prepare());
            return wait(importer.import()).success ? asset : QString();
        }
        }
        return {};
    }
};

// A's picture whose file the storage does not hold yet, for each way its
// record comes to be: made here, imported from an archive or from another
// space (each names where another space stored it), or from before uploads
// recorded where they stored a file. While A's upload is refused, B's open
// note shows the box, reading it on its way, except for the older record,
// long sent, whose file is missing and reads failed. Once the storage takes
// files again, A sends it with its rounds and B's open note shows it.
TEST_P(PictureOriginTest, ReadsOnItsWayUntilStoredUnlessOlderAndShowsOnceSent)
{
    const Origin origin = GetParam();
    if (!setUpHomes())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    proxy->setFault([](const Request &request) -> std::optional<Reply> {
        if (request.method == "PUT" && QUrl::fromPercentEncoding(request.target).contains(u"/tavrio/public/assets/"))
            return Reply{507, "Insufficient Storage", {}};
        return std::nullopt;
    });
    const QString asset = recordOnA(origin);
    ASSERT_FALSE(asset.isEmpty());
    const QString id = contentOnA(Surface::note, asset);
    ASSERT_FALSE(id.isEmpty());
    // A sends what it has: rows, blocks of this hour and, refused, the picture.
    runTask(a, SyncOperation::syncTimer);
    ASSERT_TRUE(driveUntil([&] { return !messagesPending(a); }));
    const auto onA = wait(ZoltFileServiceImpl::getInstance(a).queryFile(asset));
    ASSERT_TRUE(onA);
    EXPECT_EQ(onA->url, origin == Origin::olderRecord ? std::nullopt : std::optional(QString()))
        << onA->url.value_or(QStringLiteral("(none)")).toStdString();
    ASSERT_EQ(runTask(b, SyncOperation::download).status, SyncTaskStatus::completed);
    ASSERT_TRUE(arrivedOnB(Surface::note, id, asset));

    showOnB(Surface::note, id);
    const bool missing = origin == Origin::olderRecord;
    ASSERT_TRUE(driveUntil([&] {
        return assetGets() > 0 && lookedFor(Surface::note, asset) && (!missing || !failureOnB().isEmpty());
    })) << "B never asked the storage for the picture";
    EXPECT_FALSE(showsPicture(Surface::note, asset));
    if (missing) {
        EXPECT_TRUE(failureOnB().contains(onA->name.value_or(QString()) + QStringLiteral(" 未能下载："))
                    && failureOnB().contains(QStringLiteral("不存在（404")))
            << failureOnB().toStdString();
    } else {
        EXPECT_TRUE(failureOnB().isEmpty()) << failureOnB().toStdString();
        EXPECT_EQ(failedRows(b), 0);
    }
    ui_kit::test::saveGallery(&shown->window, QStringLiteral("picture_origin_") + originName(origin));

    // A's refused sends stand failed meanwhile: its timed upload of every
    // file, and the paste's own upload of the picture made here.
    EXPECT_GE(failedRows(a), 1);
    proxy->setFault({});
    EXPECT_TRUE(driveUntil([&] { return showsPicture(Surface::note, asset) && failureOnB().isEmpty(); }))
        << "A's rounds never sent the picture to B's open note: " << failureOnB().toStdString();
    const auto sent = wait(ZoltFileServiceImpl::getInstance(a).queryFile(asset));
    EXPECT_EQ(sent->url.value_or(QString()), QStringLiteral("tavrio/public/assets/") + sent->name.value_or(QString()));
    // Sent by the rounds, nothing of it stands failed on A.
    EXPECT_TRUE(driveUntil([&] { return failedRows(a) == 0; })) << failedRows(a) << " failed rows stay on A";
}

INSTANTIATE_TEST_SUITE_P(WebDav, PictureOriginTest,
                         ::testing::Values(Origin::madeHere, Origin::olderRecord, Origin::zipImport,
                                           Origin::spaceImport),
                         [](const auto &info) { return std::string(originName(info.param)); });

namespace {

// How the file of a record that names no place came to be found stored.
enum class FoundBy { sendersSync, sendersUpload, receiversFetch };

const char *foundByName(FoundBy by)
{
    switch (by) {
    case FoundBy::sendersSync: return "SendersSync";
    case FoundBy::sendersUpload: return "SendersUpload";
    case FoundBy::receiversFetch: return "ReceiversFetch";
    }
    return "";
}

} // namespace

class PictureFoundStoredTest : public PicturesOnTheirWayTest, public ::testing::WithParamInterface<FoundBy>
{
};

// A's picture is on the storage already while its record names no place
// (an upload that found it there, or whose record never went): A's
// 立即同步, A's own upload of it, or B's fetch of it finds it stored, and
// the record names where, on both homes. So once the storage loses it, B's
// page reads it failed, not on its way for good.
TEST_P(PictureFoundStoredTest, ItsRecordNamesWhereSoALossReadsMissing)
{
    const FoundBy by = GetParam();
    if (!setUpHomes())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    const QString asset = pictureOnA(true);
    ASSERT_FALSE(asset.isEmpty());
    const QString remote = remoteOf(a, asset);
    const QString local = wait(ZoltFileServiceImpl::getInstance(a).queryFile(asset))->path.value_or(QString());
    wait(storage->uploadFile(remote, local));
    wait(storage->writeFile(remote + QStringLiteral(".sha256"), backup::Sha256Util::sha256File(local).toUtf8()));
    const QString id = contentOnA(Surface::note, asset);
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(driveUntil([&] { return !messagesPending(a); }));
    ASSERT_EQ(runTask(b, SyncOperation::download).status, SyncTaskStatus::completed);
    ASSERT_EQ(wait(ZoltFileServiceImpl::getInstance(b).queryFile(asset))->url, std::optional(QString()));

    switch (by) {
    case FoundBy::sendersSync:
        wait(SyncServiceImpl::getInstance(a).fullSync());
        ASSERT_TRUE(driveUntil([&] { return wait(SyncServiceImpl::getInstance(a).getPendingTasks()).isEmpty(); }));
        break;
    case FoundBy::sendersUpload: wait(ZoltbakServiceImpl::getInstance(a).uploadFile(asset)); break;
    case FoundBy::receiversFetch:
        showOnB(Surface::note, id);
        ASSERT_TRUE(driveUntil([&] { return showsPicture(Surface::note, asset); }));
        break;
    }
    ASSERT_TRUE(driveUntil([&] { return !messagesPending(a) && !messagesPending(b); }));
    const QString finder = by == FoundBy::receiversFetch ? b : a;
    EXPECT_EQ(runTask(finder == a ? b : a, SyncOperation::download).status, SyncTaskStatus::completed);
    for (const QString &space : {a, b})
        EXPECT_EQ(wait(ZoltFileServiceImpl::getInstance(space).queryFile(asset))->url.value_or(QString()), remote)
            << (space == a ? "A" : "B");

    loseFromStorage(remote);
    // B's own copy goes too, as on a device that never had it.
    if (const auto onB = wait(ZoltFileServiceImpl::getInstance(b).queryFile(asset)); onB && onB->path)
        QFile::remove(*onB->path);
    editor::MultiSourceFileImage::clearCache();
    showOnB(Surface::note, id);
    ASSERT_TRUE(driveUntil([&] { return !failureOnB().isEmpty(); })) << "the lost picture reads on its way";
    EXPECT_TRUE(failureOnB().contains(remote.section(u'/', -1) + QStringLiteral(" 未能下载："))
                && failureOnB().contains(QStringLiteral("不存在（404")))
        << failureOnB().toStdString();
    EXPECT_FALSE(showsPicture(Surface::note, asset));
    ui_kit::test::saveGallery(&shown->window, QStringLiteral("picture_found_stored_lost_") + foundByName(by));
}

INSTANTIATE_TEST_SUITE_P(WebDav, PictureFoundStoredTest,
                         ::testing::Values(FoundBy::sendersSync, FoundBy::sendersUpload, FoundBy::receiversFetch),
                         [](const auto &info) { return std::string(foundByName(info.param)); });

namespace {

// What sends the refused picture once the storage takes it: the rounds with
// the page left open, or the sync a start runs after a restart.
enum class Resend { rounds, nextStart };

} // namespace

class PastedPictureRefusedTest : public PicturesOnTheirWayTest, public ::testing::WithParamInterface<Resend>
{
};

// A picture pasted with Ctrl+V into A's open note while the storage is full:
// A's status bar reads the refusal naming the picture, as for any refused
// upload. Once there is room it goes up with the rounds, or, A having quit,
// with the sync of the next start; nothing stands failed after.
TEST_P(PastedPictureRefusedTest, ReadsOnTheSendersStatusBarNamingItAndGoesUp)
{
    const Resend resend = GetParam();
    if (!setUpHomes())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    // Only the start may send it: no round comes before the quit.
    if (resend == Resend::nextStart)
        ConfigServiceImpl::instance().writeConfig(QStringLiteral("tavrio.sync.realTimeInterval"), 3600);
    proxy->setFault([](const Request &request) -> std::optional<Reply> {
        if (request.method == "PUT" && QUrl::fromPercentEncoding(request.target).contains(u"/tavrio/public/assets/"))
            return Reply{507, "Insufficient Storage", {}};
        return std::nullopt;
    });
    const auto note = createRichNote(a, QStringLiteral("贴图"),
                                     QStringLiteral(R"([{"type":"text","level":0,"text":"图前"}])"));
    ASSERT_TRUE(note);
    const QString id = note->uuid.toString();
    showOn(a, Surface::note, id);
    const QPointer<NoteContentHost> host = qobject_cast<NoteContentHost *>(page);
    editor::ZoltEditController *editor = nullptr;
    const auto surface = [&]() -> editor::EditSurface * {
        return host && host->view() ? host->view()->surface() : nullptr;
    };
    ASSERT_TRUE(
        driveUntil([&] { return (editor = editorOfPage()) != nullptr && surface() && surface()->isVisible(); }));
    shown->window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown->window, 5000));
    surface()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(driveUntil([&] { return surface()->hasFocus(); }));
    auto *data = new QMimeData;
    data->setImageData(QImage::fromData(picturePng()));
    data->setData(QStringLiteral("image/png"), picturePng());
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QString asset;
    ASSERT_TRUE(driveUntil([&] {
        for (const auto &block : editor->blockManager().blocks)
            if (auto *image = block ? block->asImage() : nullptr; image && !image->imageElement->id.isEmpty())
                asset = image->imageElement->id;
        return !asset.isEmpty() && wait(ZoltFileServiceImpl::getInstance(a).queryFile(asset)).has_value();
    })) << "the paste made no picture";
    QGuiApplication::clipboard()->clear();
    const QString remote = remoteOf(a, asset);
    const QString name = remote.section(u'/', -1);

    ASSERT_TRUE(driveUntil([&] { return !shown->bar->controller()->failureReason().isEmpty(); }))
        << "the refused upload of the pasted picture never read on the status bar";
    EXPECT_TRUE(shown->bar->controller()->failureReason().startsWith(QStringLiteral("文件 ") + name
                                                                     + QStringLiteral(" 未能上传：存储空间已满（507")))
        << shown->bar->controller()->failureReason().toStdString();
    EXPECT_EQ(failedRows(a), 1);
    // The sync list, opened from the bar, reads it as its failed row.
    QTest::mouseClick(shown->bar->syncButton(), Qt::LeftButton);
    ASSERT_TRUE(driveUntil([&] { return failedListRow() != nullptr; }));
    EXPECT_TRUE(listedFailures(shown->window).contains(shown->bar->controller()->failureReason()))
        << listedFailures(shown->window).toStdString();
    ui_kit::test::saveGallery(&shown->window, QStringLiteral("picture_paste_refused"));

    proxy->setFault({});
    if (resend == Resend::nextStart) {
        restartHomes();
        startHome(a);
        showOn(a, Surface::note, id);
    }
    EXPECT_TRUE(driveUntil([&] {
        return failedRows(a) == 0 && shown->bar->controller()->failureReason().isEmpty()
               && wait(storage->readFile(remote)).has_value();
    })) << "the pasted picture never went up: "
        << shown->bar->controller()->failureReason().toStdString();
    EXPECT_EQ(wait(storage->readFile(remote)).value_or(QByteArray()), picturePng());
    EXPECT_EQ(wait(ZoltFileServiceImpl::getInstance(a).queryFile(asset))->url.value_or(QString()), remote);
    // The sync list left open reads it done.
    if (resend == Resend::rounds)
        EXPECT_TRUE(driveUntil([&] { return failedListRow() == nullptr && listedFailures(shown->window).isEmpty(); }))
            << listedFailures(shown->window).toStdString();
    ui_kit::test::saveGallery(&shown->window, resend == Resend::rounds ? QStringLiteral("picture_paste_sent_rounds")
                                                                       : QStringLiteral("picture_paste_sent_start"));
}

INSTANTIATE_TEST_SUITE_P(WebDav, PastedPictureRefusedTest, ::testing::Values(Resend::rounds, Resend::nextStart),
                         [](const auto &info) {
    return std::string(info.param == Resend::rounds ? "Rounds" : "NextStart");
});

} // namespace tavrio::test
