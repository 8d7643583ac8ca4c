#include "editor/tests/controller/controller_fixture.h"
#include "ui_kit/tests/gallery.h"

#include "editor/block/element/pryx_code_element.h"
#include "editor/commons/service/assets_file_store.h"
#include "editor/commons/util/image.h"
#include "editor/commons/util/platform_util.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace editor {
namespace {

using test::ControllerFixture;
using test::para;

// The side doubles as a label: png(4) yields an image block of width 4, which imageWidths() later
// reports as 4. Use different sides within a test to keep the order checks meaningful.
QByteArray png(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Returns void because ASSERT_TRUE can only be used in a void function. A failed open ends this
// helper alone; the calling test carries on with the failure recorded.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The space's side of the asset store: files under a test folder, new
// assets named by their id and the name's suffix.
class SpaceAssets final : public ZoltFileAssetsImporter
{
public:
    explicit SpaceAssets(QString root) : root(std::move(root)) {}
    QCoro::Task<QString> getRootDir() override
    {
        const QString copy = root;
        co_return copy;
    }
    QCoro::Task<void> uploadFile(QString id, QString) override
    {
        uploads << id;
        co_return;
    }
    QCoro::Task<std::optional<ZoltAssetsFile>> getFileInfo(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QByteArray>> readFile(QString) override { co_return std::nullopt; }
    // The counter is raised before use, so the first asset is "asset-1" and the file suffix
    // follows the given name. The id goes straight into uploads, so one stored picture adds one
    // entry there, while created gives tests a plain count of store requests.
    QCoro::Task<std::optional<ZoltAssetsFile>> createFile(QString fileName, QByteArray bytes) override
    {
        const QString id = QStringLiteral("asset-%1").arg(++created);
        const QString path = co_await getAssetFilePath(id, id + assetFileSuffix(fileName));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        uploads << id;
        co_return ZoltAssetsFile{.uuid = id, .name = fileName, .path = path};
    }

    QString root;
    QStringList uploads;
    int created = 0;
};

// Starts with a single paragraph "ab". The files to be dropped live in "drop" and the stored
// assets in "space", so a source file and its stored copy never share a folder.
struct DropFixture : ControllerFixture
{
    DropFixture() : ControllerFixture(QLatin1Char('[') + para("ab") + QLatin1Char(']'))
    {
        controller.setAssetsFileManager(&assets);
        dir = home.path() + "/drop";
        QDir().mkpath(dir);
    }
    QString file(const QString &name, const QByteArray &bytes)
    {
        writeFile(dir + "/" + name, bytes);
        return dir + "/" + name;
    }
    void drop(const QStringList &paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        // The mime data lives on this stack frame, so the task must finish before the function
        // returns.
        base::test::wait(controller.performDragIn(data));
    }
    // The widths of the image blocks in document order.
    QList<qint64> imageWidths() const
    {
        // Blocks of other kinds fail the cast and are skipped, so positions in this list are not
        // block indexes: with a paragraph first, entry 0 is block 1.
        QList<qint64> out;
        for (const auto &block : controller.blockManager().blocks)
            if (auto *image = dynamic_cast<const PryxImageElement *>(block->element().get()))
                out << image->width;
        return out;
    }

    // Built from home, which belongs to the base class and therefore already exists when this
    // initializer runs.
    SpaceAssets assets{home.path() + "/space"};
    QString dir;
};

TEST(DropFiles, ThreePngsBecomeThreeImageBlocksAtTheDropPointOneStepEach)
{
    DropFixture f;
    f.caret(0, 0);
    // The drag over the end of "ab" moves the caret there and offers a copy.
    const QMarginsF p = f.controller.padding();
    // The caret rectangle lies inside the padding, so the left and top padding are added to get
    // view coordinates.
    const QRectF end = *f.at(0, 2).rect;
    EXPECT_TRUE(f.controller.onDragIn(QPointF(p.left() + end.right() + 1, p.top() + end.center().y()),
                                      Qt::CopyAction | Qt::MoveAction));
    EXPECT_EQ(f.caretOffset(), 2);
    // A drag that offers only a move is refused; the source files have to stay where they are.
    EXPECT_FALSE(f.controller.onDragIn(QPointF(p.left(), p.top()), Qt::MoveAction));
    f.caret(0, 2);

    const QString before = f.json();
    // Six paths go in, but the text file, the folder and the missing file must be passed over
    // without stopping the pictures that follow them.
    f.drop({f.file("a.png", png(4)), f.file("notes.txt", "just text"), f.dir, f.file("b.png", png(5)),
            f.dir + "/missing.png", f.file("c.png", png(6))});
    EXPECT_EQ(f.imageWidths(), QList<qint64>({4, 5, 6}));
    EXPECT_EQ(f.assets.uploads, QStringList({"asset-1", "asset-2", "asset-3"}));
    // The caret stood at the end of "ab", so the paragraph stays whole as block 0 and the first
    // picture is block 1.
    const auto *first = dynamic_cast<const PryxImageElement *>(f.controller.blockManager().blocks[1]->element().get());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, "asset-1");
    EXPECT_EQ(first->height, 4);
    EXPECT_FALSE(first->showWidth.has_value());
    EXPECT_FALSE(f.controller.dropProgressDialog() && f.controller.dropProgressDialog()->isVisible());

    // One undo step per picture: three undos must bring back exactly the JSON taken before the
    // drop.
    for (int i = 0; i < 3; ++i)
        f.controller.undo();
    EXPECT_EQ(f.json(), before);
}

TEST(DropFiles, TheViewShadesWhileADragIsOverItAndDropsAtTheCaret)
{
    DropFixture f;
    f.surface.show();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(f.file("a.png", png(4))), QUrl::fromLocalFile(f.file("b.png", png(5)))});
    const QMarginsF p = f.controller.padding();
    const QRectF end = *f.at(0, 2).rect;
    // Drag enter events take whole pixels. Rounding down loses less than one, so adding 2 keeps
    // the point right of the text end.
    const QPoint over(int(p.left() + end.right() + 2), int(p.top() + end.center().y()));
    QDragEnterEvent enter(over, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f.surface, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    EXPECT_TRUE(f.surface.dragOver());
    EXPECT_EQ(f.caretOffset(), 2);
    ASSERT_TRUE(f.surface.grab().toImage().save(ui_kit::test::galleryPath(QStringLiteral("editor_drag_over_light"))));
    QDropEvent drop(QPointF(over), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f.surface, &drop);
    EXPECT_FALSE(f.surface.dragOver());
    // The drop event hands back no task to wait on, so events are pumped until both pictures show,
    // for at most 100 rounds.
    for (int i = 0; i < 100 && f.imageWidths().size() < 2; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(f.imageWidths(), QList<qint64>({4, 5}));
}

TEST(DropFiles, ADropWithoutFilesOrWithoutImagesInsertsNothing)
{
    DropFixture f;
    f.caret(0, 1);
    const QString before = f.json();
    QMimeData text;
    text.setText("dragged text");
    text.setHtml("<p>dragged</p>");
    base::test::wait(f.controller.performDragIn(text));
    f.drop({f.file("x.txt", "hello"), f.dir});
    EXPECT_EQ(f.json(), before);
    EXPECT_EQ(f.assets.created, 0);
}

TEST(PasteImage, BytesFilesAndTheClipboardImageBecomeImageBlocks)
{
    DropFixture f;
    f.caret(0, 2);
    // Bytes that do not decode as a picture must be turned away before the store is asked to
    // create anything.
    base::test::wait(f.controller.pasteImage("not an image"));
    EXPECT_EQ(f.assets.created, 0);

    base::test::wait(f.controller.pasteImage(png(3)));
    base::test::wait(f.controller.pasteImageFile(f.file("d.png", png(7))));
    base::test::wait(f.controller.pasteImageFile(f.dir + "/nothing.png"));
    base::test::wait(f.controller.pasteImageFile(f.file("e.txt", "text")));
    EXPECT_EQ(f.imageWidths(), QList<qint64>({3, 7}));

    // Neither HTML nor text on the clipboard: its image is pasted.
    f.clipboard.imageValue = png(8);
    f.paste();
    EXPECT_EQ(f.imageWidths(), QList<qint64>({3, 7, 8}));
}

// A code block holds only text: a picture pasted by Control+V, dropped on it or pasted
// among text leaves the code as it was but for that text, is not even stored, and the
// editor says so.
TEST(PasteImage, IntoACodeBlockOnlyTheTextGoesInAndThePictureIsSaidToStayOut)
{
    DropFixture f;
    QStringList toasts;
    f.controller.setToastSink([&](const QString &text) { toasts << text; });
    f.caret(0, 2);
    base::test::wait(f.controller.pasteImage(png(3)));
    ASSERT_EQ(f.imageWidths(), QList<qint64>({3}));
    // The code block after the paragraph and its picture.
    const int code = int(f.controller.blockManager().blocks.size());
    f.caret(code - 1, 1);
    f.controller.addCodeBlock();
    f.frame();
    ASSERT_TRUE(f.controller.blockManager().blocks.back()->asCode());
    f.type(QStringLiteral("let a"));
    // The cast is unchecked and relies on the asCode() assertion above, so the code block must
    // remain the last block.
    const auto codeText = [&] {
        return std::static_pointer_cast<PryxCodeElement>(f.controller.blockManager().blocks.back()->element())->code;
    };
    ASSERT_EQ(codeText(), QStringLiteral("let a"));
    // The first picture was already stored, so later checks compare with this count instead of
    // zero.
    const int created = f.assets.created;
    f.surface.show();
    QApplication::setActiveWindow(&f.surface);
    f.surface.setFocus(Qt::OtherFocusReason);

    f.clipboard.imageValue = png(8);
    QTest::keyClick(&f.surface, Qt::Key_V, Qt::ControlModifier);
    // A key press returns no task either; the toast marks the end of the paste, with a limit of 10
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.size() == 1; }, 10000));
    EXPECT_EQ(toasts.back(), ZoltEditController::pictureNotInCodeToast);
    f.drop({f.file("b.png", png(5))});
    EXPECT_EQ(toasts.size(), 2);
    EXPECT_EQ(codeText(), QStringLiteral("let a"));
    EXPECT_EQ(f.assets.created, created) << "a picture the code cannot hold is not stored";
    EXPECT_EQ(f.imageWidths(), QList<qint64>({3}));

    // Copied from this editor: a paragraph with the picture; its text goes into the code.
    f.clipboard.imageValue.reset();
    f.select(0, 0, 1, 1);
    f.copySelect();
    f.controller.clearSelection();
    // Offset 5 is the end of "let a", so pasting "ab" there gives "let aab".
    f.caret(qint64(f.controller.blockManager().blocks.size()) - 1, 5);
    f.paste();
    EXPECT_EQ(toasts.size(), 3);
    EXPECT_EQ(toasts.back(), ZoltEditController::pictureNotInCodeToast);
    EXPECT_TRUE(codeText().startsWith(QStringLiteral("let aab"))) << codeText().toStdString();
    EXPECT_EQ(f.imageWidths(), QList<qint64>({3}));
}

