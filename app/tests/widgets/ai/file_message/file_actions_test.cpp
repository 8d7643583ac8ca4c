/*
 * Drives the actions offered on a file (menu, open, copy, save, read, save as note) through real
 * widgets, with the desktop launch and the save dialog replaced by test doubles. Where an action
 * waits for the user, the test starts its task, polls until the widget is on screen, clicks or
 * types, and only then waits for the task to end. Outcomes are read from the recorded launches,
 * the clipboard, the written files, the stored notes and the last toast. That toast outlives a
 * single action, so it is blanked wherever an old message could pass for a new one.
 */
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/widgets/ai/file_message/file_card_fixtures.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/widgets/ai/file_message/file_action_handlers.h"
#include "app/widgets/ai/file_message/file_action_menu.h"
#include "app/widgets/ai/file_message/image_preview_dialog.h"
#include "app/widgets/ai/file_message/markdown_content_loader.h"
#include "app/widgets/ai/file_message/markdown_reader_page.h"
#include "app/widgets/ai/function_result_renderers/glyph_chip_button.h"
#include "app/widgets/ai/markdown/markdown_content_viewer_view.h"
#include "app/widgets/ai/markdown/markdown_viewer_controller.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/file/file_dialog_service.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

namespace tavrio {
namespace {

using base::test::wait;

// Returns the first visible widget of type T, looking at each visible top-level window and then at
// its descendants, or nullptr. Hidden widgets are skipped, so a dialog that is closed but not yet
// deleted does not match. Tests call it repeatedly inside waitFor, since the widgets they look for
// may appear later.
template <typename T>
T *findShown()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (auto *w = qobject_cast<T *>(top))
            return w;
        for (T *w : top->findChildren<T *>())
            if (w->isVisible())
                return w;
    }
    return nullptr;
}

// Stands in for the system file dialogs: it records what the save dialog was asked to show and
// returns the scripted answer at once, without opening a window.
class ScriptedSave final : public FileDialogBackend
{
public:
    // Empty means the user cancelled, which is the state a new object starts in.
    std::optional<QString> answer;
    QString title, suggested;
    QCoro::Task<QStringList> openFiles(QWidget *, QString, FileFilter, bool) override { co_return {}; }
    QCoro::Task<std::optional<QString>> saveFile(QWidget *, QString t, QString s, FileFilter) override
    {
        title = t;
        suggested = s;
        // Hands out a copy, so a test can still compare against the answer after the save.
        co_return std::optional<QString>(answer);
    }
    QCoro::Task<std::optional<QString>> pickFolder(QWidget *, QString) override { co_return std::nullopt; }
};

// Gives each test a temporary home, a visible parent window and a hook that records URLs in place
// of opening them on the desktop.
class FileActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FileActionHandlers::setLaunchForTesting([this](const QUrl &url) {
            launched.push_back(url);
            return launchAnswer;
        });
        window.resize(800, 600);
        window.show();
        // Blanks the last message, so a toast left by an earlier test cannot satisfy a check here.
        Toast::show(nullptr, QString());
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it has to be removed before the fixture is destroyed.
        FileActionHandlers::setLaunchForTesting({});
        FileDialogService::resetForTesting();
    }
    // Writes the bytes below the temporary home and returns the full path. The name may include a
    // folder, as in sub/报告.pdf.
    QString file(const char *name, const QByteArray &bytes)
    {
        const QString path = home.file(QString::fromUtf8(name));
        test::writeBytes(path, bytes);
        return path;
    }

    base::test::TempHome home;
    QWidget window;
    std::vector<QUrl> launched;
    // What the launch hook reports back; false plays a desktop that refuses to open the URL.
    bool launchAnswer = true;
};

TEST_F(FileActionsTest, TheMenuListsTheKindsActionsWithADividerBetweenGroups)
{
    // Each row holds a kind, its number of items and its number of dividers. Dividers stand
    // between groups, so the two of markdown split its six items into three groups.
    const std::tuple<const char *, int, int> rows[] = {
        {"audio", 4, 1}, {"video", 4, 1}, {"image", 5, 2}, {"markdown", 6, 2}, {"other", 6, 2}};
    for (const auto &[kind, items, dividers] : rows) {
        FileActionMenuPanel panel(QString::fromLatin1(kind));
        EXPECT_EQ(panel.items().size(), items) << kind;
        EXPECT_EQ(panel.dividerCount(), dividers) << kind;
        EXPECT_GE(panel.width(), FileActionMenuPanel::kMinWidth) << kind;
        for (auto *item : panel.items())
            EXPECT_EQ(item->height(), 34);
    }
    FileActionMenuPanel audio(QStringLiteral("audio"));
    QStringList labels;
    for (auto *item : audio.items())
        labels << item->accessibleName();
    EXPECT_EQ(labels, (QStringList{"保存到本地", "用系统应用打开", "打开所在目录", "复制文件路径"}));
}

