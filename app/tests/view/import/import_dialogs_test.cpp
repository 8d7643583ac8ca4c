/*
 * Drives the import dialogs as a user would, from an entry in the menu bar to rows in the
 * database, with every ImportDialogsTest case run once in the light and once in the dark theme.
 * SetUp puts a scripted file picker behind FileDialogService and builds a window with a menu bar.
 * A test queues the picker's answers, opens a dialog through the menu, presses buttons by their
 * text and waits on the dialog's controller, then reads results back through the doc service or by
 * SQL. Screens that exist only during a run are caught by a slot on the controller's changed
 * signal, connected before the run starts. Along the way pictures of the dialogs are saved, and
 * two plain tests check the result lines on their own.
 */
#include "app/tests/view/import/import_test_support.h"
#include "app/view/desktop/shell_pages.h"

#include "app/service/doc/doc_service_impl.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/tavrio_proxy_style.h"
#include "app/view/desktop/doc/import/import_dialog_parts.h"
#include "app/view/desktop/doc/import/import_duvuzir_dialog.h"
#include "app/view/desktop/doc/import/import_log_view.h"
#include "app/view/desktop/doc/import/import_markdown_dialog.h"
#include "app/view/desktop/doc/import/lazy_row_list.h"
#include "app/view/desktop/note/import/import_markdown_dialog.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/file/file_dialog_service.h"
#include "app/widgets/status_bar/desktop_menu_bar.h"
#include "base/testing/wait.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdio>

namespace tavrio::test {

using base::test::wait;

namespace {

// Answers the pickers with what the test put in, in order.
class ScriptedFileDialogs final : public FileDialogBackend
{
public:
    // One entry is taken per picker call, from the front, so a test queues its answer before it
    // clicks the button. Once the queue is empty a call gets an empty list.
    QList<QStringList> files;
    // A queued nullopt and an empty queue give the dialog the same answer.
    QList<std::optional<QString>> folders;

    QCoro::Task<QStringList> openFiles(QWidget *, QString, FileFilter filter, bool) override
    {
        // Compares the whole list, so a dialog that offers any extension besides md fails here.
        // EXPECT is used because ASSERT's plain return is not allowed in a coroutine.
        EXPECT_EQ(filter.extensions, QStringList{"md"});
        co_return files.isEmpty() ? QStringList() : files.takeFirst();
    }
    QCoro::Task<std::optional<QString>> saveFile(QWidget *, QString, QString, FileFilter) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> pickFolder(QWidget *, QString) override
    {
        co_return folders.isEmpty() ? std::nullopt : folders.takeFirst();
    }
};

// The static is filled on the first call, so all pictures of one process land in one folder, whose
// path is printed once.
QString pngFolder()
{
    static const QString path = [] {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavrio-import-dialogs-XXXXXX"));
        // The QTemporaryDir is destroyed when the lambda returns; with auto-removal on, the folder
        // would be gone before the first picture is saved.
        dir.setAutoRemove(false);
        std::printf("[ pictures ] PNGs in %s\n", qPrintable(dir.path()));
        std::fflush(stdout);
        return dir.path();
    }();
    return path;
}

// Runs the event loop in slices of at most 10 ms until the condition holds or the time is up. The
// condition is evaluated again for the return value, even after it held, so it must give the same
// answer when repeated. That last call also counts a condition that came true in the final slice.
bool waitUntil(const std::function<bool()> &done, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace

// The bool parameter selects the theme: true is dark, false is light. It also ends up in the
// picture names, so the two runs don't overwrite each other.
class ImportDialogsTest : public ImportSpaceTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ImportSpaceTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself. window then stays null, which TearDown allows for.
        if (IsSkipped())
            return;
        // QApplication takes ownership of the style, so one instance is installed on the first
        // test and serves the ones that follow in this process.
        static bool styled = false;
        if (!styled) {
            QApplication::setStyle(new TavrioProxyStyle);
            styled = true;
        }
        // Order matters: the theme is switched and the tokens are reset before anything asks for
        // current(), because the application palette and the window colour below are both derived
        // from it.
        wait(ThemeServiceImpl::instance().setBrightness(GetParam() ? "dark" : "light"));
        DesktopLayoutTokens::resetForTesting();
        QApplication::setPalette(TavrioProxyStyle::paletteFor(DesktopLayoutTokens::current()));
        // The test keeps its own share of the backend, so it can queue answers after the service
        // has been given it.
        dialogs = std::make_shared<ScriptedFileDialogs>();
        FileDialogService::setBackendForTesting(dialogs);
        window = std::make_unique<QWidget>();
        window->resize(1000, 760);
        QPalette pal = window->palette();
        pal.setColor(QPalette::Window, DesktopLayoutTokens::current().neutralBackgroundColor());
        window->setPalette(pal);
        window->setAutoFillBackground(true);
        // The menu opens its dialogs through the openers the pages fill in.
        registerKitViewOpeners();
        // A child of window, so it is deleted with it and needs no cleanup of its own.
        menu = new DesktopMenuBar(window.get());
        window->show();
    }
    void TearDown() override
    {
        // Hosts are dismissed while their window still exists; window is null if SetUp returned
        // early.
        if (window)
            for (auto *host : window->findChildren<DesktopDialogHost *>())
                host->dismiss();
        window.reset();
        DesktopLayoutTokens::resetForTesting();
        ImportSpaceTest::TearDown();
    }

