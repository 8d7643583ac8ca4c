/*
 * Runs the actions of a note card against a real store and real files: export to Markdown, PDF and
 * PNG, and the move of a note into a document. A test queues the path that the next save dialog
 * returns, awaits the export, then reads the written file back and compares the last toast. Export
 * work may go on after the awaited call returns, so the tests wait until the count of detached
 * work is zero before they start the next export. The move is driven through its dialogs by mouse
 * while its task is still running, and the result is read from the document service.
 */
#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/tests/view/desktop/note/png_export_steps.h"
#include "app/tests/view/desktop/note_workspace/note_workspace_fixture.h"
#include "app/tests/widgets/note/scripted_file_dialogs.h"
#include "app/view/desktop/note/export_dialogs.h"
#include "app/view/desktop/note/move_to_document_controller.h"
#include "app/view/desktop/note/move_to_document_dialog.h"
#include "app/view/desktop/note/note_card_controller.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/clock.h"
#include "cloud_client/shared/zolt_response.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmark-gfm.h>

namespace tavrio::test {
namespace {

using base::test::wait;

// Adds three things to the workspace fixture: a temporary folder for the exported files, a
// scripted backend for the file dialogs, and a plain visible widget that serves as the parent of
// dialogs and toasts.
class NoteActionsTest : public NoteWorkspaceTest
{
protected:
    void SetUp() override
    {
        NoteWorkspaceTest::SetUp();
        // The test and the dialog service share this one object, so a path pushed into answers
        // during a test is seen by the next dialog, and each dialog's request can be read from
        // asks.
        dialogs = std::make_shared<ScriptedFileDialogs>();
        FileDialogService::setBackendForTesting(dialogs);
        host = std::make_unique<QWidget>();
        host->resize(900, 700);
        host->show();
    }
    void TearDown() override
    {
        // A test may have installed a clock that lived on its own stack. That object is gone by
        // now, so the pointer is cleared before the rest of the teardown can ask for the time.
        base::Clock::setCurrentForTesting(nullptr);
        // The host goes with its child widgets while the scripted backend is still installed; the
        // base fixture is torn down last, in the reverse order of SetUp.
        host.reset();
        FileDialogService::resetForTesting();
        NoteWorkspaceTest::TearDown();
    }
    // Full path of a file in the temporary folder. The success toast ends in this same path, so
    // the tests build both from here.
    QString out(const QString &name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    std::shared_ptr<ScriptedFileDialogs> dialogs;
    std::unique_ptr<QWidget> host;
};

TEST_F(NoteActionsTest, ExportNamesUnderAFixedClock)
{
    // The clock counts microseconds, hence the milliseconds times 1000. The moment is built from
    // local time and read back with nowLocal, so the stamp is 20250307_091500 in whatever time
    // zone the test runs.
    const base::FixedClock clock(QDateTime(QDate(2025, 3, 7), QTime(9, 15)).toMSecsSinceEpoch() * 1000);
    const QDateTime now = clock.nowLocal();
    struct Case
    {
        std::optional<QString> title;
        QString pdf;
        QString md;
        QString png;
    };
    // PDF and Markdown take the title alone and fall back to the time stamp; a PNG name carries
    // the stamp in both cases. In "../a/b" the leading dots go and each slash turns into an
    // underscore, which gives "_a_b"; a line break becomes an underscore too.
    const Case cases[] = {
        {std::nullopt, QStringLiteral("20250307_091500.pdf"), QStringLiteral("20250307_091500.md"),
         QStringLiteral("未命名笔记-20250307_091500.png")},
        {QStringLiteral("周报"), QStringLiteral("周报.pdf"), QStringLiteral("周报.md"), QStringLiteral("周报-20250307_091500.png")},
        // A title never names a folder or a hidden file.
        {QStringLiteral("../a/b"), QStringLiteral("_a_b.pdf"), QStringLiteral("_a_b.md"), QStringLiteral("_a_b-20250307_091500.png")},
        {QStringLiteral("行\n尾"), QStringLiteral("行_尾.pdf"), QStringLiteral("行_尾.md"), QStringLiteral("行_尾-20250307_091500.png")},
    };
    for (const Case &c : cases) {
        cloud_client::ZoltNote n;
        n.title = c.title;
        NoteCardController card(n);
        EXPECT_EQ(card.pdfFileName(now), c.pdf);
        EXPECT_EQ(card.markdownFileName(now), c.md);
        EXPECT_EQ(card.pngFileName(now), c.png);
    }
}

TEST_F(NoteActionsTest, PdfAndMarkdownExportsReadBackWithTheirTools)
{
    // The first paragraph is a level 1 heading and the second is plain text, so the Markdown must
    // render to one h1 and one p.
    const auto stored = makeNote(QStringLiteral("季度总结"), doc({para(QStringLiteral("季度总结"), 1), para(QStringLiteral("收入增长 12%"))}));
    NoteCardController card(stored);
    card.setView(host.get());

    // The answer has to be queued before the export starts, because the export asks for the path
    // while it is being awaited. With nothing queued the dialog counts as cancelled.
    dialogs->answers.push_back({out(QStringLiteral("n.md"))});
    wait(card.exportAsMarkdown(host.get()));
    QFile md(out(QStringLiteral("n.md")));
    ASSERT_TRUE(md.open(QIODevice::ReadOnly));
    const QByteArray markdown = md.readAll();
    // Rendering with a real Markdown parser checks the meaning of the file and not its exact
    // characters. The returned buffer is allocated by cmark and belongs to the caller, so it is
    // freed once the text is copied into a QString.
    char *html = cmark_markdown_to_html(markdown.constData(), size_t(markdown.size()), CMARK_OPT_DEFAULT);
    const QString rendered = QString::fromUtf8(html);
    free(html);
    EXPECT_TRUE(rendered.contains(QStringLiteral("<h1>季度总结</h1>"))) << rendered.toStdString();
    EXPECT_TRUE(rendered.contains(QStringLiteral("<p>收入增长 12%</p>"))) << rendered.toStdString();
    EXPECT_EQ(Toast::lastMessage(), NoteMixin::kExported + out(QStringLiteral("n.md")));
    EXPECT_EQ(dialogs->asks.back().suggestedName, QStringLiteral("季度总结.md"));

    // The Markdown export has to be finished completely before the PDF export starts; the text
    // after the check tells which of the two was still running.
    EXPECT_TRUE(waitUntil([] { return content::runningDetached() == 0; }, 5000)) << "after markdown";
    // The skip leaves the test at this point, after the Markdown half has been checked. Without
    // the tool the PDF half does not run at all.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    dialogs->answers.push_back({out(QStringLiteral("n.pdf"))});
    wait(card.exportAsPdf(host.get()));
    ExportPdfDialog *dialog = nullptr;
    // The end of the awaited call is not taken as the end of the export. The progress dialog is
    // looked up among the application's widgets, and its isCompleted flag says when the file can
    // be read.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *d = qobject_cast<ExportPdfDialog *>(w))
                dialog = d;
        return dialog && dialog->controller().isCompleted;
    }));
    QProcess pdftotext;
    // A dash as the output name makes pdftotext write to its standard output, so no second file is
    // needed.
    pdftotext.start(QStringLiteral("pdftotext"), {out(QStringLiteral("n.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(20000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("收入增长 12%"))) << text.toStdString();
    // The dialog sits somewhere inside its host, so the walk goes up the parents from the dialog
    // and dismisses the host it meets. The completed dialog would otherwise stay open.
    for (QWidget *w = dialog; w; w = w->parentWidget())
        if (auto *dialogHost = qobject_cast<DesktopDialogHost *>(w))
            dialogHost->dismiss();
    EXPECT_TRUE(waitUntil([] { return content::runningDetached() == 0; }, 5000)) << "after pdf";
}

// From the card's menu: the preview is gone before the save question is
// answered, and the app goes on saving and telling so.
TEST_F(NoteActionsTest, ATextPngSavedFromTheCardTwiceInARow)
{
    const auto stored = makeNote(QStringLiteral("季度总结"), doc({para(QStringLiteral("季度总结"), 1), para(QStringLiteral("收入增长 12%"))}));
    NoteCardController card(stored);
    card.setView(host.get());
    // The second round uses the same card, so it also shows that the first export left nothing
    // behind that blocks another one.
    for (const QString name : {QStringLiteral("a.png"), QStringLiteral("b.png")}) {
        wait(card.exportAsPng(host.get()));
        ASSERT_TRUE(clickExportThenSaveAs(*dialogs, out(name))) << name.toStdString();
        // The awaited toast holds this round's file name, so the message left from a.png cannot
        // satisfy the wait for b.png.
        ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == NoteMixin::kExported + out(name); }))
            << Toast::lastMessage().toStdString();
        // QImage is null both when the file is missing and when it cannot be decoded, so this one
        // check covers both.
        EXPECT_FALSE(QImage(out(name)).isNull()) << name.toStdString();
        EXPECT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    }
    EXPECT_EQ(openImagePreview(), nullptr);
}

TEST_F(NoteActionsTest, AMindMapPngIsOnlyReportedOnceAFileWasWritten)
{
    // The clock is installed by address and must outlive each use. It is a local of this test, and
    // TearDown clears the pointer afterwards.
    base::FixedClock clock(QDateTime(QDate(2025, 3, 7), QTime(9, 15)).toMSecsSinceEpoch() * 1000);
    base::Clock::setCurrentForTesting(&clock);
    cloud_client::ZoltNote n;
    n.title = QStringLiteral("../导图");
    n.noteType = NoteTypes::kMindMap;
    const auto stored = *wait(NoteServiceImpl::getInstance(spaceId).createNote(n));
    NoteCardController card(stored);
    // A known message is put up first. If the cancelled export reported anything, the last message
    // would no longer be this one.
    Toast::show(host.get(), QStringLiteral("之前"));
    // Cancelled save: nothing written, no success.
    wait(card.exportAsPng(host.get()));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("之前"));
    // The request is read with back() below, which is undefined on an empty list, so the test
    // stops here if no dialog was asked for.
    ASSERT_FALSE(dialogs->asks.empty());
    // The title cannot climb out of the chosen folder.
    EXPECT_EQ(dialogs->asks.back().suggestedName, QStringLiteral("_导图-20250307_091500.png"));

