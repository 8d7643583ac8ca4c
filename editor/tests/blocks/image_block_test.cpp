/*
 * Tests image blocks from sizing, alignment and selection to finding, saving, opening and
 * previewing their files, and ends with the image loader. Geometry tests lay out a single image at
 * a chosen width and compare numbers. File tests give the surface an assets manager before
 * setElements, because the lookup starts there: FakeAssets answers from a table at once,
 * GatedAssets only when its gate is finished. Calls to the system go to recorders instead. Tests
 * that count loads or wait for a picture to appear clear the shared MultiSourceFileImage cache
 * first, or an earlier result could answer for them.
 */
#include "editor/block/image/image_block.h"
#include "editor/block/image/multi_source_file_image.h"
#include "editor/tests/blocks/fake_assets.h"
#include "editor/tests/blocks/test_host.h"

#include "base/testing/wait.h"

#include <qcoro/qcorofuture.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace editor {
namespace {

// Options left out stay unset, which the tests below read as natural size, left alignment and no
// indent. The id "img" is the key under which most file tests register their asset.
std::shared_ptr<PryxImageElement> imageElement(qint64 w, qint64 h, std::optional<double> showHeight = {},
                                               std::optional<QString> alignment = {}, std::optional<qint64> indent = {})
{
    auto e = std::make_shared<PryxImageElement>();
    e->id = QStringLiteral("img");
    e->width = w;
    e->height = h;
    e->showHeight = showHeight;
    e->alignment = alignment;
    e->indent = indent;
    return e;
}

// Lays out the block itself, not the surface, so that the width is exactly the one asked for. The
// surface owns the block: a reference from an earlier call must not be used after this one.
ImageBlock &laidOut(EditSurface &surface, const std::shared_ptr<PryxImageElement> &e, double width)
{
    surface.setElements({e});
    surface.manager.blocks[0]->layout(QSizeF(width, 800));
    return dynamic_cast<ImageBlock &>(*surface.manager.blocks[0]);
}

TEST(ImageBlock, FitsIntoTheEditorWidth)
{
    // The image may take the width minus 8. At 508 that leaves 500, so 1000x500 is halved to
    // 500x250. A shown height sets the width by the ratio, 50 giving 100 for a 2:1 image, but the
    // fitting size still wins: 900 asked at width 308 ends as 300x300.
    const struct
    {
        const char *name;
        qint64 w, h;
        std::optional<double> showHeight;
        double width;
        double showW, showH;
    } cases[] = {
        {"narrow keeps natural size", 200, 100, {}, 508, 200, 100},
        {"narrow keeps its shown height", 200, 100, 50, 508, 100, 50},
        {"wide is scaled to width minus 8", 1000, 500, {}, 508, 500, 250},
        {"shown height larger than fitting", 400, 400, 900, 308, 300, 300},
    };
    EditSurface surface;
    for (const auto &c : cases) {
        ImageBlock &block = laidOut(surface, imageElement(c.w, c.h, c.showHeight), c.width);
        EXPECT_DOUBLE_EQ(block.showWidth, c.showW) << c.name;
        EXPECT_DOUBLE_EQ(block.showHeight, c.showH) << c.name;
        // The extra 8 is a margin of 4 above and 4 below the image.
        EXPECT_DOUBLE_EQ(block.height(), c.showH + 8) << c.name;
        EXPECT_DOUBLE_EQ(block.width(), c.width) << c.name;
    }
}

TEST(ImageBlock, ZeroNaturalSizeShowsAPlaceholderBox)
{
    EditSurface surface;
    // One zero side is enough to leave no usable ratio, and dividing by it would give infinite or
    // undefined sizes. The block falls back to a 100x100 box, 108 high with its margins.
    for (auto [w, h] : {std::pair<qint64, qint64>{0, 100}, {100, 0}, {0, 0}}) {
        ImageBlock &block = laidOut(surface, imageElement(w, h), 500);
        EXPECT_FALSE(block.hasNaturalSize());
        EXPECT_TRUE(std::isfinite(block.showWidth) && std::isfinite(block.showHeight));
        EXPECT_DOUBLE_EQ(block.showHeight, 100);
        EXPECT_DOUBLE_EQ(block.height(), 108);
        block.setImageSize(50, 0); // no ratio to keep: ignored
        EXPECT_DOUBLE_EQ(block.showWidth, 100);
        // The canvas is large enough for the 500x108 block. Its pixels are not examined; painting
        // only has to get through without a natural size.
        QImage canvas(520, 120, QImage::Format_ARGB32);
        QPainter painter(&canvas);
        block.paint(painter, {0, 0});
    }
}

TEST(ImageBlock, IndentOnlyForLeftAlignmentAndNeverPastTheEdge)
{
    // One indent step is 32 wide, so 3 steps give 96. The image takes 208 with its margins, which
    // leaves 508 - 208 = 300 of room: 20 steps would be 640 and are cut to 300. Centring halves
    // the same room to 150.
    const struct
    {
        const char *name;
        std::optional<QString> alignment;
        std::optional<qint64> indent;
        double width;
        double indentWidth;
        double originX;
    } cases[] = {
        {"left with indent 3", {}, 3, 508, 96, 96},
        {"right ignores indent", QStringLiteral("right"), 3, 508, 0, 508 - 208},
        {"centre ignores indent", QStringLiteral("center"), 3, 508, 0, (508 - 208) / 2.0},
        {"clamped at the right edge", {}, 20, 508, 300, 300},
        {"no indent", {}, {}, 508, 0, 0},
    };
    EditSurface surface;
    for (const auto &c : cases) {
        ImageBlock &block = laidOut(surface, imageElement(200, 100, {}, c.alignment, c.indent), c.width);
        EXPECT_DOUBLE_EQ(block.calcIndentWidth(), c.indentWidth) << c.name;
        EXPECT_DOUBLE_EQ(block.imageOrigin().x(), c.originX) << c.name;
    }
}

TEST(ImageBlock, OnlyLeftAndRightEdgesResize)
{
    // A purely sideways drag changes the width and the height follows the 2:1 ratio: 200 + 50 =
    // 250 gives 125. Once dy is not zero the whole drag is ignored, even when dx is set, as in the
    // third row.
    const struct
    {
        double dx, dy;
        double showW, showH;
    } cases[] = {{50, 0, 250, 125}, {-100, 0, 100, 50}, {50, 10, 200, 100}, {0, -30, 200, 100}};
    EditSurface surface;
    for (const auto &c : cases) {
        ImageBlock &block = laidOut(surface, imageElement(200, 100), 508);
        block.updateImageSize(c.dx, c.dy);
        EXPECT_DOUBLE_EQ(block.showWidth, c.showW) << c.dx << "," << c.dy;
        EXPECT_DOUBLE_EQ(block.showHeight, c.showH) << c.dx << "," << c.dy;
    }
}

TEST(ImageBlock, SizeDialogFillsTheMissingSide)
{
    // A side of zero or less counts as missing and is worked out from the other: width 100 gives
    // height 50, height 40 gives width 80. Two given sides are taken as they are, even if 30x30
    // breaks the ratio, and two missing ones change nothing.
    const struct
    {
        double w, h;
        double showW, showH;
    } cases[] = {{100, 0, 100, 50}, {100, -1, 100, 50}, {0, 40, 80, 40},
                 {30, 30, 30, 30},  {0, 0, 200, 100},   {-5, -5, 200, 100}};
    EditSurface surface;
    for (const auto &c : cases) {
        ImageBlock &block = laidOut(surface, imageElement(200, 100), 508);
        block.setImageSize(c.w, c.h);
        EXPECT_DOUBLE_EQ(block.showWidth, c.showW) << c.w << "," << c.h;
        EXPECT_DOUBLE_EQ(block.showHeight, c.showH) << c.w << "," << c.h;
    }
}

TEST(ImageBlock, SelectionBoxOnlyForTheWholeImage)
{
    EditSurface surface;
    ImageBlock &block = laidOut(surface, imageElement(200, 100), 508);
    // The image counts as one unit with offset 0 before it and 1 after it, so 0-1 covers it whole
    // and 1-1 covers nothing.
    const auto boxes = block.getBoxesForSelection(0, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rect, QRectF(4, 4, 200, 100));
    EXPECT_TRUE(block.getBoxesForSelection(1, 1).empty());
    // Both carets are 1 wide and as high as the image. The one after it lies just inside the right
    // edge, which is at 4 + 200 = 204; the one before it lies just outside the left edge at 4.
    EXPECT_EQ(block.getCursorRect({1}), QRectF(QPointF(203, 4), QPointF(204, 104)));
    EXPECT_EQ(block.getCursorRect({0}), QRectF(QPointF(3, 4), QPointF(4, 104)));
}

struct Recorded
{
    QStringList opened, folders, toasts;
    QString suggested, extension;
};

// The actions keep a reference to r, so r must stay alive as long as they may be called. The
// answer is copied, so a temporary may be passed.
ImageSystemActions recording(Recorded &r, const QString &answer)
{
    ImageSystemActions actions;
    actions.openFile = [&r](const QString &p) { r.opened << p; };
    actions.openFolder = [&r](const QString &p) { r.folders << p; };
    actions.toast = [&r](const QString &t) { r.toasts << t; };
    // Stands in for the save dialog. It awaits nothing, so it has run to its end when the call
    // returns; an empty answer means the user cancelled.
    actions.saveFile = [&r, answer](QWidget *, QString name, QString ext, QByteArray) -> QCoro::Task<QString> {
        r.suggested = name;
        r.extension = ext;
        co_return answer;
    };
    return actions;
}

TEST(ImageBlock, SaveUsesThePlatformFileName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.final.PNG"));
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(path, "PNG"));
    test::FakeAssets assets;
    assets.paths.insert(QStringLiteral("img"), path);
    EditSurface surface;
    surface.assets = &assets;
    // For photo.final.PNG the suggested name stops at the first dot, "photo", while the extension
    // is the part after the last dot in lower case, "png". Both are proposed before the answer is
    // known, so they are the same for a cancelled save.
    const struct
    {
        QString answer;
        QString toast;
    } cases[] = {{QStringLiteral("/x/out.png"), QStringLiteral("图片已保存：/x/out.png")},
                 {QString(), QStringLiteral("保存已取消")}};
    for (const auto &c : cases) {
        ImageBlock &block = laidOut(surface, imageElement(4, 4), 500);
        Recorded r;
        block.actions = recording(r, c.answer);
        base::test::wait(block.saveImageToLocal());
        EXPECT_EQ(r.suggested, QStringLiteral("photo"));
        EXPECT_EQ(r.extension, QStringLiteral("png"));
        EXPECT_EQ(r.toasts, QStringList{c.toast});
    }
    ImageBlock &missing = laidOut(surface, imageElement(4, 4), 500);
    // The id is changed after setElements, so the save itself has to look up an asset that is not
    // there. The single toast shows that neither the saved nor the cancelled message follows.
    missing.imageElement->id = QStringLiteral("none");
    Recorded r;
    missing.actions = recording(r, {});
    base::test::wait(missing.saveImageToLocal());
    EXPECT_EQ(r.toasts, QStringList{QStringLiteral("找不到图片文件")});
}

