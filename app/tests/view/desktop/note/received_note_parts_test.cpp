#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/tag/tag_service_impl.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/tests/view/desktop/note/two_homes_fixture.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/mind_map_card.h"
#include "app/view/desktop/note/mind_map_card_controller.h"
#include "app/view/desktop/note/note_card.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_sidebar_controller.h"
#include "app/view/desktop/note/note_sidebar_view.h"
#include "app/view/desktop/note/note_types.h"
#include "app/view/desktop/note/tag_filter_panel.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/view/mobile/note/detail/mobile_note_detail_controller.h"
#include "app/view/mobile/note/detail/mobile_note_detail_view.h"
#include "editor/block/image/image_block.h"
#include "editor/block/image/multi_source_file_image.h"
#include "local_store/src/services/instance_map.h"
#include "local_store/src/services/query_records.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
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
        const auto created = createRichNote(b, QStringLiteral("周会"), body, tags);
        return created ? created->uuid.toString() : QString();
    }
    QStringList linkedTags(const QString &space, const QString &note)
    {
        const QString path = wait(SpaceUtil::getDatabasePath(space));
        QStringList names;
        for (const auto &row :
             wait(local_store::queryRows(path,
                                         "SELECT t.name FROM zolt_tag_relation r JOIN zolt_tag t ON t.uuid = r.tagUuid "
                                         "WHERE r.deleted = 0 AND r.targetId = ?",
                                         {note})))
            names << std::get<QString>(row.entries().first().second);
        return names;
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
    const QString image =
        QStringLiteral(R"({"type":"image","level":0,"id":"%1","file":"%1","width":64,"height":40})").arg(pasted->uuid);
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

// A mind map B made with a picture node shows the picture on A, in the map, on the
// phone's page and on its card: each fetches the file as a note's picture is, with no copy
// of it here yet, and A holds B's bytes afterwards.
TEST_F(ReceivedNotePartsTest, AMindMapsPictureFromAnotherDeviceShowsInTheMapAndOnItsCard)
{
    const QColor colour(0xE1, 0x1D, 0x48);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage picture(120, 80, QImage::Format_RGB32);
        picture.fill(colour);
        picture.save(&buffer, "PNG");
    }
    const auto pasted = wait(ZoltWebAssetsFileManager(b).writeImage(png));
    ASSERT_TRUE(pasted);
    cloud_client::ZoltNote map;
    map.title = QStringLiteral("相册");
    map.noteType = NoteTypes::kMindMap;
    map.noteContent = QStringLiteral(R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"相册"},)"
                                     R"({"uuid":"p","parentId":"r","image":"%1","imageWidth":120,)"
                                     R"("imageHeight":80,"imageShowWidth":120,"imageShowHeight":80}]})")
                          .arg(pasted->uuid);
    const auto created = wait(NoteServiceImpl::getInstance(b).createNote(map));
    ASSERT_TRUE(created);
    const QString id = created->uuid.toString();
    // The upload runs detached from the paste.
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }, 30000));
    ASSERT_TRUE(syncUntil(b, a, [&] {
        return wait(ZoltFileServiceImpl::getInstance(a).queryFile(pasted->uuid)).has_value()
               && wait(NoteServiceImpl::getInstance(a).queryNoteByUuid(id)).has_value();
    }));
    auto &files = ZoltFileServiceImpl::getInstance(a);
    const QString assets = wait(ZoltWebAssetsFileManager(a).getRootDir()) + QStringLiteral("/assets/");
    const auto painted = [&](QWidget &widget) {
        const QImage shot = widget.grab().toImage();
        int hits = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                hits += shot.pixelColor(x, y) == colour ? 1 : 0;
        return hits > 1000;
    };

    enum class Surface { map, phone, card };
    const std::pair<const char *, Surface> surfaces[] = {
        {"map", Surface::map}, {"phone", Surface::phone}, {"card", Surface::card}};
    for (const auto &[name, surface] : surfaces) {
        SCOPED_TRACE(name);
        // As it arrived: a row without a path and no file here.
        QDir(assets + pasted->uuid).removeRecursively();
        auto row = *wait(files.queryFile(pasted->uuid));
        row.path.reset();
        wait(files.updateFileNotSend(row));

        openWindow();
        QWidget *shown = nullptr;
        if (surface == Surface::map) {
            auto *host = new NoteContentHost(id, window.get());
            host->resize(900, 640);
            shown = host;
        } else if (surface == Surface::phone) {
            window->resize(390, 844);
            auto *page = new MobileNoteDetailView(new MobileNoteDetailController(id), window.get());
            page->resize(390, 844);
            shown = page;
        } else {
            auto *card = new MindMapCard(*created->noteContent, QStringLiteral("相册"), std::nullopt, window.get());
            card->resize(300, card->height());
            shown = card;
        }
        showWindow();
        ASSERT_TRUE(waitUntil([&] { return painted(*shown); }, 30000)) << "the picture node stayed an empty box";
        savePicture(*window, QStringLiteral("received_mind_map_picture_") + QLatin1String(name));
        const auto file = wait(files.queryFile(pasted->uuid));
        ASSERT_TRUE(file && file->path && !file->path->isEmpty());
        QFile local(*file->path);
        ASSERT_TRUE(local.open(QIODevice::ReadOnly));
        EXPECT_EQ(local.readAll(), png);
        window.reset();
        ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    }
}