    // Taps 文件 → 导入 → `entry` and answers the dialog host it opened.
    DesktopDialogHost *openFromMenu(const QString &entry)
    {
        // Matches three levels of the menu by their visible text. If no entry matches, or it has
        // no onTap, nothing is opened and the wait below runs out its 20 seconds before the
        // failure names the entry.
        for (auto &top : menu->buildMenus())
            if (top.text == "文件")
                for (auto &file : top.children)
                    if (file.text == "导入")
                        for (auto &item : file.children)
                            if (item.text == entry && item.onTap)
                                item.onTap(menu);
        // Takes whichever visible host is found last, so an earlier dialog must be hidden before
        // the next one is opened. This is why tests that open a second dialog first wait for the
        // old host to disappear. A failure here is only recorded, as the function returns a value;
        // callers assert on the pointer.
        DesktopDialogHost *host = nullptr;
        waitUntil([&] {
            for (auto *h : window->findChildren<DesktopDialogHost *>())
                if (h->isVisible())
                    host = h;
            return host != nullptr;
        });
        EXPECT_TRUE(host) << entry.toStdString();
        return host;
    }
    // Finds a button by its text or its accessible name, which covers buttons that show only an
    // icon. With several matches the first in child order wins, so a repeated 移除 means the first
    // one found. Returns null when none is visible, which tests also use to prove that a button is
    // absent.
    static QAbstractButton *button(DesktopDialogHost *host, const QString &text)
    {
        for (auto *b : host->dialog()->findChildren<QAbstractButton *>())
            if (b->isVisibleTo(host) && (b->text() == text || b->accessibleName() == text))
                return b;
        return nullptr;
    }
    // A failed ASSERT leaves only this helper; the test carries on and meets the failure again at
    // its next wait or check. The enabled check matters because a disabled button would swallow
    // the click without a trace.
    void click(DesktopDialogHost *host, const QString &text)
    {
        QAbstractButton *b = button(host, text);
        ASSERT_TRUE(b) << text.toStdString();
        ASSERT_TRUE(b->isEnabled()) << text.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Every control of the screen has a name and takes keyboard focus.
    static void expectReachable(DesktopDialogHost *host, const QString &screen)
    {
        for (auto *b : host->dialog()->findChildren<QAbstractButton *>()) {
            if (!b->isVisibleTo(host))
                continue;
            // The visible text is deliberately not accepted as a name: accessibleName() returns
            // only what was set explicitly, so a button with text but neither an accessible name
            // nor a tooltip fails.
            const QString name = b->accessibleName().isEmpty() ? b->toolTip() : b->accessibleName();
            EXPECT_FALSE(name.isEmpty()) << screen.toStdString() << ": " << b->text().toStdString();
            // A bit test, so StrongFocus passes as well, while ClickFocus and NoFocus fail.
            EXPECT_TRUE(b->focusPolicy() & Qt::TabFocus) << screen.toStdString() << ": " << name.toStdString();
        }
    }
    // Checks the controls, then saves the dialog as a PNG. In the dark run "doc_md_5_importing"
    // becomes doc_md_5_importing_dark.png.
    void snap(DesktopDialogHost *host, const QString &name)
    {
        expectReachable(host, name);
        // Pending layout requests are delivered first, so widgets built a moment ago have their
        // final geometry in the picture. Both calls run queued events, so a controller may report
        // further changes while this function is still on the stack.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        const QString file = pngFolder() + "/" + name + (GetParam() ? "_dark" : "_light") + ".png";
        EXPECT_TRUE(host->dialog()->grab().save(file)) << file.toStdString();
    }
    // Joins the text of all visible labels in the dialog, not just one, with a line break between
    // them. Button texts are not included; those are looked up with button(). A label that holds a
    // line break itself adds more than one line.
    static QString subtitle(DesktopDialogHost *host)
    {
        QStringList texts;
        for (auto *label : host->dialog()->findChildren<QLabel *>())
            if (label->isVisibleTo(host))
                texts << label->text();
        return texts.join('\n');
    }

    std::shared_ptr<ScriptedFileDialogs> dialogs;
    std::unique_ptr<QWidget> window;
    DesktopMenuBar *menu = nullptr;
};

// Follows one folder through every step. Its 4 files become 5 nodes, because the sub folder gets a
// node of its own next to alpha, beta, gamma and inner.
TEST_P(ImportDialogsTest, MarkdownIntoDocumentsFromTheMenuToTheNodes)
{
    // One repository and one group exist before the dialog opens. The test never clicks either of
    // them, so it relies on the dialog selecting them by itself.
    auto &docs = DocServiceImpl::getInstance(spaceId);
    cloud_client::DuvuZirRepository repo;
    repo.title = "手册";
    repo.description = "产品说明";
    wait(docs.createDocRepository(repo));
    cloud_client::DuvuZirGroup group;
    group.title = "入门";
    group.docRepoId = repo.uuid.toString();
    wait(docs.createDocGroup(group));

    auto *host = openFromMenu("导入Markdown到文档");
    ASSERT_TRUE(host);
    auto *content = dynamic_cast<doc_import::ImportMarkdownDialogContent *>(host->dialog());
    ASSERT_TRUE(content);
    auto *c = content->controller();
    EXPECT_EQ(content->frame()->size(), QSize(700, 650));
    EXPECT_TRUE(subtitle(host).contains("暂无文件"));
    snap(host, "doc_md_1_select_files_empty");

    dialogs->folders << copyFixture("md_basic");
    click(host, "选择文件夹");
    ASSERT_TRUE(waitUntil([&] { return c->totalFileCount() == 4; }));
    EXPECT_TRUE(subtitle(host).contains("共 4 个文件"));
    EXPECT_TRUE(button(host, "清空"));
    snap(host, "doc_md_2_select_files_tree");

    click(host, "下一步");
    ASSERT_TRUE(waitUntil([&] { return c->repositoriesLoaded(); }));
    EXPECT_TRUE(button(host, "手册"));
    snap(host, "doc_md_3_select_repo");

    click(host, "下一步");
    // The group list is loaded after the step is shown, so the selection is waited for before the
    // line naming repository and group is checked.
    ASSERT_TRUE(waitUntil([&] { return c->selectedGroupId().has_value(); }));
    EXPECT_TRUE(subtitle(host).contains("将 4 个文件导入到 \"手册\" / \"入门\""));
    snap(host, "doc_md_4_select_group");

    // Set to true before snap is called, because snap runs the event loop and the changed signal
    // can enter this slot again; otherwise one run could take the picture several times or
    // recurse.
    bool importingShot = false;
    QObject::connect(c, &ui_kit::MvcController::changed, host, [&] {
        // The progress shows at most every 50 ms: the first file's screen is the one sure to show.
        if (!importingShot && c->currentStep() == doc_import::ImportMarkdownStep::importing
            && c->currentFileName().has_value() && c->processedCount() < c->totalFileCount()) {
            importingShot = true;
            EXPECT_FALSE(button(host, "取消"));
            // The frame may have no close button at all or a hidden one; both count as not
            // closable while the import runs.
            EXPECT_FALSE(content->frame()->closeButton() && content->frame()->closeButton()->isVisibleTo(host));
            snap(host, "doc_md_5_importing");
        }
    });
    click(host, "开始导入");
    ASSERT_TRUE(waitUntil([&] { return c->currentStep() == doc_import::ImportMarkdownStep::completed; }));
    EXPECT_TRUE(importingShot);
    snap(host, "doc_md_6_completed");

    // Reads the nodes back through the service rather than the controller, so the check covers
    // what was stored. The titles are sorted because their order is not under test.
    const auto nodes = wait(docs.queryDocNodeList(group.uuid.toString()));
    QStringList titles;
    for (const auto &node : nodes)
        titles << node.title.value_or(QString());
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"alpha", "beta", "gamma", "inner", "sub"}));
    const auto inner = std::find_if(nodes.begin(), nodes.end(), [](const auto &n) { return n.title == "inner"; });
    const auto content_ = wait(docs.queryNodeContent(inner->uuid.toString()));
    ASSERT_TRUE(content_);
    EXPECT_TRUE(content_->docNodeContent->contains("Inner"));
    // 搜索文档 finds it, in its repository, under its title.
    const auto found = wait(docs.searchDocByKeyword(repo.uuid.toString(), QStringLiteral("Inner"), std::nullopt));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].docNodeId, inner->uuid.toString());
    EXPECT_EQ(found[0].docGroupId, group.uuid.toString());
    EXPECT_EQ(found[0].title, QStringLiteral("inner"));

    click(host, "完成");
    EXPECT_TRUE(waitUntil([&] { return !host->isVisible(); }));
}

