/*
 * Puts a picture into home A, carries it towards home B through the storage, and reads what B's
 * page and status bar make of it. A picture's uuid ties the steps together: pictureOnA returns it,
 * contentOnA writes it into a page, and arrivedOnB and showsPicture look for it again. showOn
 * fills the shared state, namely the window in shown, the widget in page and the lookup in
 * editorOfPage, which the later checks read. Those three are dropped together, before the services
 * behind them are reset. After restartHomes a home does no syncing here until startHome is called
 * for it.
 */
#include "app/tests/widgets/status_bar/pictures_fixture.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/space_receivers.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/sync_state_notifier.h"
#include "app/service/sync/zolt_sync_utils.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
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

#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace tavrio::test {

using base::test::wait;
using Request = backup::test::ScriptedHttpServer::Request;

namespace {

// painted compares pixels with this colour exactly, which works because PNG is lossless and the
// picture is one flat fill.
const QColor kColour(0x1E, 0x88, 0xE5);

// The image block of the asset in the editor; null where it shows none.
editor::ImageBlock *imageBlockOf(editor::ZoltEditController *editor, const QString &asset)
{
    // Callers pass editorOfPage() straight in, and that gives null until the page has its
    // controller.
    if (!editor)
        return nullptr;
    // The id matches because contentOnA writes the asset's uuid as both the id and the file of the
    // image element.
    for (const auto &block : editor->blockManager().blocks) {
        if (auto *image = block ? block->asImage() : nullptr; image && image->imageElement->id == asset)
            return image;
    }
    return nullptr;
}

// Whether `page` paints the picture (a map node has no block to ask).
bool painted(QWidget &page)
{
    // Samples every second pixel both ways, so the 120 by 80 picture drawn at full size gives
    // about 60 * 40 = 2400 hits. Needing more than 300 tolerates a picture that is scaled down or
    // partly covered, while a few stray pixels of the same colour do not count as one.
    const QImage shot = page.grab().toImage();
    int hits = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            hits += shot.pixelColor(x, y) == kColour ? 1 : 0;
    return hits > 300;
}

} // namespace

// The names go into test names and gallery file names. gtest takes only letters, digits and
// underscores there, so a new surface needs a name without spaces or dashes.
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

// Gives the same bytes on each call, so a test can compare what the storage holds with a fresh
// call.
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

// The target is decoded first, since the slashes of the path may arrive percent-encoded. Requests
// for the .sha256 beside a picture match too; a caller that wants the picture alone has to rule
// them out.
bool asksForAsset(const Request &request)
{
    return request.method == "GET" && QUrl::fromPercentEncoding(request.target).contains(QLatin1String("/assets/"));
}

void PicturesOnTheirWayTest::SetUp()
{
    ProxiedWebDavHomesTest::SetUp();
    editor::MultiSourceFileImage::clearCache();
}

// page and editorOfPage refer to widgets inside the window, so they are let go before it is
// destroyed, and the window goes before the base class takes the homes down.
void PicturesOnTheirWayTest::TearDown()
{
    page = nullptr;
    editorOfPage = [] { return nullptr; };
    shown.reset();
    ProxiedWebDavHomesTest::TearDown();
}

// With held, the manager gets an upload callback that does nothing, so the picture is created on A
// without being handed on for sending. An empty result means it could not be created.
QString PicturesOnTheirWayTest::pictureOnA(bool held)
{
    const auto upload = [](const QString &, const QString &) {};
    const auto made = held ? wait(ZoltWebAssetsFileManager(a, ZoltFileServiceImpl::getInstance(a), upload)
                                      .createFile(QStringLiteral("路上.png"), picturePng()))
                           : wait(ZoltWebAssetsFileManager(a).createFile(QStringLiteral("路上.png"), picturePng()));
    return made ? made->uuid : QString();
}