// A tag B puts on a note is offered by A's tag filter as the note arrives; a later
// edit of the note keeps it in A's list filtered by the tag, and taking the tag off on
// B takes the note out of that list and the tag out of the filter.
TEST_F(ReceivedNotePartsTest, ATagFromAnotherDeviceFiltersTheListAsTheNoteArrivesAndLeaves)
{
    cloud_client::ZoltNote own;
    own.title = QStringLiteral("另一篇");
    own.noteType = NoteTypes::kRichText;
    own.noteContent = doc({para(QStringLiteral("A 的笔记"))});
    ASSERT_TRUE(wait(NoteServiceImpl::getInstance(a).createNote(own)));
    NoteSidebarController controller(a);
    openWindow();
    auto *list = new NoteSidebarView(&controller, window.get());
    list->resize(320, 640);
    showWindow();
    wait(controller.refresh());
    ASSERT_TRUE(controller.tagList().isEmpty());
    const auto shown = [&] {
        QStringList titles;
        for (const auto *card : list->cards())
            titles << card->titleLabel()->text();
        return titles;
    };

    const QString id = createOnB(doc({para(QStringLiteral("第一行"))}), QStringLiteral("qatag"));
    ASSERT_TRUE(syncUntil(b, a, [&] { return linkedTags(a, id) == QStringList{QStringLiteral("qatag")}; }));
    ASSERT_TRUE(waitUntil([&] { return controller.tagList() == QStringList{QStringLiteral("qatag")}; }))
        << controller.tagList().join(u',').toStdString();
    wait(controller.setTagFilters({QStringLiteral("qatag")}));
    ASSERT_TRUE(waitUntil([&] { return shown() == QStringList{QStringLiteral("周会")}; }));

    struct Step
    {
        QString body;
        QString tags;
        QStringList offered;
        QStringList listed;
    };
    const Step steps[] = {
        {QStringLiteral("B 改了正文"), QStringLiteral("qatag"), {QStringLiteral("qatag")}, {QStringLiteral("周会")}},
        {QStringLiteral("B 去掉了标签"), QString(), {}, {QStringLiteral("周会"), QStringLiteral("另一篇")}}};
    for (const Step &step : steps) {
        auto note = *wait(NoteServiceImpl::getInstance(b).queryNoteByUuid(id));
        note.noteContent = doc({para(step.body)});
        note.tags = step.tags;
        wait(NoteServiceImpl::getInstance(b).updateNote(note));
        ASSERT_TRUE(syncUntil(b, a, [&] {
            return wait(NoteServiceImpl::getInstance(a).queryNoteByUuid(id))->noteContent->contains(step.body);
        }));
        EXPECT_TRUE(waitUntil([&] { return controller.tagList() == step.offered && shown() == step.listed; }))
            << step.body.toStdString() << ": offered " << controller.tagList().join(u',').toStdString() << ", listed "
            << shown().join(u',').toStdString();
    }
    // The tag went with its last note: the list is filtered by it no more.
    EXPECT_TRUE(controller.selectedTags().isEmpty());
    savePicture(*window, QStringLiteral("received_tag_taken_off"));
}