// 选择文件夹 by keyboard: once the folder's files show, the keyboard is still on
// 选择文件夹, not sent back to the dialog's first control.
TEST_P(ImportDialogsTest, APickedFolderLeavesTheKeyboardOnItsButton)
{
    // Each row pairs a menu entry with the title the opened window must announce to a screen
    // reader.
    const std::pair<const char *, const char *> entries[] = {{"导入Markdown到笔记", "导入 Markdown 文件"},
                                                             {"导入Markdown到文档", "导入 Markdown 文件到文档"}};
    for (const auto &row : entries) {
        const char *entry = row.first;
        const QString title = QString::fromUtf8(row.second);
        SCOPED_TRACE(entry);
        auto *host = openFromMenu(QString::fromUtf8(entry));
        ASSERT_TRUE(host);
        // The page builds its frame after the window showed; the window still reads by its title.
        EXPECT_TRUE(waitUntil([&] {
            QAccessibleInterface *told = QAccessible::queryAccessibleInterface(host);
            return told && told->text(QAccessible::Name) == title;
        })) << host->accessibleName().toStdString();
        QAbstractButton *pick = button(host, "选择文件夹");
        ASSERT_TRUE(pick);
        pick->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(host->focusWidget(), pick);
        dialogs->folders << copyFixture("md_basic");
        // Space presses the focused button, so the whole pick happens without the mouse, which
        // would move the focus by itself.
        QTest::keyClick(pick, Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return button(host, "清空") != nullptr; }));
        QWidget *focus = host->focusWidget();
        ASSERT_TRUE(focus);
        // Compared by name, not with pick: showing the files may rebuild the frame, so the focused
        // button can be a new widget and pick may no longer exist.
        EXPECT_EQ(focus->accessibleName(), QStringLiteral("选择文件夹"));
        EXPECT_TRUE(focus->isVisibleTo(host));
        // The host must be hidden before the next round, or openFromMenu could return this one.
        host->dismiss();
        ASSERT_TRUE(waitUntil([&] { return !host->isVisible(); }));
    }
}