// Returns the id that arrivedOnB and showOnB take, or an empty string when the note or map was not
// created. For a document it also sets node, which showOn falls back on.
QString PicturesOnTheirWayTest::contentOnA(Surface surface, const QString &asset)
{
    // One arg() call replaces both %1 marks, so asset "x" gives "id":"x" and "file":"x".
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
        // The picture hangs on a child of the root, shown at its full 120 by 80, which leaves
        // painted far above its threshold.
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

// Asks for the file's record first and then for the content, as either can be there without the
// other. It says nothing of the picture's bytes, which B may still have to fetch.
bool PicturesOnTheirWayTest::arrivedOnB(Surface surface, const QString &id, const QString &asset)
{
    if (!wait(ZoltFileServiceImpl::getInstance(b).queryFile(asset)))
        return false;
    if (surface == Surface::document) {
        const auto content = wait(DocServiceImpl::getInstance(b).queryNodeContent(id));
        return content && content->docNodeContent.value_or(QString()).contains(asset);
    }
    return wait(NoteServiceImpl::getInstance(b).queryNoteByUuid(id)).has_value();
}

void PicturesOnTheirWayTest::showOnB(Surface surface, const QString &id)
{
    showOn(b, surface, id);
}

// Widgets go first because they use the services being reset. The config is then read again from
// the same home directory, and the test's timers, the receivers and the notifier are put back, as
// the new singletons start without them. Clearing the image cache keeps a picture loaded before
// the restart from standing in for one loaded after it.
void PicturesOnTheirWayTest::restartHomes()
{
    page = nullptr;
    editorOfPage = [] { return nullptr; };
    shown.reset();
    resetAppSingletonsForTesting();
    SyncTimers::setCurrentForTesting(&timers);
    wait(ConfigServiceImpl::instance().init(home.file("config")));
    SpaceReceivers::install();
    SyncStateNotifier::connectBridge();
    editor::MultiSourceFileImage::clearCache();
}

// Makes the space current before the full sync, then drives until neither tasks nor messages are
// pending. A sync that does not end marks the test failed but lets it run on.
void PicturesOnTheirWayTest::startHome(const QString &space)
{
    wait(SpaceConfigService::instance().updateCurrentSpace(space));
    wait(ZoltSyncUtils::syncFull());
    EXPECT_TRUE(driveUntil([&] {
        return wait(SyncServiceImpl::getInstance(space).getPendingTasks()).isEmpty() && !messagesPending(space);
    })) << "the start's sync never ended";
}

// A record named "p.png" gives "tavrio/public/assets/p.png"; without a record only the folder is
// left.
QString PicturesOnTheirWayTest::remoteOf(const QString &space, const QString &asset)
{
    const auto record = wait(ZoltFileServiceImpl::getInstance(space).queryFile(asset));
    return QStringLiteral("tavrio/public/assets/") + (record ? record->name.value_or(QString()) : QString());
}

// The checksum file goes with the picture, so nothing of the pair stays behind. Only the picture's
// absence is checked.
void PicturesOnTheirWayTest::loseFromStorage(const QString &remote)
{
    wait(storage->deleteFile(remote));
    wait(storage->deleteFile(remote + QStringLiteral(".sha256")));
    EXPECT_FALSE(wait(storage->readFile(remote)).has_value());
}

void PicturesOnTheirWayTest::showOn(const QString &space, Surface surface, const QString &id)
{
    shown = std::make_unique<StatusBarWindow>(space);
    auto *column = static_cast<QVBoxLayout *>(shown->window.layout());
    switch (surface) {
    case Surface::note:
    case Surface::map: {
        // The lookup holds a QPointer and asks for the controller on each call, so it gives null
        // both before the controller exists and after the host is destroyed.
        QPointer<NoteContentHost> host = new NoteContentHost(id, &shown->window);
        page = host;
        editorOfPage = [host]() -> editor::ZoltEditController * {
            return host && host->controller() ? host->controller()->editController() : nullptr;
        };
        break;
    }
    case Surface::document: {
        // When the space has no such node stored, the tab opens on the one contentOnA kept.
        auto stored = wait(DocServiceImpl::getInstance(space).queryNode(id));
        QPointer<DuvuZirDocTabContent> tab = new DuvuZirDocTabContent(stored.value_or(node), std::nullopt, space,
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
    // Inserting at 0 moves the bar to index 1, which is why its stretch is set there.
    column->insertWidget(0, page, 1);
    // The page takes the room above the bar.
    column->setStretch(1, 0);
    page->show();
}

// For a map it reads the painted pixels; elsewhere the block must hold a loaded image, so a block
// still showing its box counts as no picture.
bool PicturesOnTheirWayTest::showsPicture(Surface surface, const QString &asset)
{
    if (!page)
        return false;
    if (surface == Surface::map)
        return painted(*page);
    editor::ImageBlock *block = imageBlockOf(editorOfPage(), asset);
    return block && !block->image.isNull();
}

// True once loading has ended, whether or not it brought the picture; showsPicture tells the two
// apart. A map has no block to ask, so it passes at once and proves nothing there.
bool PicturesOnTheirWayTest::lookedFor(Surface surface, const QString &asset)
{
    if (surface == Surface::map)
        return true;
    editor::ImageBlock *block = page ? imageBlockOf(editorOfPage(), asset) : nullptr;
    return block && !block->isLoadingImage();
}

// Counts over all the requests the proxy has recorded, checksums included, so tests compare a
// count taken before a step with one taken after it.
int PicturesOnTheirWayTest::assetGets() const
{
    int count = 0;
    for (const Request &request : proxy->requests())
        count += asksForAsset(request) ? 1 : 0;
    return count;
}

// Finds a row only while a sync list exists in the window, so the list has to be opened first. The
// first row with a retry button is taken.
SyncTaskItem *PicturesOnTheirWayTest::failedListRow()
{
    if (!shown)
        return nullptr;
    for (SyncListPopupView *popup : shown->window.findChildren<SyncListPopupView *>())
        for (SyncTaskItem *item : popup->items())
            if (item->retryButton())
                return item;
    return nullptr;
}

// Reads the bar of whichever window is shown. With no window it is empty, the same as with no
// failure, so an empty result means something only while a page is open.
QString PicturesOnTheirWayTest::failureOnB() const
{
    return shown ? shown->bar->controller()->failureReason() : QString();
}

} // namespace tavrio::test
