#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/tests/widgets/status_bar/storage_answers.h"
#include "app/view/desktop/doc/duvu_zir_doc_tab_content.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_types.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/mobile/note/detail/mobile_note_detail_controller.h"
#include "app/view/mobile/note/detail/mobile_note_detail_view.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "app/widgets/status_bar/global_status_bar_controller.h"
#include "app/widgets/status_bar/sync_list_popup.h"
#include "base/testing/wait.h"
#include "editor/block/image/image_block.h"
#include "editor/block/image/multi_source_file_image.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/edit_controller.h"
#include "ui_kit/tests/gallery.h"

#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

namespace tavrio::test {

using base::test::wait;
using Request = backup::test::ScriptedHttpServer::Request;
using Reply = backup::test::ScriptedHttpServer::Reply;

namespace {

const QColor kColour(0x1E, 0x88, 0xE5);

QByteArray picturePng()
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(kColour);
    picture.save(&buffer, "PNG");
    return png;
}

bool asksForAsset(const Request &request)
{
    return request.method == "GET" && QUrl::fromPercentEncoding(request.target).contains(QLatin1String("/assets/"));
}

// The pages that show a picture of a note, a document or a map.
enum class Surface { note, document, map, phone };

const char *surfaceName(Surface surface)
{
    switch (surface) {
    case Surface::note: return "Note";
    case Surface::document: return "Document";
    case Surface::map: return "Map";
    case Surface::phone: return "PhoneNote";
    }
    return "";
}

// The image block of the asset in the editor; null where it shows none.
editor::ImageBlock *imageBlockOf(editor::ZoltEditController *editor, const QString &asset)
{
    if (!editor)
        return nullptr;
    for (const auto &block : editor->blockManager().blocks) {
        if (auto *image = block ? block->asImage() : nullptr; image && image->imageElement->id == asset)
            return image;
    }
    return nullptr;
}

// Whether `page` paints the picture (a map node has no block to ask).
bool painted(QWidget &page)
{
    const QImage shot = page.grab().toImage();
    int hits = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            hits += shot.pixelColor(x, y) == kColour ? 1 : 0;
    return hits > 300;
}

} // namespace