// Runs one import with a file that fails, then a second one whose dialog is closed while it runs.
TEST_P(ImportDialogsTest, MarkdownIntoNotesShowsFailuresAndKeepsRunningWhenClosed)
{
    auto *host = openFromMenu("导入Markdown到笔记");
    ASSERT_TRUE(host);
    auto *content = dynamic_cast<note_import::ImportMarkdownDialogContent *>(host->dialog());
    ASSERT_TRUE(content);
    auto *c = content->controller();
    EXPECT_EQ(content->frame()->size(), QSize(700, 600));
    EXPECT_FALSE(button(host, "开始导入")->isEnabled());
    snap(host, "note_md_1_select_files_empty");

    const QString root = copyFixture("md_edge");
    // The two answers overlap in ten.md, and a file already listed is not added again: 4 files
    // plus 2 picked minus 1 duplicate gives the 5 awaited below. The upper-case README.MD is
    // accepted as Markdown too.
    dialogs->files << QStringList{root + "/README.MD", root + "/bad.md", root + "/ten.md", root + "/empty.md"};
    dialogs->files << QStringList{root + "/ten.md", fixture("md_basic/alpha.md")};
    click(host, "选择文件");
    ASSERT_TRUE(waitUntil([&] { return c->files().size() == 4; }));
    click(host, "选择文件");
    ASSERT_TRUE(waitUntil([&] { return c->files().size() == 5; }));
    EXPECT_TRUE(subtitle(host).contains("1.0 KB") || subtitle(host).contains(" B"));
    snap(host, "note_md_2_files");
    // Every row has a 移除 button and click takes the first, which belongs to README.MD; bad.md
    // moves to the front and 4 files are left.
    click(host, "移除");
    ASSERT_EQ(c->files().size(), 4);
    EXPECT_EQ(c->files().first().name, "bad.md");

    bool importingShot = false;
    QObject::connect(c, &ui_kit::MvcController::changed, host, [&] {
        if (!importingShot && c->currentStep() == note_import::ImportMarkdownStep::importing
            && c->processedCount() == 1) {
            importingShot = true;
            snap(host, "note_md_3_importing");
        }
    });
    click(host, "开始导入");
    ASSERT_TRUE(waitUntil([&] { return c->currentStep() == note_import::ImportMarkdownStep::completed; }));
    EXPECT_TRUE(importingShot);
    EXPECT_EQ(c->failCount(), 1);
    EXPECT_TRUE(subtitle(host).contains("失败的文件"));
    EXPECT_TRUE(subtitle(host).contains("• bad.md"));
    snap(host, "note_md_4_completed");
    // Of the 4 files only bad.md fails, so three notes remain. The empty file still becomes a
    // note, titled after its file name.
    EXPECT_EQ(sql("SELECT title FROM zolt_note ORDER BY title"), (QStringList{"alpha", "empty", "ten"}));
    click(host, "完成");
    ASSERT_TRUE(waitUntil([&] { return !host->isVisible(); }));

    // Closed in the middle of a run: every file is still imported.
    auto *second = openFromMenu("导入Markdown到笔记");
    ASSERT_TRUE(second);
    auto *run = dynamic_cast<note_import::ImportMarkdownDialogContent *>(second->dialog())->controller();
    // Files go straight to the controller, since the picker is not what this part tests.
    run->addPickedFiles({fixture("md_basic/beta.md"), fixture("md_basic/gamma.md"), fixture("md_basic/sub/inner.md")});
    run->startImport();
    ASSERT_TRUE(run->isImporting());
    // The click lands on the host near its corner, beside the dialog, and closes it. From here on
    // run is not used again, because it may go away with the dialog.
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(waitUntil([&] { return !second->isVisible(); }));
    // Three notes from the first run plus these three make 6. With the dialog closed, the database
    // is the only place left to see the run finish.
    ASSERT_TRUE(waitUntil([&] { return sql("SELECT COUNT(*) FROM zolt_note") == QStringList{"6"}; }));
}