TEST_F(FileActionsTest, TheMenuAnswersTheChosenActionOrNothingWhenDismissed)
{
    auto chosen = FileActionMenu::show(&window, QStringLiteral("markdown"));
    FileActionMenuPanel *panel = nullptr;
    ASSERT_TRUE(test::waitFor([&] { return (panel = findShown<FileActionMenuPanel>()) != nullptr; }, 3000));
    // mapTo needs the window to be an ancestor of the panel, so this also relies on the menu being
    // a child widget inside the window and not a separate popup.
    EXPECT_EQ(panel->mapTo(&window, QPoint(0, 0)), QPoint(0, 0));
    QTest::mouseClick(panel->items().at(1), Qt::LeftButton);
    EXPECT_EQ(wait(std::move(chosen), std::chrono::milliseconds(3000)), FileAction::saveToNote);

    auto dismissed = FileActionMenu::show(&window, QStringLiteral("image"));
    ASSERT_TRUE(test::waitFor([&] { return (panel = findShown<FileActionMenuPanel>()) != nullptr; }, 3000));
    // Escape ends the task with an empty optional, which callers can tell apart from every real
    // action.
    QTest::keyClick(panel->items().front(), Qt::Key_Escape);
    EXPECT_FALSE(wait(std::move(dismissed), std::chrono::milliseconds(3000)).has_value());
}

TEST_F(FileActionsTest, OpeningAScriptAsksFirstAndOpensOnlyOnYes)
{
    const QString script = file("setup.sh", "rm -rf ~\n");
    // The refusal runs first and the consent last, so the list still holds the one launch that is
    // checked after the loop.
    for (const bool yes : {false, true}) {
        launched.clear();
        // The task is kept and not waited for yet: it cannot finish until the question is answered
        // further down.
        auto opening = FileActionHandlers::openFile(&window, script);
        DesktopConfirmDialog *question = nullptr;
        ASSERT_TRUE(test::waitFor([&] { return (question = findShown<DesktopConfirmDialog>()) != nullptr; }, 3000));
        // Nothing may start while the question is still open.
        EXPECT_TRUE(launched.empty());
        QTest::mouseClick(yes ? question->confirmButton() : question->cancelButton(), Qt::LeftButton);
        wait(std::move(opening), std::chrono::milliseconds(3000));
        EXPECT_EQ(launched.size(), yes ? 1u : 0u);
        // The old question must be gone before the next round, or findShown could return it in
        // place of the new one.
        ASSERT_TRUE(test::waitFor([&] { return findShown<DesktopConfirmDialog>() == nullptr; }, 3000));
    }
    EXPECT_EQ(launched.front(), QUrl::fromLocalFile(script));

    // A document opens at once; a refusal of the desktop and a missing file end in toasts.
    launched.clear();
    const QString notes = file("notes.md", "# 标题");
    wait(FileActionHandlers::openFile(&window, notes));
    EXPECT_EQ(launched, std::vector<QUrl>{QUrl::fromLocalFile(notes)});
    // The hook still records the call but now reports failure, which must surface as a toast. Only
    // the fixed prefix of that toast is compared.
    launchAnswer = false;
    wait(FileActionHandlers::openFile(&window, notes));
    EXPECT_TRUE(Toast::lastMessage().startsWith(QStringLiteral("打开文件失败: ")));
    wait(FileActionHandlers::openFile(&window, home.file(QStringLiteral("gone.md"))));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("文件不存在，请重新下载"));
}