    // The same card is exported again, this time with a path to save to, so the only difference
    // from the cancelled round is the answer.
    dialogs->answers.push_back({out(QStringLiteral("m.png"))});
    wait(card.exportAsPng(host.get()));
    EXPECT_EQ(Toast::lastMessage(), NoteMixin::kExported + out(QStringLiteral("m.png")));
    QImage image(out(QStringLiteral("m.png")));
    EXPECT_FALSE(image.isNull());
}

// From the card's menu a mind map is exported without its editor: its image
// nodes are still drawn from the space's assets.
TEST_F(NoteActionsTest, AMindMapPngFromTheCardShowsItsPictures)
{
    // The node names its picture by asset id only. The file therefore has to lie under
    // assets/asset-1 in the root folder of the same space as the note.
    const QString root = wait(ZoltWebAssetsFileManager(spaceId).getRootDir());
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/assets/asset-1")));
    // One flat colour over 160 × 80 = 12800 pixels, so the picture can be recognised in the export
    // by counting pixels of that colour.
    QImage picture(160, 80, QImage::Format_ARGB32);
    picture.fill(QColor(0xE1, 0x1D, 0x48));
    ASSERT_TRUE(picture.save(root + QStringLiteral("/assets/asset-1/pic.png")));
    cloud_client::ZoltNote n;
    n.title = QStringLiteral("图片导图");
    n.noteType = NoteTypes::kMindMap;
    n.noteContent = QStringLiteral(R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"根","image":"asset-1",)"
                                   R"("imageWidth":160,"imageHeight":80,"imageShowWidth":160,"imageShowHeight":80}]})");
    const auto stored = *wait(NoteServiceImpl::getInstance(spaceId).createNote(n));
    NoteCardController card(stored);
    dialogs->answers.push_back({out(QStringLiteral("pic.png"))});
    wait(card.exportAsPng(host.get()));
    ASSERT_EQ(Toast::lastMessage(), NoteMixin::kExported + out(QStringLiteral("pic.png")));
    const QImage image(out(QStringLiteral("pic.png")));
    ASSERT_FALSE(image.isNull());
    // Only exact matches count, so pixels blended at the edges by scaling are left out. Drawn at
    // full size the picture would give up to 12800 matches; the limit of 4000 leaves room for a
    // smaller drawing but not for a missing one.
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += image.pixelColor(x, y) == QColor(0xE1, 0x1D, 0x48);
    // Most of the picture, scaled into the node's box.
    EXPECT_GT(red, 4000);
    image.save(notePictureFolder() + QStringLiteral("/mind-card-export-picture.png"));
}