// Assets whose file lookup answers only when the test lets it.
class GatedAssets final : public ZoltAssetsFileManager
{
public:
    // The promise is started here and finished by the test. Until then a lookup waits on its
    // future; afterwards later lookups pass straight through, since the future stays finished.
    GatedAssets() { gate.start(); }
    QCoro::Task<std::optional<AssetFileInfo>> getFileInfo(QString id) override
    {
        // Counted before the wait, so asked tells how many lookups have begun, not how many have
        // been answered.
        ++asked;
        co_await gate.future();
        co_return AssetFileInfo{.uuid = id, .name = id, .path = QStringLiteral("/nowhere/") + id + ".png"};
    }
    QCoro::Task<std::optional<QByteArray>> readFile(QString) override { co_return std::nullopt; }
    FileWatch watchFile(const QString &id, std::function<void()> changed) override
    {
        return watchers.add(id, std::move(changed));
    }
    QPromise<void> gate;
    int asked = 0;
    test::FileWatchers watchers;
};

// A block kept past the editor it was shown in (a caret kept for a closed
// dialog holds its block): the lookup it started ends without reaching the
// editor that is gone.
TEST(ImageBlock, ALookupThatEndsAfterItsEditorWentLeavesTheEditorAlone)
{
    // Declared before the surface, which gets its address, and so destroyed after it. The other
    // file tests keep the same order.
    GatedAssets assets;
    auto surface = std::make_unique<EditSurface>();
    surface->assets = &assets;
    surface->setElements({imageElement(4, 4)});
    ASSERT_EQ(assets.asked, 1);
    // This pointer keeps the block alive when the surface goes, with its lookup still waiting at
    // the gate.
    const ZoltBlockPtr kept = surface->manager.blocks[0];
    surface.reset();
    assets.gate.finish();
    // The waiting lookup goes on from the event loop, so events have to run before the block is
    // checked. The second pass takes up work that the first may have queued.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    auto *image = dynamic_cast<ImageBlock *>(kept.get());
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->imageElement->file.isEmpty()) << "the lookup's answer went to a block whose editor is gone";
}