TEST(WholeDocument, MarkdownStartsWithTwoLineBreaksAndGoesOutAsPlainText)
{
    ControllerFixture f(QLatin1Char('[') + para("a") + QLatin1Char(']'));
    const QString markdown = f.controller.getMarkdown();
    EXPECT_EQ(markdown, "\n\n" + f.controller.blockManager().blocks[0]->element()->getMarkDown());
    // Old HTML is put on the clipboard first, so the check below proves that copying Markdown
    // clears it.
    f.clipboard.htmlValue = "<p>old</p>";
    base::test::wait(f.controller.copyMarkdown());
    EXPECT_FALSE(f.clipboard.htmlValue.has_value());
    EXPECT_EQ(f.clipboard.textValue, markdown);
}

TEST(WholeDocument, ImagePathsComeFromTheBuilderOrTheAssetsFolder)
{
    ControllerFixture f(R"([{"type":"image","level":0,"id":"im1","width":4,"height":4}])");
    EXPECT_TRUE(f.controller.getMarkdown().contains("assets/im1"));
    const QString built = f.controller.getMarkdown([](const QString &id) { return QString("files/" + id + ".png"); });
    EXPECT_TRUE(built.contains("files/im1.png"));
}

} // namespace
} // namespace editor

namespace editor {
namespace {

TEST(MobileDialogView, DarkBarrierThatAPressDoesNotCloseAndAResultOnClose)
{
    for (const bool dark : {false, true}) {
        ControllerFixture f(QLatin1Char('[') + para("对话框下面的文字") + QLatin1Char(']'), QSize(360, 300));
        f.controller.setTheme(dark ? EditTheme::dark() : EditTheme::light());
        f.surface.show();
        // The outer optional stays empty while the dialog is open; the inner one holds what the
        // dialog was closed with.
        std::optional<std::optional<QVariant>> result;
        // The captures live in this lambda object, not in the coroutine, so it needs a name and
        // must outlive the running task.
        auto task = [&]() -> QCoro::Task<void> {
            result = co_await showMobileDialog(&f.surface,
                                               [](MobileDialog &dialog) { return new ProgressSpinner(&dialog); });
        };
        // The coroutine runs at once up to its first suspension, so the dialog can be looked up on
        // the next line.
        auto running = task();
        auto *dialog = f.surface.window()->findChild<MobileDialog *>();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->geometry(), f.surface.window()->rect());
        const QImage shot = f.surface.window()->grab().toImage();
        ASSERT_TRUE(
            shot.save(ui_kit::test::galleryPath(QStringLiteral("progress_dialog_%1").arg(dark ? "dark" : "light"))));
        // Light page under a 54 % black barrier.
        if (!dark)
            EXPECT_NEAR(qRed(shot.pixel(5, shot.height() - 5)), 255 * 0.46, 6);
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_FALSE(result.has_value());
        dialog->done(QVariant(QStringLiteral("完成")));
        base::test::wait(std::move(running));
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->value().toString(), "完成");
    }
}

} // namespace
} // namespace editor