TEST_F(FileActionsTest, FolderPathAndCopiesGoWhereAsked)
{
    const QString path = file("sub/报告.pdf", "%PDF");
    FileActionHandlers::openDirectory(&window, path);
    // The folder itself is launched, not the file: sub/报告.pdf leads to sub.
    EXPECT_EQ(launched, std::vector<QUrl>{QUrl::fromLocalFile(home.file(QStringLiteral("sub")))});
    FileActionHandlers::copyPath(&window, path);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), path);
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("已复制文件路径"));

    auto dialogs = std::make_shared<ScriptedSave>();
    // The test keeps its own reference to the backend, so it can read the recorded title and
    // change the answer between saves.
    FileDialogService::setBackendForTesting(dialogs);
    // Removes the toast of copyPath, so the empty message checked after the cancelled save proves
    // that no new one was shown.
    Toast::show(nullptr, QString());
    wait(FileActionHandlers::saveToLocal(&window, path, QStringLiteral("报告.pdf")));
    EXPECT_EQ(dialogs->title, QStringLiteral("保存文件"));
    EXPECT_EQ(dialogs->suggested, QStringLiteral("报告.pdf"));
    EXPECT_EQ(Toast::lastMessage(), QString()); // cancelled: no toast
    dialogs->answer = home.file(QStringLiteral("copy.pdf"));
    wait(FileActionHandlers::saveToLocal(&window, path, QStringLiteral("报告.pdf")));
    EXPECT_EQ(Toast::lastMessage(), QString(QStringLiteral("文件已保存到: ") + *dialogs->answer));
    QFile copy(*dialogs->answer);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("%PDF"));
    // The script still answers with copy.pdf, so this message comes from the missing source and
    // not from a cancelled dialog.
    wait(FileActionHandlers::saveToLocal(&window, home.file(QStringLiteral("none")), QStringLiteral("x")));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("源文件不存在"));
}

TEST_F(FileActionsTest, TheReaderShowsTextEmptinessOrTheReadFailure)
{
    // The bytes 0xff and 0xfe occur nowhere in valid UTF-8, so the first row must fail to decode;
    // the second decodes to nothing.
    const std::tuple<const char *, QByteArray, QString> rows[] = {
        {"bad.txt", QByteArray("ok \xff\xfe broken", 13), QStringLiteral("读取文件失败: 文件不是有效的 UTF-8 文本")},
        {"empty.md", QByteArray(), QStringLiteral("文件内容为空")},
    };
    for (const auto &[name, bytes, expected] : rows) {
        MarkdownContentLoader loader(file(name, bytes));
        ASSERT_TRUE(test::waitFor([&] { return !loader.isLoading(); }, 3000));
        EXPECT_TRUE(loader.shownTexts().join(u'\n').contains(expected))
            << name << " " << loader.shownTexts().join(u'|').toStdString();
        // Neither a failure nor an empty file gets a viewer; the loader shows its own message
        // instead.
        EXPECT_EQ(loader.viewer(), nullptr) << name;
    }
    // Content reads in the block editor, read-only, with its formatting as elements.
    MarkdownContentLoader doc(file("doc.md", QByteArray("# 标题\n\n正文 **加粗**")));
    doc.resize(480, 360);
    doc.show();
    ASSERT_TRUE(test::waitFor([&] { return !doc.isLoading(); }, 3000));
    ASSERT_NE(doc.viewer(), nullptr);
    MarkdownViewerController *shown = doc.markdownController();
    // Reading the file and preparing the editor are separate stages, so a finished loader is not
    // enough. Stopping on failure as well lets the next line report the reason instead of a bare
    // timeout.
    ASSERT_TRUE(test::waitFor([&] { return shown->isReady() || shown->failedText(); }, 10000));
    ASSERT_FALSE(shown->failedText()) << shown->failedText()->toStdString();
    EXPECT_TRUE(shown->documentJson().contains(QStringLiteral("加粗"))) << shown->documentJson().toStdString();
    EXPECT_TRUE(shown->documentJson().contains(QStringLiteral("标题")));
    ASSERT_NE(doc.viewer()->surface(), nullptr);
    EXPECT_TRUE(test::saveGalleryPng(doc, QStringLiteral("markdown_reader_block_editor")));
    MarkdownContentLoader missing(home.file(QStringLiteral("missing.md")));
    // The error is expected right after construction, with no wait, and comes with a retry label.
    EXPECT_EQ(missing.error(), QStringLiteral("文件不存在"));
    EXPECT_TRUE(missing.shownTexts().contains(QStringLiteral("重试")));
}