// A picture whose file is not here when its editor opens (synced from
// another device, still on its way) shows once the file lands, in the
// editor that is open; a change of another asset leaves it alone.
TEST(ImageBlock, APictureWhoseFileLandsLaterShowsWithoutAReopen)
{
    MultiSourceFileImage::clearCache();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("later.png"));
    test::FakeAssets assets;
    auto surface = std::make_unique<EditSurface>();
    surface->assets = &assets;
    surface->resize(600, 800);
    auto later = imageElement(5, 3);
    later->id = QStringLiteral("later");
    surface->setElements({later});
    surface->layoutBlocks();
    auto &block = dynamic_cast<ImageBlock &>(*surface->manager.blocks[0]);
    // The first lookup has to end with nothing before the file is written. Otherwise it could find
    // the file itself, and the test would pass without the watcher.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !block.isLoadingImage(); }));
    ASSERT_TRUE(block.image.isNull());

    ASSERT_TRUE(QImage(5, 3, QImage::Format_RGB32).save(path, "PNG"));
    assets.paths.insert(QStringLiteral("later"), path);
    // The file is already in place here, so a reload set off by the wrong id would show as a
    // picture.
    assets.watchers.changed(QStringLiteral("other"));
    surface->layoutBlocks();
    EXPECT_TRUE(block.image.isNull());
    assets.watchers.changed(QStringLiteral("later"));
    // Loading is asynchronous, so the test polls and lays the surface out on each round until the
    // picture arrives or the wait times out.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        surface->layoutBlocks();
        return !block.image.isNull();
    })) << "the block kept its grey box after its file landed";
    EXPECT_EQ(block.image.size(), QSize(5, 3));
}