// A run of many files shows each file's progress in the dialog it has: the
// frame is built for the steps, not once or twice for every file.
TEST_P(ImportDialogsTest, MarkdownIntoNotesShowsEachFileWithoutBuildingTheDialogAgain)
{
    auto *host = openFromMenu("导入Markdown到笔记");
    ASSERT_TRUE(host);
    auto *content = dynamic_cast<note_import::ImportMarkdownDialogContent *>(host->dialog());
    ASSERT_TRUE(content);
    auto *c = content->controller();
    // The folder only gives the pages a place. The picker hands over exactly the 40 paths built
    // below, so the fixture's own files are not imported.
    const QString root = copyFixture("md_basic", "many");
    constexpr int kFiles = 40;
    QStringList paths;
    for (int n = 0; n < kFiles; ++n) {
        // Two digits with a leading zero, from page00.md to page39.md, keep the order by name the
        // same as the order by number.
        paths << QStringLiteral("%1/page%2.md").arg(root).arg(n, 2, 10, QLatin1Char('0'));
        writeFile(paths.last(), QStringLiteral("# 第 %1 页\n\n正文\n").arg(n).toUtf8());
    }
    dialogs->files << paths;
    click(host, "选择文件");
    ASSERT_TRUE(waitUntil([&] { return c->files().size() == kFiles; }));

    int updates = 0;
    int frameChanges = 0;
    // A QPointer turns null when its frame is deleted, so a new frame at the same address still
    // counts as a change. It starts out null, so the first update of the run counts as one change
    // too.
    QPointer<DesktopDialogFrame> seen;
    QString shownCount;
    QString shownFile;
    bool shot = false;
    QObject::connect(c, &ui_kit::MvcController::changed, host, [&] {
        if (c->currentStep() != note_import::ImportMarkdownStep::importing)
            return;
        ++updates;
        if (content->frame() != seen.data()) {
            ++frameChanges;
            seen = content->frame();
        }
        if (auto *count = content->frame()->findChild<QLabel *>(QStringLiteral("importProgressCount")))
            shownCount = count->text();
        if (auto *file = content->frame()->findChild<QLabel *>(QStringLiteral("importProcessingText")))
            shownFile = file->text();
        // Checked inside the signal: a dialog that refreshed its labels in some later event would
        // still show the old count here and fail. If the label is missing, shownCount keeps its
        // previous value and fails on the next count.
        EXPECT_EQ(shownCount, QString::number(c->processedCount()) + QLatin1Char('/') + QString::number(kFiles));
        if (c->currentFileName())
            EXPECT_EQ(shownFile, QStringLiteral("正在处理: ") + *c->currentFileName());
        // Tests for exactly 20 of 40, so the picture depends on an update being reported at that
        // count.
        if (!shot && c->processedCount() == kFiles / 2) {
            shot = true;
            snap(host, "note_md_many_importing");
        }
    });
    click(host, "开始导入");
    ASSERT_TRUE(waitUntil([&] { return c->currentStep() == note_import::ImportMarkdownStep::completed; }, 60000));
    EXPECT_EQ(c->successCount(), kFiles);
    EXPECT_GE(updates, kFiles);
    // Both %1 are replaced by the one argument, giving "40/40". The slot returns early once the
    // step is no longer importing, so this is the last text shown during the run itself.
    EXPECT_EQ(shownCount, QStringLiteral("%1/%1").arg(kFiles));
    // One build for the start of the run, one once the first file is named.
    EXPECT_LE(frameChanges, 2);
    EXPECT_TRUE(shot);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM zolt_note"), QStringList{QString::number(kFiles)});
    click(host, "完成");
    ASSERT_TRUE(waitUntil([&] { return !host->isVisible(); }));
}

// A folder of 2,000 files lists at once, in both Markdown dialogs: rows are
// made as they come in sight, and the keyboard still walks every row in order.
TEST_P(ImportDialogsTest, AFolderOfTwoThousandFilesListsAtOnceAndEveryRowStaysReachable)
{
    constexpr int kFiles = 2000;
    const QString root = home.file(QStringLiteral("thousands"));
    // Spreads the files over four folders of 500: n = 1234 becomes part2/file1234.md. Four digits
    // keep the names in numeric order.
    for (int n = 0; n < kFiles; ++n)
        writeFile(QStringLiteral("%1/part%2/file%3.md").arg(root).arg(n / 500).arg(n, 4, 10, QLatin1Char('0')),
                  "# 页\n");
    // Picks the label that holds the row's name out of the others in the row: file names end in
    // .md, folder names start with "part". Gives an empty string if there is none.
    const auto nameOf = [](QWidget *row) {
        for (auto *label : row->findChildren<QLabel *>())
            if (label->text().endsWith(".md") || label->text().startsWith("part"))
                return label->text();
        return QString();
    };
    for (const bool notes : {true, false}) {
        SCOPED_TRACE(notes ? "notes" : "documents");
        auto *host = openFromMenu(notes ? "导入Markdown到笔记" : "导入Markdown到文档");
        ASSERT_TRUE(host);
        dialogs->folders << root;
        click(host, "选择文件夹");
        doc_import::LazyRowList *list = nullptr;
        // The list of the current build; the one it replaced goes later.
        const auto shownList = [&] {
            // Cleared on each call, so a pointer from an earlier build is not mistaken for the
            // current list. Any change that rebuilds the list makes list stale, and this has to be
            // called again before it is used.
            list = nullptr;
            for (auto *l : host->dialog()->findChildren<doc_import::LazyRowList *>())
                if (l->isVisibleTo(host))
                    list = l;
            return list != nullptr;
        };
        ASSERT_TRUE(waitUntil(shownList));
        QStringList names;
        if (auto *content = dynamic_cast<note_import::ImportMarkdownDialogContent *>(host->dialog())) {
            for (const auto &file : content->controller()->files())
                names << file.name;
        } else {
            auto *c = dynamic_cast<doc_import::ImportMarkdownDialogContent *>(host->dialog())->controller();
            for (const auto &row : c->flatFileList())
                names << row.name;
            EXPECT_TRUE(subtitle(host).contains("共 2000 个文件"));
        }
        // Only a lower bound, because the document dialog's flat list can hold rows for folders
        // besides the 2000 files.
        ASSERT_GE(names.size(), kFiles);
        ASSERT_EQ(list->count(), names.size());
        // Shows that rows are made on demand: the list counts at least 2000 rows, yet fewer than
        // 100 widgets exist.
        EXPECT_LT(list->madeCount(), 100);
        // The last row is expected to exist even while the list stands at the top, so that
        // keyboard focus coming from below the list has a row to enter.
        for (const int at : {0, 1, int(names.size()) - 1})
            EXPECT_EQ(nameOf(list->madeRow(at)), names[at]) << at;
        // Dragged to the middle, the rows there are made and shown.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
        const int middle = int(names.size()) / 2;
        ASSERT_TRUE(waitUntil([&] { return list->madeRow(middle) && list->madeRow(middle)->isVisible(); }));
        EXPECT_EQ(nameOf(list->madeRow(middle)), names[middle]);
        snap(host, notes ? "note_md_2000_files_middle" : "doc_md_2000_files_middle");
        if (notes) {
            // Tab from the first row's 移除 goes row by row, each scrolled into sight.
            list->verticalScrollBar()->setValue(0);
            QWidget *first = list->madeRow(0)->findChild<QToolButton *>();
            first->setFocus(Qt::TabFocusReason);
            // Each Tab has to move focus exactly one row down, so after n presses it sits in row
            // n. Thirty rows go beyond those made at the start only if the list keeps making rows
            // ahead of the focus.
            for (int row = 1; row <= 30; ++row) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget *focus = QApplication::focusWidget();
                ASSERT_TRUE(focus && list->madeRow(row) && list->madeRow(row)->isAncestorOf(focus)) << row;
                EXPECT_EQ(focus->accessibleName(), "移除");
                // The button's rectangle in viewport coordinates must lie wholly inside the
                // viewport, so a focused row that is only partly scrolled into view fails.
                const QRect seen(focus->mapTo(list->viewport(), QPoint()), focus->size());
                EXPECT_TRUE(list->viewport()->rect().contains(seen)) << row;
            }
            // Space on the focused 移除 removes that row's file.
            const QString gone = names[30];
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            auto *c = dynamic_cast<note_import::ImportMarkdownDialogContent *>(host->dialog())->controller();
            ASSERT_TRUE(waitUntil([&] { return c->files().size() == kFiles - 1; }));
            EXPECT_TRUE(
                std::none_of(c->files().begin(), c->files().end(), [&](const auto &f) { return f.name == gone; }));
            // Shift+Tab from the footer's first button reaches the last row.
            ASSERT_TRUE(waitUntil(shownList));
            button(host, "清空")->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QWidget *focus = QApplication::focusWidget();
            // One file is gone, so 1999 rows remain and the last has index 1998, which is kFiles -
            // 2.
            ASSERT_TRUE(focus && list->madeRow(kFiles - 2) && list->madeRow(kFiles - 2)->isAncestorOf(focus));
        }
        host->dismiss();
        ASSERT_TRUE(waitUntil([&] { return !host->isVisible(); }));
    }
}