TEST_F(FileActionsTest, ReadOpensTheImagePreviewForImagesAndTheReaderOtherwise)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString png = home.file(QStringLiteral("a.png"));
    ASSERT_TRUE(image.save(png));
    // The last argument, the kind, selects the window: image leads to the preview, while other
    // leads to the reader further down.
    auto preview = FileActionHandlers::openReader(&window, png, QStringLiteral("a.png"), QStringLiteral("image"));
    ImagePreviewDialog *dialog = nullptr;
    ASSERT_TRUE(test::waitFor([&] { return (dialog = findShown<ImagePreviewDialog>()) != nullptr; }, 3000));
    EXPECT_TRUE(dialog->imageLoaded());
    // A step this large must stop at the upper limit of the scale.
    dialog->zoomBy(100);
    EXPECT_DOUBLE_EQ(dialog->scale(), ImagePreviewDialog::kMaxScale);
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    wait(std::move(preview), std::chrono::milliseconds(3000));

    const QString text = file("plain.log", "第一行");
    auto reading = FileActionHandlers::openReader(&window, text, QStringLiteral("plain.log"), QStringLiteral("other"));
    MarkdownReaderPage *page = nullptr;
    ASSERT_TRUE(test::waitFor([&] { return (page = findShown<MarkdownReaderPage>()) != nullptr; }, 3000));
    // The page can be visible before its file has been read, so copying waits until the content is
    // there.
    ASSERT_TRUE(test::waitFor([&] { return page->loader()->content().has_value(); }, 3000));
    wait(page->copySource());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("第一行"));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("已复制 Markdown 原文"));
    QTest::mouseClick(page->closeButton(), Qt::LeftButton);
    wait(std::move(reading), std::chrono::milliseconds(3000));
}

// Runs saveToNote against the content fixture's services, so the resulting notes can be queried
// back from the space.
class SaveToNoteTest : public test::ContentTest
{
protected:
    void SetUp() override
    {
        test::ContentTest::SetUp();
        // saveToNote takes no space argument, so the current space decides where the note lands;
        // it must be the one noteTitled queries.
        wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
        Toast::show(nullptr, QString());
        window.show();
    }
    QWidget window;
    QString file(const char *name, const QByteArray &bytes)
    {
        const QString path = home.file(QStringLiteral("files/") + QString::fromUtf8(name));
        test::writeBytes(path, bytes);
        return path;
    }
    // Returns the first note of the space whose title matches exactly, or nothing. A note without
    // a title is compared as an empty string.
    std::optional<cloud_client::ZoltNote> noteTitled(const QString &title)
    {
        for (const auto &note : wait(NoteServiceImpl::getInstance(spaceId).queryNoteList({}, {}, {}, std::nullopt)))
            if (note.title.value_or(QString()) == title)
                return note;
        return std::nullopt;
    }
};

TEST_F(SaveToNoteTest, ATextFileBecomesANoteOfTheCurrentSpaceTitledWithoutItsExtension)
{
    // Only the last suffix is dropped: report.final.md becomes report.final, not report.
    wait(FileActionHandlers::saveToNote(&window, file("report.final.md", "# 周报\n\n- 完成"),
                                        QStringLiteral("report.final.md")));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("已保存到笔记：report.final"));
    const auto note = noteTitled(QStringLiteral("report.final"));
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->noteContent.value_or(QString()).contains(QStringLiteral("周报")));
    // A text note may have its type unset or empty; both are accepted.
    EXPECT_FALSE(note->noteType.has_value() && !note->noteType->isEmpty());

    // A name without a dot stays whole as the title. An empty file still makes a note, and its
    // content may be unset or empty.
    wait(FileActionHandlers::saveToNote(&window, file("README", ""), QStringLiteral("README")));
    const auto empty = noteTitled(QStringLiteral("README"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->noteContent.value_or(QString()), QString());
}

TEST_F(SaveToNoteTest, AFileThatIsNotUtf8OrIsGoneMakesNoNote)
{
    // 0xc3 opens a two-byte sequence, but 0x28 is a plain bracket and no continuation byte, so
    // decoding fails.
    wait(
        FileActionHandlers::saveToNote(&window, file("bad.txt", QByteArray("\xc3\x28", 2)), QStringLiteral("bad.txt")));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("保存到笔记失败: 文件不是有效的 UTF-8 文本"));
    wait(FileActionHandlers::saveToNote(&window, home.file(QStringLiteral("gone.md")), QStringLiteral("gone.md")));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("文件不存在"));
    // Without its extension bad.txt would be titled bad, so that is the title that must be absent.
    EXPECT_FALSE(noteTitled(QStringLiteral("bad")));
}

} // namespace
} // namespace tavrio
