/*
 * Runs the PDF, Markdown and PNG exports of a note from the save question through to the written
 * bytes, then reads the results back. The fixture swaps the file dialogs for a scripted backend: a
 * test queues a path in answers before the export asks, and a question that finds the queue empty
 * counts as cancelled. A controller is built around a stored note and initialised, and once its
 * edit controller exists the PDF and PNG tests take the block list from its block manager. Output
 * is judged by independent readers such as pdftotext, identify, cmark and QImage.
 */
#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/content/content_support.h"
#include "app/tests/view/desktop/note/block_picture_checks.h"
#include "app/tests/view/desktop/note/image_preview_steps.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/tests/view/desktop/note/png_export_steps.h"
#include "app/tests/widgets/note/scripted_file_dialogs.h"
#include "app/view/desktop/note/export_dialogs.h"
#include "app/view/desktop/note/zolt_note_provider.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "editor/block/block_picture.h"
#include "editor/block/code/code_block.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/theme/edit_theme.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>

#include <cmark-gfm.h>
#include <qcoro/qcorotimer.h>

namespace tavrio::test {
namespace {

using base::test::wait;

// Gives back standard output as UTF-8. A program that cannot start, or that runs past 20 seconds,
// yields an empty string, so the caller's comparison is what fails. The exit code and standard
// error are not looked at.
QString runTool(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(20000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

class NoteExportTest : public NotePageTest
{
protected:
    // The backend belongs to FileDialogService as a whole, so the code under test reaches it
    // without being told. The fixture keeps its own shared pointer in order to queue answers and
    // read the recorded asks.
    void SetUp() override
    {
        NotePageTest::SetUp();
        dialogs = std::make_shared<ScriptedFileDialogs>();
        FileDialogService::setBackendForTesting(dialogs);
    }
    // The scripted backend is taken out here, so that a later test does not inherit this one's
    // queue.
    void TearDown() override
    {
        FileDialogService::resetForTesting();
        NotePageTest::TearDown();
    }
    // The edit controller may still be null when onInit returns, hence the wait before a test asks
    // for blocks. A further call in the same test replaces controller, so the block manager has to
    // be fetched again afterwards.
    void open(const QString &title, const QString &content)
    {
        const auto note = makeNote(title, content);
        controller = std::make_unique<ZoltRichContentController>(std::make_unique<ZoltNoteProvider>(note, spaceId));
        controller->onInit();
        ASSERT_TRUE(waitUntil([&] { return controller->editController() != nullptr; }));
    }
    QString out(const QString &name) const { return folder.filePath(name); }

    // Members are destroyed in reverse order, so the folder goes last, after the controller whose
    // exports were written into it.
    QTemporaryDir folder;
    std::shared_ptr<ScriptedFileDialogs> dialogs;
    std::unique_ptr<ZoltRichContentController> controller;
};

// Three controllers share one block list, one for each outcome. The first takes the single queued
// path, the second finds the queue empty, and the third has an exporter that throws. The flags and
// the status text must agree in each case.
TEST_F(NoteExportTest, PdfIsWrittenCancelledOrFailedAndSaysWhich)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // A note whose editor was never shown exports from its stored content.
    open(QStringLiteral("../周报"), doc({para(QStringLiteral("季度总结"), 1), para(QStringLiteral("收入增长 12%"))}));
    // No view is built in this test, so the editor has to come from editorForExport before the
    // block list is read.
    NoteEditor *editor = controller->editorForExport();
    ASSERT_TRUE(editor);
    const auto blocks = controller->editController()->blockManager().blocks;
    // A title may hold characters that mean something in a path. "../周报" comes out as "_周报.pdf":
    // the leading dots are gone and the slash is an underscore, so the suggested name cannot climb
    // out of a folder.
    EXPECT_EQ(controller->exportName(QStringLiteral("pdf")), QStringLiteral("_周报.pdf"));

    dialogs->answers.push_back({out(QStringLiteral("a.pdf"))});
    ExportPdfController written(blocks, controller->exportName(QStringLiteral("pdf")), QStringLiteral("周报"));
    wait(written.startExport());
    EXPECT_TRUE(written.isCompleted);
    EXPECT_EQ(written.status, ExportPdfController::kDoneText);
    EXPECT_EQ(dialogs->asks.back().suggestedName, QStringLiteral("_周报.pdf"));
    const QString text = runTool(QStringLiteral("pdftotext"), {out(QStringLiteral("a.pdf")), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("季度总结"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("收入增长 12%"))) << text.toStdString();

    // The one queued answer was used up above, so this save is a cancel. isExporting must drop
    // back to false as well, or the export would still look busy.
    ExportPdfController cancelled(blocks, QStringLiteral("x.pdf"), QStringLiteral("x"));
    wait(cancelled.startExport());
    EXPECT_FALSE(cancelled.isCompleted);
    EXPECT_TRUE(cancelled.isCancelled);
    EXPECT_FALSE(cancelled.isExporting);
    EXPECT_EQ(cancelled.status, ExportPdfController::kCancelledText);

    ExportPdfController failed(blocks, QStringLiteral("x.pdf"), QStringLiteral("x"));
    // The co_return after the throw is not reached, but it makes the lambda a coroutine. Without
    // it the exception would leave the call itself instead of being kept in the task and rethrown
    // to whoever awaits it.
    failed.setExporter([](auto, QString, QString, QWidget *) -> QCoro::Task<bool> {
        throw std::runtime_error("磁盘已满");
        co_return false;
    });
    wait(failed.startExport());
    EXPECT_TRUE(failed.hasError);
    EXPECT_FALSE(failed.isCompleted);
    // The exception's own message follows the fixed prefix, so the user reads the cause and not
    // just that the export failed.
    EXPECT_EQ(failed.status, ExportPdfController::kFailedPrefix + QStringLiteral("磁盘已满"));
}

// From the note's menu: the save question comes before any progress, a
// cancel shows none, and the chosen file is written and read back.
TEST_F(NoteExportTest, PdfAsksWhereBeforeShowingProgressThenWritesThere)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    open(QStringLiteral("周报"), doc({para(QStringLiteral("季度总结"))}));
    controller->editorForExport();
    const auto blocks = controller->editController()->blockManager().blocks;
    QWidget context;
    context.resize(800, 600);
    context.show();
    // An ExportPdfDialog found among the children of context is what counts as progress being
    // shown.
    auto progressShown = [&] { return !context.findChildren<ExportPdfDialog *>().isEmpty(); };
    std::vector<bool> shownWhileAsked;
    // Runs while the save question is being asked, adding one entry per question. The entries are
    // compared at the end, when both questions have been asked.
    dialogs->onSave = [&] { shownWhileAsked.push_back(progressShown()); };

    // First round, with no answer queued: the question is asked once and cancelled.
    ExportPdfDialog::show(&context,
                          new ExportPdfController(blocks, QStringLiteral("周报.pdf"), QStringLiteral("周报")));
    ASSERT_TRUE(waitUntil([&] { return dialogs->asks.size() == 1; }));
    // A dialog opened late, after the cancel, would need the event loop to appear. Pending events
    // are run first so that the check for its absence means something.
    QCoreApplication::processEvents();
    EXPECT_FALSE(progressShown());

    const QString path = out(QStringLiteral("周报.pdf"));
    // Queued before show, because the question may be asked as soon as the export starts.
    dialogs->answers.push_back({path});
    ExportPdfDialog::show(&context,
                          new ExportPdfController(blocks, QStringLiteral("周报.pdf"), QStringLiteral("周报")));
    // The dialog does not exist until the question is answered, so the wait looks for one before
    // it reads its controller.
    ASSERT_TRUE(waitUntil([&] {
        const auto shown = context.findChildren<ExportPdfDialog *>();
        return !shown.isEmpty() && shown.front()->controller().isCompleted;
    }));
    // One false for the cancelled round and one for the round that wrote the file.
    EXPECT_EQ(shownWhileAsked, std::vector<bool>({false, false}));
    EXPECT_EQ(context.findChildren<ExportPdfDialog *>().front()->statusLabel()->text(), ExportPdfController::kDoneText);
    const QString text = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("季度总结"))) << text.toStdString();
}

// Takes the dialog through running, done and failed in both themes and saves a picture of each.
// The replaced exporters decide when a state is reached, so no real PDF is written.
TEST_F(NoteExportTest, ThePdfDialogRunningDoneAndFailedInLightAndDark)
{
    open(QStringLiteral("对话框"), doc({para(QStringLiteral("x"))}));
    controller->editorForExport();
    const auto blocks = controller->editController()->blockManager().blocks;
    for (const bool dark : {false, true}) {
        useTheme(dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        bool release = false;
        auto *running = new ExportPdfController(blocks, QStringLiteral("x.pdf"), QStringLiteral("x"));
        // The loop gives control back to the event loop every 10 ms, which lets the dialog be
        // checked and painted while the export is held open. release is captured by reference and
        // so has to outlive the coroutine.
        running->setExporter([&release](auto, QString, QString, QWidget *) -> QCoro::Task<bool> {
            while (!release)
                co_await QCoro::sleepFor(std::chrono::milliseconds(10));
            co_return true;
        });
        {
            ExportPdfDialog dialog(running);
            EXPECT_TRUE(dialog.progressBar()->isVisibleTo(&dialog));
            EXPECT_FALSE(dialog.frame()->closeButton()->isVisibleTo(&dialog));
            savePicture(dialog, QStringLiteral("pdf-dialog-running") + suffix);
            // Lets the exporter leave its loop. The done state arrives through the event loop, so
            // it is waited for and not checked at once.
            release = true;
            ASSERT_TRUE(waitUntil([&] { return running->isCompleted; }));
            EXPECT_FALSE(dialog.progressBar()->isVisibleTo(&dialog));
            EXPECT_TRUE(dialog.frame()->closeButton()->isVisibleTo(&dialog));
            EXPECT_EQ(dialog.statusLabel()->text(), ExportPdfController::kDoneText);
            savePicture(dialog, QStringLiteral("pdf-dialog-done") + suffix);
        }
        auto *failing = new ExportPdfController(blocks, QStringLiteral("x.pdf"), QStringLiteral("x"));
        failing->setExporter([](auto, QString, QString, QWidget *) -> QCoro::Task<bool> {
            throw std::runtime_error("无法写入文件");
            co_return false;
        });
        ExportPdfDialog dialog(failing);
        ASSERT_TRUE(waitUntil([&] { return failing->hasError; }));
        // Failure differs from success here: the bar stays visible, while the close button comes
        // back in both.
        EXPECT_TRUE(dialog.progressBar()->isVisibleTo(&dialog));
        // Stopped: a full bar, no longer spinning.
        EXPECT_EQ(dialog.progressBar()->maximum(), 1);
        // QProgressBar shows a busy indicator while its minimum and maximum are both 0. A maximum
        // of 1 with a value of 1 is what makes it a still, full bar.
        EXPECT_EQ(dialog.progressBar()->value(), 1);
        EXPECT_TRUE(dialog.frame()->closeButton()->isVisibleTo(&dialog));
        savePicture(dialog, QStringLiteral("pdf-dialog-failed") + suffix);
    }
    // The loop ends in dark, so the light theme is put back.
    useTheme(false);
}

TEST_F(NoteExportTest, MarkdownParsesBackAndAnUntitledNoteGetsATimeName)
{
    // One table cell as JSON, with its text left open. Filling it with an empty string gives the
    // blank cell whose column is checked further down.
    const QString cell = QStringLiteral(R"({"type":"text","level":0,"text":"%1"})");
    // The six cells are filled in by one arg call, which replaces all the markers in a single
    // pass. Chained calls would also replace a marker that came in with a cell's text.
    const QString table = QStringLiteral(R"({"type":"table","level":0,"rows":[[%1,%2,%3],[%4,%5,%6]]})")
                              .arg(cell.arg("a"), cell.arg("b"), cell.arg("c"), cell.arg("a1"), cell.arg(""),
                                   cell.arg("c1"));
    // The title is empty, so the suggested name has to come from the clock: eight digits, an
    // underscore, six digits and ".md".
    open(QString(),
         doc({para(QStringLiteral("标题"), 1), para(QStringLiteral("正文")), check(QStringLiteral("待办"), 0), table}));
    const QString path = out(QStringLiteral("n.md"));
    dialogs->answers.push_back({path});
    wait(controller->exportAsMarkdown(nullptr));
    ASSERT_FALSE(dialogs->asks.empty());
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{8}_\\d{6}\\.md$")).match(dialogs->asks.back().suggestedName).hasMatch())
        << dialogs->asks.back().suggestedName.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray markdown = file.readAll();
    // Heading and paragraph are checked after a real parse, so blank lines between blocks do not
    // matter. This call attaches no table extension, which is why the table is compared in the raw
    // Markdown instead.
    char *html = cmark_markdown_to_html(markdown.constData(), size_t(markdown.size()), CMARK_OPT_DEFAULT);
    const QString rendered = QString::fromUtf8(html);
    // cmark allocates the string and leaves it to the caller to free. rendered already holds its
    // own copy.
    free(html);
    EXPECT_TRUE(rendered.contains(QStringLiteral("<h1>标题</h1>"))) << rendered.toStdString();
    EXPECT_TRUE(rendered.contains(QStringLiteral("<p>正文</p>"))) << rendered.toStdString();
    // The table's rows each open with "|", its empty cell kept in its column.
    EXPECT_TRUE(markdown.contains("\n|a|b|c|\n|:---|:---|:---|\n|a1||c1|\n")) << markdown.toStdString();

    // Cancelled: nothing is written.
    const auto asked = dialogs->asks.size();
    // With the earlier file gone, a file at this path could come only from the second export. No
    // answer is left in the queue, so that export is cancelled.
    QFile::remove(path);
    wait(controller->exportAsMarkdown(nullptr));
    EXPECT_EQ(dialogs->asks.size(), asked + 1);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(NoteExportTest, MarkdownWritesItsImagesBesideTheFileAndNamesNoServer)
{
    // The sides differ, 5 by 4, so the size check at the end would also notice width and height
    // being swapped.
    QImage picture(5, 4, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    ZoltWebAssetsFileManager assets(spaceId);
    const auto asset = wait(assets.createFile(QStringLiteral("cat.png"), png));
    ASSERT_TRUE(asset);
    // The id stands in the block's JSON twice, as id and as file. A single arg call fills both,
    // since it replaces each occurrence of %1.
    const QString id = asset->uuid;
    // As the note's row holds it after a sync: the image named by its id.
    open(QStringLiteral("猫"),
         doc({para(QStringLiteral("看猫")),
              QStringLiteral(R"({"type":"image","level":0,"id":"%1","file":"%1","width":5,"height":4,)"
                             R"("showWidth":null,"showHeight":null,"alt":"一只猫"})")
                  .arg(id)}));
    const QString path = out(QStringLiteral("cat.md"));
    dialogs->answers.push_back({path});
    wait(controller->exportAsMarkdown(nullptr));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString markdown = QString::fromUtf8(file.readAll());
    // The link is relative and built from the asset's id plus the extension of its name: "cat.png"
    // is written as assets/<id>.png, with the alt text kept.
    EXPECT_TRUE(markdown.contains(QStringLiteral("![一只猫](assets/") + id + QStringLiteral(".png)")))
        << markdown.toStdString();
    // An absolute address would contain "://", so its absence shows that the exported text does
    // not point at a host.
    EXPECT_FALSE(markdown.contains(QStringLiteral("://"))) << markdown.toStdString();
    EXPECT_FALSE(markdown.contains(QStringLiteral("user_files"))) << markdown.toStdString();
    // Resolved against the folder that holds cat.md, just as a Markdown reader would do it. A
    // missing or unreadable file gives a null image of size 0 by 0 and fails here.
    EXPECT_EQ(QImage(out(QStringLiteral("assets/") + id + QStringLiteral(".png"))).size(), QSize(5, 4));
}

// Covers both sides of the height limit. 150 paragraphs fit and are exported uncut, while 900 go
// past it and must be reported as cut.
TEST_F(NoteExportTest, PngCapturesTheWholeNoteAtItsWidthAndSaysWhenCut)
{
    if (QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty())
        GTEST_SKIP() << "identify is not installed";
    QStringList blocks;
    for (int i = 0; i < 150; ++i)
        blocks << para(QStringLiteral("第 %1 段").arg(i));
    open(QStringLiteral("长"), doc(blocks));
    controller->editorForExport();
    const auto shown = controller->editController()->blockManager().blocks;

    // Declared before the preview because the callback writes into it by reference.
    QByteArray saved;
    RichTextExportImagePreview preview(shown, [&saved](QByteArray bytes) -> QCoro::Task<void> {
        saved = bytes;
        co_return;
    });
    preview.setPadding(16);
    EXPECT_FALSE(preview.rendered().cut);
    const QSize expected = preview.rendered().image.size();
    // Padding is added on both sides: 720 for the content plus twice 16 makes 752.
    EXPECT_EQ(expected.width(), 720 + 32);
    // Far taller than any dialog: the image holds every block.
    EXPECT_GT(expected.height(), 150 * 20);
    ASSERT_TRUE(preview.exportImage());
    // exportImage reports that the export began. The bytes arrive through the callback, possibly
    // later.
    ASSERT_TRUE(waitUntil([&] { return !saved.isEmpty(); }));
    QFile file(out(QStringLiteral("n.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(saved);
    file.close();
    // The size is read from the file by another program, so the encoded PNG is checked and not
    // just the image in memory.
    EXPECT_EQ(
        runTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h"), file.fileName()}),
        QStringLiteral("%1 %2").arg(expected.width()).arg(expected.height()));

    // Padding moves in steps of 4.
    preview.setPadding(7);
    // 7 lies between the steps 4 and 8 and goes to the nearer one.
    EXPECT_EQ(preview.padding(), 8.0);

    QStringList many;
    for (int i = 0; i < 900; ++i)
        many << para(QStringLiteral("很长的笔记 %1").arg(i));
    open(QStringLiteral("更长"), doc(many));
    controller->editorForExport();
    // This preview is not exported, so its save callback is left empty.
    RichTextExportImagePreview cut(controller->editController()->blockManager().blocks, {});
    EXPECT_TRUE(cut.rendered().cut);
    // A cut image is exactly as tall as the limit, and the label tells the user that the rest is
    // missing.
    EXPECT_EQ(cut.rendered().image.height(), NoteImageRender::kMaxHeight);
    EXPECT_TRUE(cut.cutLabel()->isVisibleTo(&cut));
}

// Exported while the editor is scrolled to the end, the image still holds every
// cell of the table, the code and the picture, and none of the code block's
// controls: the block copies are painted whole, not as the editor culls them.
TEST_F(NoteExportTest, APngHoldsTheWholeNoteWhereverTheEditorIsScrolled)
{
    const QColor red(0xD0, 0x30, 0x30);
    const QSize pictureSize(160, 90);
    const QString picture = storePicture(spaceId, pictureSize, red);
    ASSERT_FALSE(picture.isEmpty());
    // Each cell repeats a character of its own, so a cell lost from the PDF can be told by name.
    const QStringList cellTexts{QStringLiteral("甲甲甲"), QStringLiteral("乙乙乙"), QStringLiteral("丙丙丙"),
                                QStringLiteral("丁丁丁")};
    QStringList blocks{para(QStringLiteral("导出"), 1)};
    blocks << pictureCodeAndTable(imageJson(picture, pictureSize), cellTexts);
    for (int i = 0; i < 80; ++i)
        blocks << para(QStringLiteral("第 %1 段").arg(i));
    const auto note = makeNote(QStringLiteral("滚动"), doc(blocks));
    // Built by hand instead of through open, because the view has to be attached and shown before
    // onInit loads the content.
    controller = std::make_unique<ZoltRichContentController>(std::make_unique<ZoltNoteProvider>(note, spaceId));
    ZoltRichContentView view(*controller);
    view.resize(900, 600);
    view.show();
    controller->onInit();
    ASSERT_TRUE(waitUntil([&] { return controller->editController() != nullptr && view.surface() != nullptr; }));
    editor::EditSurface *surface = view.surface();
    // The wheel, notch by notch, until the editor shows its last paragraph.
    auto &shown = controller->editController()->blockManager();
    ASSERT_TRUE(waitUntil([&] {
        // Each attempt sends one wheel notch downwards, 120 units, to the middle of the surface.
        // The repaint is immediate, so visibleBlocks is up to date when the last block is looked
        // for.
        const QPointF at(surface->width() / 2.0, surface->height() / 2.0);
        QWheelEvent wheel(at, surface->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(surface, &wheel);
        surface->repaint();
        return !shown.visibleBlocks.empty() && shown.visibleBlocks.back() == shown.blocks.back();
    }));
    // Far enough that the editor itself paints none of the table.
    ASSERT_GT(controller->editController()->scrollOffset(), 3.0 * surface->height());

    QByteArray saved;
    RichTextExportImagePreview preview(shown.blocks, [&saved](QByteArray bytes) -> QCoro::Task<void> {
        saved = bytes;
        co_return;
    });
    // The picture is read after the preview opened.
    ASSERT_TRUE(waitUntil([&] { return !preview.isLoadingPictures(); }));
    preview.resize(800, 700);
    savePicture(preview, QStringLiteral("png-preview-scrolled"));
    ASSERT_TRUE(preview.exportImage());
    ASSERT_TRUE(waitUntil([&] { return !saved.isEmpty(); }));
    const QString path = notePictureFolder() + QStringLiteral("/png-export-scrolled.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(saved);
    file.close();
    const QImage png(path);
    ASSERT_FALSE(png.isNull());
    // Pixels of the PNG per unit of layout. The full width is the content plus padding on both
    // sides, so a PNG with twice that many pixels gives a scale of 2. The reader also starts at
    // the padding, where the blocks begin.
    const double scale = png.width() / (NoteImageRender::kContentWidth + 2 * preview.padding());
    BlockPictureReader(png, scale, QPointF(preview.padding(), preview.padding()))
        .expectWholeBlocks(preview.picture(), red);

    // The PDF is written from the blocks' elements: the same note holds the same cells.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        // The PDF part runs only where pdftotext is installed; the PNG checks above do not depend
        // on it.
        dialogs->answers.push_back({out(QStringLiteral("scrolled.pdf"))});
        ExportPdfController pdf(shown.blocks, QStringLiteral("滚动.pdf"), QStringLiteral("滚动"));
        wait(pdf.startExport());
        const QString text = runTool(QStringLiteral("pdftotext"),
                                     {out(QStringLiteral("scrolled.pdf")), QStringLiteral("-")});
        for (const QString &cell : cellTexts)
            EXPECT_TRUE(text.contains(cell)) << text.toStdString();
        // The prompt for choosing a language is a control of the code block, not content, so it
        // must not be printed.
        EXPECT_FALSE(text.contains(QStringLiteral("选择语言"))) << text.toStdString();
    }
}

// The preview closes as soon as 导出 is clicked, while the save question is
// still open: the save's callback must outlive it, twice in a row.
TEST_F(NoteExportTest, APngSavedFromTheEditorOutlivesItsPreview)
{
    open(QStringLiteral("周报"), doc({para(QStringLiteral("季度总结"), 1), para(QStringLiteral("收入增长 12%"))}));
    QWidget window;
    window.resize(1000, 800);
    window.show();
    for (const QString name : {QStringLiteral("a.png"), QStringLiteral("b.png")}) {
        wait(controller->exportAsPng(&window));
        ASSERT_TRUE(clickExportThenSaveAs(*dialogs, out(name))) << name.toStdString();
        // The toast has to name this round's path. A message left from the first round would
        // therefore not satisfy the second.
        ASSERT_TRUE(waitUntil([&] {
            return Toast::lastMessage() == ZoltRichContentController::kMarkdownDone + out(name);
        })) << Toast::lastMessage().toStdString();
        EXPECT_FALSE(QImage(out(name)).isNull()) << name.toStdString();
        // The detached save must have ended before the next round begins, or two saves would
        // overlap.
        EXPECT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    }

    // What the callback holds stays alive until its save has finished.
    std::weak_ptr<int> held;
    bool heldWhileAsked = false;
    // The callback captures a copy of probe and the test drops its own below. From then on held
    // shows whether the callback is still alive.
    auto probe = std::make_shared<int>(1);
    held = probe;
    RichTextExportImagePreview::show(controller->editController()->blockManager().blocks, nullptr, &window,
                                     [probe](QByteArray) -> QCoro::Task<void> {
                                         co_await FileDialogService::saveFile(nullptr, QStringLiteral("导出图片"), {},
                                                                              {});
                                         // Read after the question was answered, when the
                                         // coroutine resumes. The capture lives in the lambda
                                         // object and not in the coroutine frame, so the lambda
                                         // itself must have survived the preview.
                                         EXPECT_EQ(*probe, 1);
                                     });
    probe.reset();
    ASSERT_TRUE(clickExportThenSaveAs(*dialogs, out(QStringLiteral("c.png")), [&]() -> QCoro::Task<void> {
        // Waits until the preview has gone and only then looks at held, so a callback kept alive
        // merely by the preview would be seen as expired.
        co_await untilPreviewGone();
        heldWhileAsked = !held.expired();
    }));
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    EXPECT_EQ(openImagePreview(), nullptr);
    EXPECT_TRUE(heldWhileAsked);
    // The other half of the rule: once the save is finished the callback is released and not kept
    // for good.
    EXPECT_TRUE(held.expired());
}

TEST_F(NoteExportTest, ThePngPreviewPicksTheThemesFirstColour)
{
    open(QStringLiteral("预览"),
         doc({para(QStringLiteral("导出图片"), 1), para(QStringLiteral("背景与内边距可选。"))}));
    controller->editorForExport();
    const auto blocks = controller->editController()->blockManager().blocks;
    for (const bool dark : {false, true}) {
        useTheme(dark);
        RichTextExportImagePreview preview(blocks, {});
        // The value is read with alpha first: an opaque 121212 in dark and opaque white in light.
        // The preview takes its colour from the theme in force when it is built, so useTheme comes
        // first.
        EXPECT_EQ(preview.backgroundColor().rgba(), dark ? 0xFF121212u : 0xFFFFFFFFu);
        preview.resize(800, 600);
        savePicture(preview, dark ? QStringLiteral("png-preview-dark") : QStringLiteral("png-preview-light"));
    }
    useTheme(false);
    EXPECT_EQ(RichTextExportImagePreview::presetColors(false).size(), 15u);
    EXPECT_EQ(RichTextExportImagePreview::presetColors(true).size(), 15u);
}

} // namespace
} // namespace tavrio::test
