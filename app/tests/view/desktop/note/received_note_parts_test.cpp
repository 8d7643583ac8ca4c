#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/tests/view/desktop/note/two_homes_fixture.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_types.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "editor/block/image/image_block.h"
#include "editor/block/image/multi_source_file_image.h"

#include <QBuffer>
#include <QImage>

namespace tavrio::test {
namespace {

using base::test::wait;

// What another device wrote into a note reaches the parts of this device's note page
// that show it: the pictures in the editor, the tags in the list's filter.
class ReceivedNotePartsTest : public TwoHomesTest
{
protected:
    QString createOnB(const QString &body, const QString &tags = {})
    {
        cloud_client::ZoltNote note;
        note.title = QStringLiteral("周会");
        note.noteType = NoteTypes::kRichText;
        note.noteContent = body;
        if (!tags.isEmpty())
            note.tags = tags;
        const auto created = wait(NoteServiceImpl::getInstance(b).createNote(note));
        return created ? created->uuid.toString() : QString();
    }
};

// A picture pasted on B is shown by A's editor once its one download is done, in the
// note A opens while the file still has to come: the first look at it is no grey box.
TEST_F(ReceivedNotePartsTest, APictureFromAnotherDeviceShowsInTheEditorThatWaitedForIt)
{
    editor::MultiSourceFileImage::clearCache();
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage picture(64, 40, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.save(&buffer, "PNG");
    }
    const auto pasted = wait(ZoltWebAssetsFileManager(b).createFile(QStringLiteral("粘贴.png"), png));
    ASSERT_TRUE(pasted);
    const QString image = QStringLiteral(R"({"type":"image","level":0,"id":"%1","file":"%1","width":64,"height":40})")
                              .arg(pasted->uuid);
    const QString id = createOnB(doc({para(QStringLiteral("图前")), image}));
    // The upload runs detached from the paste.
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }, 30000));
    ASSERT_TRUE(syncUntil(b, a, [&] {
        return wait(ZoltFileServiceImpl::getInstance(a).queryFile(pasted->uuid)).has_value()
               && wait(NoteServiceImpl::getInstance(a).queryNoteByUuid(id)).has_value();
    }));

    openWindow();
    auto *host = new NoteContentHost(id, window.get());
    host->resize(900, 640);
    showWindow();
    const auto block = [&]() -> editor::ImageBlock * {
        if (!host->controller() || !host->controller()->editController())
            return nullptr;
        for (const auto &each : host->controller()->editController()->blockManager().blocks)
            if (auto *image = each->asImage())
                return image;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return block() != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return !block()->image.isNull(); }, 30000)) << "the picture stayed a grey box";
    EXPECT_EQ(block()->image.size(), QSize(64, 40));
    savePicture(*window, QStringLiteral("received_picture_shown"));
}

} // namespace
} // namespace tavrio::test
