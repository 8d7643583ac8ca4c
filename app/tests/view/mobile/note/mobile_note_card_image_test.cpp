#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/tests/fakes/fake_image_host.h"
#include "app/tests/view/mobile/note/mobile_note_tab_fixture.h"
#include "app/view/desktop/note/image_card.h"
#include "app/view/desktop/note/note_image_controllers.h"
#include "app/view/mobile/note/mobile_note_card.h"
#include "app/view/mobile/note/mobile_note_card_controller.h"
#include "app/widgets/image/network_image_cache.h"
#include "editor/commons/entity/zolt_assets_file.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

namespace tavrio::test {
namespace {

using base::test::wait;

QByteArray solidPng(const QColor &colour)
{
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

class MobileNoteCardImageTest : public MobileNoteTabTest
{
protected:
    void TearDown() override
    {
        NetworkImageCache::resetForTesting();
        MobileNoteTabTest::TearDown();
    }
    static QList<ImageCard *> thumbs(QWidget &card)
    {
        return card.findChildren<ImageCard *>(QStringLiteral("noteCardImage"));
    }
    static QColor centreOf(QWidget &card, ImageCard *thumb)
    {
        return card.grab().toImage().pixelColor(thumb->mapTo(&card, thumb->rect().center()));
    }
};

// A pasted picture at the top level and one in a table cell are stored
// assets; a third is on the web. The card shows each, names them by place,
// shows "加载失败" for one whose file cannot be read and loads it again on a tap.
TEST_F(MobileNoteCardImageTest, ShowsEachPictureAndReloadsAFailedOneOnATap)
{
    ZoltWebAssetsFileManager assets(spaceId);
    const auto top = wait(assets.writeImage(solidPng(QColor(220, 40, 40))));
    const auto cell = wait(assets.writeImage(solidPng(QColor(30, 90, 220))));
    ASSERT_TRUE(top && cell);
    // A written picture's record follows its file, once its upload has hashed it:
    // the card looks both up by id.
    for (const QString &id : {top->uuid, cell->uuid})
        ASSERT_TRUE(waitUntil([&] { return wait(assets.getFileInfo(id)).has_value(); })) << id.toStdString();
    FakeImageHost host;
    host.on(QStringLiteral("/web.png"), {FakeImageHost::Mode::sized, 200, solidPng(QColor(40, 170, 60))});
    const QString webId = QStringLiteral("9b1f3c2e-0000-4000-8000-00000000beef");
    // The cell's file is damaged: it cannot be drawn until it is whole again.
    const QString cellFile = cell->path;
    const auto writeFile = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    };
    QByteArray whole;
    {
        QFile file(cellFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        whole = file.readAll();
    }
    ASSERT_TRUE(writeFile(cellFile, QByteArrayLiteral("not a picture")));

    const QString content = QStringLiteral(R"([{"type":"image","file":"%1"},)"
                                           R"({"type":"table","rows":[[{"type":"image","file":"%2"}]]},)"
                                           R"({"type":"image","file":"%3"}])")
                                .arg(top->uuid, cell->uuid, webId);
    auto note = seed(QStringLiteral("有图"), QDateTime::currentMSecsSinceEpoch(), {}, NoteTypes::kRichText, content);
    auto *controller = new MobileNoteCardController(note);
    // The web asset's record lives on the server; its answer is its address.
    controller->createImageController(webId).setLookupForTesting(
        [url = host.url(QStringLiteral("/web.png"))](QString id) -> QCoro::Task<std::optional<editor::ZoltAssetsFile>> {
            editor::ZoltAssetsFile record;
            record.uuid = id;
            record.url = url;
            co_return record;
        });
    MobileNoteCard card(controller);
    card.resize(390, 260);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    ASSERT_EQ(thumbs(card).size(), 3);
    const auto faces = [&] {
        QList<ImageCard::Face> out;
        for (ImageCard *thumb : thumbs(card))
            out << thumb->face();
        return out;
    };
    using Face = ImageCard::Face;
    ASSERT_TRUE(waitUntil([&] { return faces() == QList<Face>{Face::image, Face::failed, Face::image}; }))
        << "faces: " << int(faces().value(0)) << int(faces().value(1)) << int(faces().value(2));
    settleUi();
    savePicture(card, QStringLiteral("mobile-note-card-images"));
    QList<ImageCard *> shown = thumbs(card);
    EXPECT_EQ(centreOf(card, shown[0]), QColor(220, 40, 40));
    EXPECT_EQ(centreOf(card, shown[2]), QColor(40, 170, 60));
    EXPECT_NE(centreOf(card, shown[1]), QColor(30, 90, 220));
    EXPECT_EQ(shown[1]->accessibleDescription(), ImageCard::kFailed);
    EXPECT_EQ(shown[0]->accessibleName(), QStringLiteral("图片 1"));
    EXPECT_EQ(shown[1]->accessibleName(), QStringLiteral("图片 2"));

    ASSERT_TRUE(writeFile(cellFile, whole));
    QTest::mouseClick(shown[1], Qt::LeftButton, {}, shown[1]->rect().center());
    ASSERT_TRUE(waitUntil([&] { return shown[1]->face() == Face::image; }));
    settleUi();
    EXPECT_EQ(centreOf(card, shown[1]), QColor(30, 90, 220));
    EXPECT_TRUE(shown[1]->accessibleDescription().isEmpty());
    savePicture(card, QStringLiteral("mobile-note-card-images-reloaded"));
}

} // namespace
} // namespace tavrio::test