// The file lands while the block still looks for it: the lookup under way
// may have missed it, so the block looks again once that one has ended.
TEST(ImageBlock, AFileThatLandsDuringTheLookupIsLookedUpAgain)
{
    MultiSourceFileImage::clearCache();
    GatedAssets assets;
    EditSurface surface;
    surface.assets = &assets;
    surface.resize(600, 800);
    surface.setElements({imageElement(4, 4)});
    ASSERT_EQ(assets.asked, 1);
    // The change arrives while the first lookup is held at the gate. The block has to remember it:
    // asked stays 1 now and becomes 2 only after the gate opens.
    assets.watchers.changed(QStringLiteral("img"));
    EXPECT_EQ(assets.asked, 1) << "a second lookup started beside the first";
    assets.gate.finish();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        surface.layoutBlocks();
        return assets.asked == 2;
    }));
}

TEST(ImageBlock, OpensOnlyRealImagesAndRevealsTheFolderOtherwise)
{
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(image, "PNG"));
    // The file carries an image's extension but holds a script, so the block can tell it apart
    // only by its contents. The inner scope closes the file, which puts the text on disk before
    // the block reads it.
    const QString script = dir.filePath(QStringLiteral("b.png"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho hi\n");
    }
    const QString folder = QDir(dir.path()).absolutePath();
    // A real image is opened and no folder shown. The disguised script and the file that does not
    // exist are not opened; the folder they would lie in is shown.
    const struct
    {
        QString path;
        QStringList opened, folders;
    } cases[] = {
        {image, {image}, {}}, {script, {}, {folder}}, {dir.filePath(QStringLiteral("gone.png")), {}, {folder}}};
    for (const auto &c : cases) {
        test::FakeAssets assets;
        assets.paths.insert(QStringLiteral("img"), c.path);
        EditSurface surface;
        surface.assets = &assets;
        ImageBlock &block = laidOut(surface, imageElement(4, 4), 500);
        Recorded r;
        block.actions = recording(r, {});
        base::test::wait(block.openImagePath());
        EXPECT_EQ(r.opened, c.opened) << c.path.toStdString();
        EXPECT_EQ(r.folders, c.folders) << c.path.toStdString();
        // A fresh record keeps this call apart from the one before. Asking for the folder shows it
        // in all three cases, even when the file is missing.
        Recorded dirOnly;
        block.actions = recording(dirOnly, {});
        base::test::wait(block.openImageDir());
        EXPECT_EQ(dirOnly.folders, QStringList{folder});
        EXPECT_TRUE(dirOnly.opened.isEmpty());
    }
}

} // namespace
} // namespace editor