// Scans an old repository folder, goes back once to scan it again, then imports it into a new
// repository. The fixture holds something that cannot be imported, so the last screen must list
// failed nodes although the import completes.
TEST_P(ImportDialogsTest, LegacyFolderFromTheMenuToANewRepository)
{
    auto *host = openFromMenu("导入Duvuzir仓库");
    ASSERT_TRUE(host);
    auto *content = dynamic_cast<doc_import::ImportDuvuzirDialogContent *>(host->dialog());
    ASSERT_TRUE(content);
    auto *c = content->controller();
    EXPECT_FALSE(button(host, "扫描仓库")->isEnabled());
    snap(host, "duvuzir_1_select_repo");

    const QString root = copyFixture("duvuzir_basic", "picked/legacy");
    dialogs->folders << root;
    click(host, "选择目录");
    ASSERT_TRUE(waitUntil([&] { return c->selectedPath().has_value(); }));
    EXPECT_TRUE(subtitle(host).contains(root));
    snap(host, "duvuzir_2_folder_picked");

    // Both flags are set before their snap, as the event loop runs inside it. The scan happens
    // twice in this test, and the flag keeps the picture to the first.
    bool scanningShot = false;
    bool importingShot = false;
    QObject::connect(c, &ui_kit::MvcController::changed, host, [&] {
        // Waits for the first log line, so the picture shows a scan with output and not an empty
        // log.
        if (!scanningShot && c->currentStep() == doc_import::ImportDuvuzirStep::scanning && !c->logs().isEmpty()) {
            scanningShot = true;
            snap(host, "duvuzir_3_scanning");
        }
        if (!importingShot && c->currentStep() == doc_import::ImportDuvuzirStep::importing && c->currentImageId()) {
            importingShot = true;
            EXPECT_TRUE(subtitle(host).contains("图片ID: "));
            snap(host, "duvuzir_5_importing");
        }
    });
    click(host, "扫描仓库");
    ASSERT_TRUE(waitUntil([&] { return c->currentStep() == doc_import::ImportDuvuzirStep::confirmImport; }));
    EXPECT_TRUE(subtitle(host).contains("扫描完成，将创建新仓库"));
    EXPECT_TRUE(subtitle(host).contains("0 个节点"));
    snap(host, "duvuzir_4_confirm");

    // Going back keeps the chosen folder, so the scan button is enabled at once. No second answer
    // is queued for the picker, and none is needed.
    click(host, "重新扫描");
    EXPECT_EQ(c->currentStep(), doc_import::ImportDuvuzirStep::selectRepo);
    EXPECT_TRUE(button(host, "扫描仓库")->isEnabled());
    click(host, "扫描仓库");
    ASSERT_TRUE(waitUntil([&] { return c->currentStep() == doc_import::ImportDuvuzirStep::confirmImport; }));
    click(host, "创建新仓库并导入");
    ASSERT_TRUE(waitUntil([&] { return c->currentStep() == doc_import::ImportDuvuzirStep::completed; }));
    EXPECT_TRUE(scanningShot);
    EXPECT_TRUE(importingShot);
    EXPECT_TRUE(subtitle(host).contains("新仓库: 旧仓库"));
    EXPECT_TRUE(subtitle(host).contains("失败的节点"));
    snap(host, "duvuzir_6_completed");

    auto &docs = DocServiceImpl::getInstance(spaceId);
    const auto repos = wait(docs.queryDocRepositoryList(std::nullopt, 10));
    ASSERT_TRUE(repos.data);
    ASSERT_EQ((*repos.data)["data"].size(), 1u);
    EXPECT_EQ((*repos.data)["data"][0]["title"], "旧仓库");
    const auto groups = wait(docs.queryDocGroupList(*c->newRepoId(), std::nullopt));
    EXPECT_EQ((*groups.data)["data"].size(), 2u);
    // 搜索文档 finds what came in: every content is in the new repository, its group, under its title.
    const QStringList stored = sql(
        "SELECT c.docRepoId = n.docRepoId AND c.docGroupId = n.docGroupId AND c.title = n.title "
        "FROM zolt_doc_node_content c JOIN zolt_doc_node n ON n.uuid = c.docNodeId");
    // Needed because the next check compares against a list of the same length: with no rows, two
    // empty lists would be equal and prove nothing.
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored, QStringList(stored.size(), QStringLiteral("1")));
}