TEST_F(NoteActionsTest, MoveToDocumentAppendsAfterTheLargestIndexThenAsksAboutTheNote)
{
    // The next index is one more than the largest present. Entries without an index add nothing,
    // and with no index at all the count starts at 1.
    EXPECT_EQ(NoteMixin::nextOrderIndex({}), 1);
    EXPECT_EQ(NoteMixin::nextOrderIndex({0, 4, std::nullopt}), 5);
    EXPECT_EQ(NoteMixin::nextOrderIndex({std::nullopt}), 1);

    auto &docs = DocServiceImpl::getInstance(spaceId);
    // The ids used below are read from these local objects, not from what the create calls return.
    cloud_client::DuvuZirRepository repo;
    repo.title = QStringLiteral("项目文档");
    repo.description = QStringLiteral("团队资料");
    wait(docs.createDocRepository(repo));
    cloud_client::DuvuZirGroup group;
    group.title = QStringLiteral("会议");
    group.docRepoId = repo.uuid.toString();
    wait(docs.createDocGroup(group));
    // Existing nodes with the indexes 0, 4 and none, so the first moved note must get 4 + 1 = 5.
    for (const std::optional<qint64> index : {std::optional<qint64>(0), std::optional<qint64>(4), std::optional<qint64>()}) {
        cloud_client::DuvuZirNode node;
        node.title = QStringLiteral("已有");
        node.docRepoId = repo.uuid.toString();
        node.docGroupId = group.uuid.toString();
        node.orderIndex = index;
        wait(docs.createDocNode(node));
    }

    struct Case
    {
        bool remove;
        qint64 expectedIndex;
    };
    // The order matters, as both cases write into the same group: the first note lands at 5, and
    // the second then finds 5 as the largest and gets 6.
    const Case cases[] = {{false, 5}, {true, 6}};
    for (const Case &c : cases) {
        const auto note = makeNote(c.remove ? QStringLiteral("删掉的") : QStringLiteral("保留的"), doc({para(QStringLiteral("内容"))}));
        NoteCardController card(note);
        // The move is started but not awaited yet. It needs the clicks below to go on, so it is
        // kept in running and awaited once the last question has been answered.
        auto running = card.moveNoteToDocument(host.get());
        MoveToDocumentDialog *dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // Only a visible dialog is accepted, so one left over and hidden from the first round
            // is not taken for the current one.
            for (QWidget *w : QApplication::allWidgets())
                if (auto *d = qobject_cast<MoveToDocumentDialog *>(w); d && d->isVisible())
                    dialog = d;
            return dialog && !dialog->controller()->isLoadingList && dialog->rows().size() == 1;
        }));
        // A repository has to be opened and a group picked before the move can be confirmed.
        EXPECT_FALSE(dialog->confirmButton()->isEnabled());
        if (!c.remove) {
            useTheme(false);
            savePicture(*dialog->window(), QStringLiteral("move-dialog-repositories-light"));
        }
        // The click on the one repository leads to the second step, where the same rows list its
        // groups.
        QTest::mouseClick(dialog->rows().first(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return dialog->controller()->currentStep == 2 && !dialog->controller()->isLoadingList
                                           && dialog->rows().size() == 1; }));
        QTest::mouseClick(dialog->rows().first(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return dialog->confirmButton()->isEnabled(); }));
        if (!c.remove) {
            for (const bool dark : {false, true}) {
                useTheme(dark);
                QCoreApplication::processEvents();
                savePicture(*dialog->window(),
                            dark ? QStringLiteral("move-dialog-groups-dark") : QStringLiteral("move-dialog-groups-light"));
            }
            useTheme(false);
        }
        dialog->confirmButton()->click();
        // The question about the note comes after the target is confirmed, and its cancel button
        // means keep: whichever button is pressed, the node is in the document.
        DesktopConfirmDialog *question = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (question = visibleQuestion()) != nullptr; }));
        EXPECT_TRUE(showsText(question, NoteMixin::kDeleteMessage));
        EXPECT_EQ(question->confirmButton()->text(), NoteMixin::kDelete);
        EXPECT_EQ(question->cancelButton()->text(), NoteMixin::kKeep);
        (c.remove ? question->confirmButton() : question->cancelButton())->click();
        wait(std::move(running));

        const auto nodes = wait(docs.queryDocNodeList(group.uuid.toString()));
        // The two cases use different titles, so the node moved in the first round is not found in
        // place of the second.
        auto moved = std::find_if(nodes.begin(), nodes.end(), [&](const auto &n) { return n.title == note.title; });
        ASSERT_NE(moved, nodes.end());
        EXPECT_EQ(moved->orderIndex, c.expectedIndex);
        // A missing puuid and an empty one both pass; only a filled one fails.
        EXPECT_FALSE(moved->puuid.has_value() && !moved->puuid->isEmpty());
        const auto content = wait(docs.queryNodeContent(moved->uuid.toString()));
        ASSERT_TRUE(content);
        // The stored content is carried over unchanged, not converted.
        EXPECT_EQ(content->docNodeContent, note.noteContent);
        EXPECT_EQ(stored(note.uuid.toString()).has_value(), !c.remove);
        EXPECT_EQ(Toast::lastMessage(), c.remove ? NoteMixin::kDeleted : NoteMixin::kMoved);
    }
}

// The entries may come under "data" or under "list". An answer that is an empty array gives an
// empty list and no failure.
TEST_F(NoteActionsTest, TheMoveDialogListsAreReadFromEitherAnswerShape)
{
    cloud_client::ZoltResponse data;
    data.data = base::Json{{"data", base::Json::array({base::Json{{"uuid", "a"}}})}};
    EXPECT_EQ(MoveToDocumentController::listOf(data).size(), 1u);
    cloud_client::ZoltResponse list;
    list.data = base::Json{{"list", base::Json::array({base::Json{{"uuid", "a"}}, base::Json{{"uuid", "b"}}})}};
    EXPECT_EQ(MoveToDocumentController::listOf(list).size(), 2u);
    cloud_client::ZoltResponse none;
    none.data = base::Json::array();
    EXPECT_TRUE(MoveToDocumentController::listOf(none).empty());
}

} // namespace
} // namespace tavrio::test