namespace editor {
namespace {

TEST(ImageBlock, ToolbarSitsOverTheImageHoldingTheCaret)
{
    auto surface = test::surfaceWith({test::paragraph(QStringLiteral("前")), imageElement(200, 100)}, 600, 800);
    auto &block = dynamic_cast<ImageBlock &>(*surface->manager.blocks[1]);
    // There is no toolbar until the caret is in the image's block.
    EXPECT_FALSE(block.toolbarRect());
    surface->cursor.setCursorPosition(block.getCursorPosition(TextPosition{1}));
    // The two 20s in the first row cancel out, so in both rows the toolbar's top is the block's
    // top minus the scroll.
    const struct
    {
        double scroll;
        double top;
    } cases[] = {{0, block.top + 20 - 20}, {15, block.top - 15}};
    for (const auto &c : cases) {
        surface->scroll = c.scroll;
        const auto bar = block.toolbarRect();
        ASSERT_TRUE(bar);
        EXPECT_DOUBLE_EQ(bar->top(), c.top) << c.scroll;
        EXPECT_DOUBLE_EQ(bar->height(), 24);
        // Its right edge lines up with the image's right edge plus 4.
        EXPECT_DOUBLE_EQ(bar->right(), 600 - (560 - 200 - 4 + 20)) << c.scroll;
    }
    // A centred image keeps the toolbar at its own right edge.
    block.imageElement->alignment = QStringLiteral("center");
    // No layout runs after the alignment changed, so the rectangle has to be worked out at the
    // call: 20 + 176 + 200 + 4 = 400.
    EXPECT_DOUBLE_EQ(block.toolbarRect()->right(), 20 + (560 - 208) / 2.0 + 200 + 4);
    block.imageElement->file = QStringLiteral("/x/a.png");
    EXPECT_EQ(block.imageInfoText(), QStringLiteral("文件名：/x/a.png\n\n 尺寸：200 * 100"));
    EXPECT_EQ(ImageBlock::menuEntries().size(), 5);
}

TEST(ImageBlock, PreviewPagesThroughTheDocumentsImagesInOrder)
{
    auto first = imageElement(10, 10);
    first->id = QStringLiteral("a");
    first->file = QStringLiteral("/a.png");
    auto second = imageElement(10, 10);
    second->id = QStringLiteral("b");
    second->file = QStringLiteral("/b.png");
    auto surface = test::surfaceWith({first, test::paragraph(QStringLiteral("中")), second});
    const auto [files, index] = dynamic_cast<ImageBlock &>(*surface->manager.blocks[2]).previewImages();
    EXPECT_EQ(files, (QStringList{QStringLiteral("/a.png"), QStringLiteral("/b.png")}));
    // The index counts images, not blocks: the block is third in the document, but the paragraph
    // is skipped, which makes it image 1.
    EXPECT_EQ(index, 1);
}

TEST(ImageBlock, ResolvesItsLocalFileThroughTheAssets)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(QImage(2, 2, QImage::Format_RGB32).save(path, "PNG"));
    test::FakeAssets assets;
    assets.paths.insert(QStringLiteral("img"), path);
    // A path known to the assets wins over an empty or dead file entry. With an unknown id the
    // element's own file is kept if it exists and cleared if it does not.
    const struct
    {
        QString id;
        QString file;
        QString expected;
    } cases[] = {{QStringLiteral("img"), {}, path},
                 {QStringLiteral("img"), QStringLiteral("/gone.png"), path},
                 {QStringLiteral("none"), QStringLiteral("/gone.png"), {}},
                 {QStringLiteral("none"), path, path}};
    for (const auto &c : cases) {
        EditSurface surface;
        surface.assets = &assets;
        auto e = imageElement(2, 2);
        e->id = c.id;
        e->file = c.file;
        surface.setElements({e});
        auto &block = dynamic_cast<ImageBlock &>(*surface.manager.blocks[0]);
        base::test::wait(block.readImageId());
        // The block shares this element with the test, so the result can be read here directly.
        EXPECT_EQ(e->file, c.expected) << c.id.toStdString() << " " << c.file.toStdString();
    }
}

} // namespace
} // namespace editor