// How the last use of a tag goes.
enum class TagRemoval { takenOffNote, noteDeleted, tagDeleted };

struct TagRemovalCase
{
    const char *name;
    TagRemoval how;
    // Done on B and received by sync, or done on A itself.
    bool onOtherDevice;
};

class TagRemovalTest : public ReceivedNotePartsTest, public ::testing::WithParamInterface<TagRemovalCase>
{
};

// The last use of a tag goes, here or on another device, while A's note list filters
// nothing: A's 标签筛选 no longer offers it, as it offers a tag the moment a note brings one.
TEST_P(TagRemovalTest, ATagWhoseLastUseWentLeavesTheTagFilter)
{
    const TagRemovalCase c = GetParam();
    const QString writer = c.onOtherDevice ? b : a;
    const auto kept = createRichNote(writer, QStringLiteral("另一篇"), doc({para(QStringLiteral("留"))}),
                                     QStringLiteral("留下"));
    const auto gone = createRichNote(writer, QStringLiteral("周会"), doc({para(QStringLiteral("去"))}),
                                     QStringLiteral("qatag"));
    ASSERT_TRUE(kept && gone);
    const QString id = gone->uuid.toString();
    if (c.onOtherDevice)
        ASSERT_TRUE(syncUntil(b, a, [&] {
            return linkedTags(a, id) == QStringList{QStringLiteral("qatag")}
                   && linkedTags(a, kept->uuid.toString()) == QStringList{QStringLiteral("留下")};
        }));
    NoteSidebarController controller(a);
    openWindow();
    auto *list = new NoteSidebarView(&controller, window.get());
    list->resize(320, 640);
    showWindow();
    wait(controller.refresh());
    const QStringList both{QStringLiteral("qatag"), QStringLiteral("留下")};
    ASSERT_TRUE(waitUntil([&] { return controller.tagList() == both; }))
        << controller.tagList().join(u',').toStdString();

    switch (c.how) {
    case TagRemoval::takenOffNote: {
        auto note = *wait(NoteServiceImpl::getInstance(writer).queryNoteByUuid(id));
        note.tags = QString();
        wait(NoteServiceImpl::getInstance(writer).updateNote(note));
        break;
    }
    case TagRemoval::noteDeleted: wait(NoteServiceImpl::getInstance(writer).deleteNote({id})); break;
    case TagRemoval::tagDeleted: wait(TagServiceImpl::getInstance(writer).deleteTag(QStringLiteral("qatag"))); break;
    }
    if (c.onOtherDevice)
        ASSERT_TRUE(syncUntil(b, a, [&] { return linkedTags(a, id).isEmpty(); }));

    EXPECT_TRUE(waitUntil([&] { return controller.tagList() == QStringList{QStringLiteral("留下")}; }))
        << controller.tagList().join(u',').toStdString();
    // The popup offers what the list offers.
    QTest::mouseClick(list->tagButton(), Qt::LeftButton);
    TagFilterPanel *panel = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (panel = window->findChild<TagFilterPanel *>()) && panel->isVisible(); }));
    EXPECT_EQ(panel->shownTags(), QStringList{QStringLiteral("留下")});
    if (c.how == TagRemoval::tagDeleted && c.onOtherDevice)
        savePicture(*window, QStringLiteral("tag_filter_after_tag_deleted_elsewhere"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

INSTANTIATE_TEST_SUITE_P(Removals, TagRemovalTest,
                         ::testing::Values(TagRemovalCase{"taken_off_on_b", TagRemoval::takenOffNote, true},
                                           TagRemovalCase{"note_deleted_on_b", TagRemoval::noteDeleted, true},
                                           TagRemovalCase{"tag_deleted_on_b", TagRemoval::tagDeleted, true},
                                           TagRemovalCase{"taken_off_here", TagRemoval::takenOffNote, false},
                                           TagRemovalCase{"note_deleted_here", TagRemoval::noteDeleted, false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tavrio::test