// Two homes through the fault proxy in front of the rclone WebDAV server; B
// shows A's picture on a page beside its real status bar.
class PicturesOnTheirWayTest : public ProxiedWebDavHomesTest
{
protected:
    void SetUp() override
    {
        ProxiedWebDavHomesTest::SetUp();
        editor::MultiSourceFileImage::clearCache();
    }
    void TearDown() override
    {
        page = nullptr;
        editorOfPage = [] { return nullptr; };
        shown.reset();
        ProxiedWebDavHomesTest::TearDown();
    }
    // A pastes the picture; with `held` its upload has not started (it runs
    // when the test says, as it would once the ones before it were done).
    QString pictureOnA(bool held)
    {
        const auto upload = [](const QString &, const QString &) {};
        const auto made = held ? wait(ZoltWebAssetsFileManager(a, ZoltFileServiceImpl::getInstance(a), upload)
                                          .createFile(QStringLiteral("路上.png"), picturePng()))
                               : wait(ZoltWebAssetsFileManager(a).createFile(QStringLiteral("路上.png"), picturePng()));
        return made ? made->uuid : QString();
    }
    // What shows the picture on A, made there; its id.
    QString contentOnA(Surface surface, const QString &asset)
    {
        const QString image = QStringLiteral(R"({"type":"image","level":0,"id":"%1","file":"%1","width":120,)"
                                             R"("height":80})")
                                  .arg(asset);
        const QString body = QStringLiteral(R"([{"type":"text","level":0,"text":"图前"},%1])").arg(image);
        if (surface == Surface::document) {
            node = createDocument(a);
            cloud_client::DuvuZirNodeContent content;
            content.docNodeId = node.uuid.toString();
            content.docRepoId = node.docRepoId;
            content.docGroupId = node.docGroupId;
            content.title = node.title;
            content.docNodeContent = body;
            content.textContent = QStringLiteral("图前");
            wait(DocServiceImpl::getInstance(a).updateDocNodeContent(content));
            return node.uuid.toString();
        }
        if (surface == Surface::map) {
            cloud_client::ZoltNote map;
            map.title = QStringLiteral("相册");
            map.noteType = NoteTypes::kMindMap;
            map.noteContent = QStringLiteral(R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"相册"},)"
                                             R"({"uuid":"p","parentId":"r","image":"%1","imageWidth":120,)"
                                             R"("imageHeight":80,"imageShowWidth":120,"imageShowHeight":80}]})")
                                  .arg(asset);
            const auto created = wait(NoteServiceImpl::getInstance(a).createNote(map));
            return created ? created->uuid.toString() : QString();
        }
        const auto created = createRichNote(a, QStringLiteral("路上的图"), body);
        return created ? created->uuid.toString() : QString();
    }
    // Whether B holds what A wrote: the content and the picture's record.
    bool arrivedOnB(Surface surface, const QString &id, const QString &asset)
    {
        if (!wait(ZoltFileServiceImpl::getInstance(b).queryFile(asset)))
            return false;
        if (surface == Surface::document) {
            const auto content = wait(DocServiceImpl::getInstance(b).queryNodeContent(id));
            return content && content->docNodeContent.value_or(QString()).contains(asset);
        }
        return wait(NoteServiceImpl::getInstance(b).queryNoteByUuid(id)).has_value();
    }
    // B's page of the content, above B's status bar.
    void showOnB(Surface surface, const QString &id)
    {
        shown = std::make_unique<StatusBarWindow>(b);
        auto *column = static_cast<QVBoxLayout *>(shown->window.layout());
        switch (surface) {
        case Surface::note:
        case Surface::map: {
            QPointer<NoteContentHost> host = new NoteContentHost(id, &shown->window);
            page = host;
            editorOfPage = [host]() -> editor::ZoltEditController * {
                return host && host->controller() ? host->controller()->editController() : nullptr;
            };
            break;
        }
        case Surface::document: {
            auto stored = wait(DocServiceImpl::getInstance(b).queryNode(id));
            QPointer<DuvuZirDocTabContent> tab = new DuvuZirDocTabContent(stored.value_or(node), std::nullopt, b,
                                                                          &shown->window);
            page = tab;
            editorOfPage = [tab]() -> editor::ZoltEditController * {
                return tab && tab->richController() ? tab->richController()->editController() : nullptr;
            };
            break;
        }
        case Surface::phone: {
            shown->window.resize(390, 844);
            QPointer<MobileNoteDetailController> controller = new MobileNoteDetailController(id);
            page = new MobileNoteDetailView(controller, &shown->window);
            editorOfPage = [controller]() -> editor::ZoltEditController * {
                return controller ? controller->editController() : nullptr;
            };
            break;
        }
        }
        column->insertWidget(0, page, 1);
        // The page takes the room above the bar.
        column->setStretch(1, 0);
        page->show();
    }
    bool showsPicture(Surface surface, const QString &asset)
    {
        if (!page)
            return false;
        if (surface == Surface::map)
            return painted(*page);
        editor::ImageBlock *block = imageBlockOf(editorOfPage(), asset);
        return block && !block->image.isNull();
    }
    // B's page has looked for the picture and shows what it found.
    bool lookedFor(Surface surface, const QString &asset)
    {
        if (surface == Surface::map)
            return true;
        editor::ImageBlock *block = page ? imageBlockOf(editorOfPage(), asset) : nullptr;
        return block && !block->isLoadingImage();
    }
    int assetGets() const
    {
        int count = 0;
        for (const Request &request : proxy->requests())
            count += asksForAsset(request) ? 1 : 0;
        return count;
    }

    std::unique_ptr<StatusBarWindow> shown;
    QWidget *page = nullptr;
    std::function<editor::ZoltEditController *()> editorOfPage = [] { return nullptr; };
    cloud_client::DuvuZirNode node;
};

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

} // namespace tavrio::test