// Walks the dialog through a space with no repository, then one whose repository has no group,
// then a group list that cannot be read, and ends with a working retry.
TEST_P(ImportDialogsTest, TheRepositoryAndGroupStepsTellWhatIsMissing)
{
    auto *host = openFromMenu("导入Markdown到文档");
    ASSERT_TRUE(host);
    auto *c = dynamic_cast<doc_import::ImportMarkdownDialogContent *>(host->dialog())->controller();
    c->setPickedFiles({fixture("md_basic/alpha.md")});
    click(host, "下一步");
    ASSERT_TRUE(waitUntil([&] { return c->repositoriesLoaded(); }));
    EXPECT_TRUE(subtitle(host).contains("暂无仓库\n请先创建文档仓库"));
    snap(host, "doc_md_3b_no_repository");
    // Without a repository the step must not advance; the only reaction is the toast.
    click(host, "下一步");
    EXPECT_EQ(Toast::lastMessage(), doc_import::ImportMarkdownController::kNoRepo);
    EXPECT_EQ(c->currentStep(), doc_import::ImportMarkdownStep::selectRepo);
    click(host, "取消");
    ASSERT_TRUE(waitUntil([&] { return !host->isVisible(); }));

    cloud_client::DuvuZirRepository repo;
    repo.title = "空仓库";
    wait(DocServiceImpl::getInstance(spaceId).createDocRepository(repo));
    host = openFromMenu("导入Markdown到文档");
    ASSERT_TRUE(host);
    c = dynamic_cast<doc_import::ImportMarkdownDialogContent *>(host->dialog())->controller();
    c->setPickedFiles({fixture("md_basic/alpha.md")});
    click(host, "下一步");
    ASSERT_TRUE(waitUntil([&] { return c->repositoriesLoaded(); }));
    click(host, "下一步");
    ASSERT_EQ(c->currentStep(), doc_import::ImportMarkdownStep::selectGroup);
    // The load ends, and says there is no group and where one is made.
    ASSERT_TRUE(waitUntil([&] { return c->groupsLoaded(); }));
    // The controller's state can be ahead of the screen, so queued events are run before the
    // labels are read. The same is done after each load below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(
        subtitle(host).contains("该仓库暂无分组\n请先在文档页点击搜索框右侧的「创建分组」(+) 新建一个分组，再回来导入"))
        << subtitle(host).toStdString();
    EXPECT_FALSE(subtitle(host).contains("正在加载分组列表..."));
    // No group to name: the line saying where the files go waits for one.
    EXPECT_FALSE(subtitle(host).contains("个文件导入到")) << subtitle(host).toStdString();
    EXPECT_FALSE(button(host, "开始导入")->isEnabled());
    snap(host, "doc_md_4b_no_group");

    // A load that fails says why and is tried again; a group made meanwhile then shows.
    sql("ALTER TABLE zolt_doc_group RENAME TO zolt_doc_group_away");
    // Leaving the step and entering it again is what starts another load.
    click(host, "上一步");
    click(host, "下一步");
    // A failed load also counts as loaded, so the error is awaited together with it;
    // groupsLoaded() alone would hold from the earlier load that succeeded.
    ASSERT_TRUE(waitUntil([&] { return c->groupsLoaded() && c->groupLoadError(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(subtitle(host).contains("加载分组失败\n无法读取该仓库的分组: ")) << subtitle(host).toStdString();
    EXPECT_FALSE(button(host, "开始导入")->isEnabled());
    snap(host, "doc_md_4c_groups_failed");
    sql("ALTER TABLE zolt_doc_group_away RENAME TO zolt_doc_group");
    cloud_client::DuvuZirGroup group;
    group.title = "新分组";
    group.docRepoId = repo.uuid.toString();
    wait(DocServiceImpl::getInstance(spaceId).createDocGroup(group));
    click(host, "重试");
    // groupsLoaded() may still be true from the failed attempt, so the wait also asks for a group
    // in the list.
    ASSERT_TRUE(waitUntil([&] { return c->groupsLoaded() && !c->groups().isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(subtitle(host).contains("新分组"));
    EXPECT_TRUE(subtitle(host).contains("将 1 个文件导入到 \"空仓库\" / \"新分组\"")) << subtitle(host).toStdString();
    EXPECT_TRUE(button(host, "开始导入")->isEnabled());
}

TEST_P(ImportDialogsTest, AFileCutToTheBoundIsShownWhenTheRunEnds)
{
    auto *host = openFromMenu("导入Markdown到笔记");
    ASSERT_TRUE(host);
    auto *c = dynamic_cast<note_import::ImportMarkdownDialogContent *>(host->dialog())->controller();
    const QString root = copyFixture("md_basic");
    writeFile(root + "/long.md", "# 长\n\n" + QByteArray(300'000, 'a') + "\n");
    dialogs->files << QStringList{root + "/long.md", root + "/alpha.md"};
    click(host, "选择文件");
    ASSERT_TRUE(waitUntil([&] { return c->files().size() == 2; }));
    click(host, "开始导入");
    ASSERT_TRUE(waitUntil([&] { return c->currentStep() == note_import::ImportMarkdownStep::completed; }));
    // A shortened file still counts as imported; the loss is reported apart from the failures.
    EXPECT_EQ(c->failCount(), 0);
    const QString cut = "• 文件 long.md 第 3 行超过 100000 个字符，超出的部分未导入";
    // Split back into lines because QStringList::contains compares whole entries, so the message
    // must stand on a line of its own, where QString::contains would accept it inside a longer
    // text.
    const QStringList shown = subtitle(host).split('\n');
    EXPECT_TRUE(shown.contains(cut)) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.contains(doc_import::parts::kCutTitle));
    snap(host, "note_md_5_completed_with_a_cut");
}

TEST(ImportDialogPartsTest, AtMostThreeCutsAreNamed)
{
    using doc_import::ImportResult;
    // The third field holds a file's cuts. b failed, so its "lost" is left out; that leaves x1 to
    // x4, of which three are named and 4 - 3 = 1 is counted in the last line.
    const QList<ImportResult> results{{"a", true, {"x1", "x2"}}, {"b", false, {"lost"}}, {"c", true, {"x3", "x4"}}};
    EXPECT_EQ(doc_import::parts::cutLines(results), (QStringList{"• x1", "• x2", "• x3", "...还有 1 条"}));
    // Two cuts fit within three lines, so no counting line is added.
    EXPECT_EQ(doc_import::parts::cutLines(results.mid(0, 1)), (QStringList{"• x1", "• x2"}));
}

TEST(ImportDialogPartsTest, AtMostThreeFailuresAreNamed)
{
    using doc_import::ImportResult;
    const QList<ImportResult> results{{"a", false}, {"b", true},  {"c", false},
                                      {"d", false}, {"e", false}, {"f", false}};
    // The second argument is the number of failures: a, c, d, e and f make 5, three are named and
    // 5 - 3 = 2 are counted. b succeeded and is passed over.
    EXPECT_EQ(doc_import::parts::failedLines(results, 5), (QStringList{"• a", "• c", "• d", "...还有 2 个"}));
    EXPECT_EQ(doc_import::parts::failedLines(results.mid(0, 3), 2), (QStringList{"• a", "• c"}));
    EXPECT_EQ(doc_import::parts::failedLines({}, 0), QStringList{});
}

// Uses the fixture only for its theme setup and opens no dialog, so the colours are compared with
// the tokens of both themes.
TEST_P(ImportDialogsTest, ALogLineIsColouredByItsMarker)
{
    doc_import::ImportLogView log;
    const auto &tokens = DesktopLayoutTokens::current();
    EXPECT_EQ(log.colourOf("[10:00:00] ✓ 导入成功: a.md"), QColor(DesktopLayoutTokens::FileTypeColor::image));
    EXPECT_EQ(log.colourOf("[10:00:00] ✗ 导入失败: a.md - x"), tokens.errorColor());
    EXPECT_EQ(log.colourOf("[10:00:00] ⚠ 部分内容未导入: 文件 a.md 第 3 行超过 100000 个字符，超出的部分未导入"),
              tokens.amberColor());
    // A line marked with "!" gets no colour of its own, only the neutral text colour at 80%
    // opacity.
    QColor text = tokens.neutralTextColor();
    text.setAlphaF(0.8f);
    EXPECT_EQ(log.colourOf("[10:00:00] ! 跳过: t (内容文件不存在)"), text);
    // In plain mode the marker is ignored: even a ✓ line keeps the muted colour.
    doc_import::ImportLogView plain(doc_import::ImportLogView::Colouring::plain);
    EXPECT_EQ(plain.colourOf("✓"), tokens.neutralMutedColor());
    log.setLines({"a", "b"});
    // Each call passes the full list. This one extends the previous list, so a and b must not
    // appear twice; the later {"x"} does not continue it and has to replace the old text entirely.
    log.setLines({"a", "b", "c"});
    EXPECT_EQ(log.toPlainText(), "a\nb\nc");
    log.setLines({"x"});
    EXPECT_EQ(log.toPlainText(), "x");
}

// Bool() supplies false and true; the lambda turns them into the suffixes Light and Dark, so a
// failing test tells its theme by name.
INSTANTIATE_TEST_SUITE_P(LightDark, ImportDialogsTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? std::string("Dark") : std::string("Light"); });

} // namespace tavrio::test