namespace editor {
namespace {

TEST(MultiSourceFileImage, SharesOneDecodeAndFailsEmptyAssets)
{
    MultiSourceFileImage::clearCache();
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(3, 2, QImage::Format_RGB32).save(&buffer, "PNG");
    }
    int loads = 0;
    // Captures by reference, so loads and png have to outlive the images that use it. Any id but
    // "full" gives empty bytes.
    const auto loader = [&](QString id) -> QCoro::Task<QByteArray> {
        ++loads;
        co_return id == QStringLiteral("full") ? png : QByteArray();
    };
    const MultiSourceFileImage a(loader, QStringLiteral("full"));
    const MultiSourceFileImage b(loader, QStringLiteral("full"));
    EXPECT_TRUE(a == b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_EQ(a.toString(), QStringLiteral("MultiSourceImageFile(\"full\", scale: 1.0)"));
    EXPECT_EQ(base::test::wait(a.load()).size(), QSize(3, 2));
    EXPECT_EQ(base::test::wait(b.load()).size(), QSize(3, 2));
    // The images are separate objects, but equal ones share the result: the second load must not
    // call the loader again.
    EXPECT_EQ(loads, 1);
    const MultiSourceFileImage empty(loader, QStringLiteral("hollow"));
    try {
        base::test::wait(empty.load());
        ADD_FAILURE() << "an empty asset loaded";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "image: hollow is empty and cannot be loaded as an image.");
    }
    // A failed load must leave nothing in the cache under its id.
    EXPECT_FALSE(MultiSourceFileImage::isCached(QStringLiteral("hollow")));
}

} // namespace
} // namespace editor
