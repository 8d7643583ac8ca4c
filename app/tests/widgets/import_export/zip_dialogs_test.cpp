/*
 * Runs the ZIP export and import dialogs from start to result against spaces filled with test
 * data, in the light and the dark theme. Most tests open a dialog through its menu entry, while a
 * scripted backend answers the file dialogs with paths the test has set. Exports and imports
 * advance in the event loop, so results are polled for, and steps that need a running job are
 * taken inside the controller's changed signal. Besides the good path, the tests cover archives
 * that are refused, a cancelled export, missing file contents and damaged entries. Some archives
 * are written by short python3 scripts, so that program has to be available.
 */
#include "app/tests/service/archive/archive_test_support.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/import_export/zip_export_dialog.h"
#include "app/view/desktop/import_export/zip_import_dialog.h"
#include "app/view/desktop/shell_pages.h"
#include "app/widgets/file/file_dialog_service.h"
#include "app/widgets/status_bar/desktop_menu_bar.h"
#include "base/testing/wait.h"
#include "local_store/src/database/local_database.h"
#include "ui_kit/popup/drop_menu.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

namespace tavrio::test {
namespace {

using base::test::wait;

// One folder per process, made on the first call, with its path printed once for whoever wants to
// look at the pictures.
QString pngFolder()
{
    static const QString path = [] {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavrio-zip-dialogs-XXXXXX"));
        // Otherwise the folder would vanish with dir at the end of the lambda.
        dir.setAutoRemove(false);
        std::printf("[ pictures ] PNGs in %s\n", qPrintable(dir.path()));
        std::fflush(stdout);
        return dir.path();
    }();
    return path;
}

// Grabs the widget after its layout has settled. It also processes events, so a caller inside a
// signal handler must expect that handler to be entered again.
void savePng(QWidget &widget, const QString &name)
{
    // A handled layout request can lead to another one on a different level, so one pass might not
    // be enough.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(pngFolder() + u'/' + name + QStringLiteral(".png"))) << name.toStdString();
}

// The exact text and the visibility both count, so a hidden button of another step with the same
// text is passed over. Null when there is none.
QPushButton *buttonNamed(QWidget *root, const QString &text)
{
    QCoreApplication::processEvents();
    for (auto *button : root->findChildren<QPushButton *>())
        if (button->isVisible() && button->text() == text)
            return button;
    return nullptr;
}

// Answers the file dialogs from a queue, as the user would pick.
class ScriptedFiles final : public FileDialogBackend
{
public:
    // The paths for coming open dialogs. One is used up per dialog, so it has to be filled again
    // before each choice.
    QStringList opened;
    // The answer to save dialogs; nullopt stands for cancel. It is not used up and holds until a
    // test changes it.
    std::optional<QString> saved;
    QCoro::Task<QStringList> openFiles(QWidget *, QString, FileFilter, bool) override
    {
        // An empty queue answers like a user who cancels, with no file chosen.
        if (opened.isEmpty())
            co_return QStringList{};
        co_return QStringList{opened.takeFirst()};
    }
    QCoro::Task<std::optional<QString>> saveFile(QWidget *, QString, QString, FileFilter) override { co_return saved; }
    QCoro::Task<std::optional<QString>> pickFolder(QWidget *, QString) override { co_return std::nullopt; }
};

// Searches the menu tree depth first and gives the first entry with this text. The result points
// into the vector passed in, so that vector must outlive its use.
const ui_kit::DropMenu *findEntry(const std::vector<ui_kit::DropMenu> &menus, const QString &text)
{
    for (const auto &menu : menus) {
        if (menu.text == text)
            return &menu;
        if (const auto *inner = findEntry(menu.children, text))
            return inner;
    }
    return nullptr;
}

// Runs with false for light and true for dark. The base fixture supplies the space and its
// database, this one the window, the menu bar and the scripted file dialogs.
class ZipDialogsTest : public ArchiveTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        useTheme(GetParam());
        // The fixture shares the backend with the service, so a test can still change the answers
        // after it has been installed.
        files = std::make_shared<ScriptedFiles>();
        FileDialogService::setBackendForTesting(files);
        window.resize(1100, 860);
        new QVBoxLayout(&window);
        // The menu opens its dialogs through the openers the pages fill in.
        registerKitViewOpeners();
        bar = new DesktopMenuBar(&window);
        window.layout()->addWidget(bar);
        window.show();
    }
    void TearDown() override
    {
        // A test that fails early can leave its dialog open. Such windows are closed here while
        // the space they use still exists, and the fixture's own window is left out.
        for (auto *w : QApplication::topLevelWidgets())
            if (w != &window && w->isVisible())
                w->close();
        window.hide();
        // The backend is set for the whole process; without the reset, later tests would get
        // answers from this one.
        FileDialogService::resetForTesting();
        ArchiveTest::TearDown();
    }
    QString suffix() const { return GetParam() ? QStringLiteral("_dark") : QStringLiteral("_light"); }
    // Taps a menu entry as the menu does, with the window as context.
    void tapMenu(const QString &text)
    {
        // The menus are held in a local variable because the entry found below points into them.
        const auto menus = bar->buildMenus();
        const ui_kit::DropMenu *entry = findEntry(menus, text);
        // A failed ASSERT leaves just this helper and not the calling test, which is why the
        // callers check for the dialog again.
        ASSERT_TRUE(entry && entry->onTap) << text.toStdString();
        entry->onTap(&window);
        QCoreApplication::processEvents();
    }
    // Finds a dialog of the type T inside a visible top-level window. It gives null once that
    // window is closed or hidden, so the tests also use it to wait for a dialog to go.
    template <typename T>
    T *dialog() const
    {
        for (auto *w : QApplication::topLevelWidgets())
            if (auto *d = w->findChild<T *>(); d && w->isVisible())
                return d;
        return nullptr;
    }

    QWidget window;
    DesktopMenuBar *bar = nullptr;
    std::shared_ptr<ScriptedFiles> files;
};

TEST_P(ZipDialogsTest, ExportFromTheMenuThenImportIntoAnEmptySpace)
{
    seedSpace(6, 2);
    // The path is taken now, because databasePath() will refer to the new space after the switch;
    // the two databases are compared at the end.
    const QString source = databasePath();
    tapMenu(QStringLiteral("导出ZIP..."));
    ZipExportDialog *exportDialog = dialog<ZipExportDialog>();
    ASSERT_TRUE(exportDialog);
    // The statistics are loaded after the dialog opens and stay unset until then.
    ASSERT_TRUE(waitUntil([&] { return exportDialog->controller().statistics.has_value(); }));
    savePng(*exportDialog, QStringLiteral("export_select") + suffix());
    EXPECT_TRUE(buttonNamed(exportDialog, QStringLiteral("导出"))->isEnabled());

    // Untick notes and see the summary follow.
    QCheckBox *notes = nullptr;
    for (auto *box : exportDialog->findChildren<QCheckBox *>())
        if (box->text() == QStringLiteral("笔记") && box->isVisible())
            notes = box;
    ASSERT_TRUE(notes);
    notes->click();
    EXPECT_FALSE(exportDialog->controller().flags.includeNotes);
    savePng(*exportDialog, QStringLiteral("export_notes_off") + suffix());
    // Ticks the notes again for the real export. The box is searched for anew, so this does not
    // depend on the dialog keeping the same widget after the change.
    for (auto *box : exportDialog->findChildren<QCheckBox *>())
        if (box->text() == QStringLiteral("笔记") && box->isVisible())
            box->click();

    // A cancelled save dialog changes nothing.
    files->saved.reset();
    buttonNamed(exportDialog, QStringLiteral("导出"))->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(exportDialog->controller().exporting);
    EXPECT_TRUE(exportDialog->controller().message.isEmpty());

    const QString zip = home.file(QStringLiteral("out/space.zip"));
    files->saved = zip;
    // Makes the handler below take a single picture although changed is sent many times during a
    // run.
    bool pictured = false;
    QObject::connect(&exportDialog->controller(), &ZipExportController::changed, exportDialog, [&] {
        if (!pictured && exportDialog->controller().exporting && exportDialog->controller().progress > 0.3) {
            // Set before savePng, which processes events and can bring in another changed signal.
            // With the order reversed, the handler could enter itself again and again.
            pictured = true;
            savePng(*exportDialog, QStringLiteral("export_progress") + suffix());
        }
    });
    buttonNamed(exportDialog, QStringLiteral("导出"))->click();
    ASSERT_TRUE(waitUntil([&] { return exportDialog->controller().complete; }, 30000));
    // Proves that the dialog reported a progress above 0.3 while the export was still running, and
    // did not just jump to the end.
    EXPECT_TRUE(pictured);
    ASSERT_TRUE(exportDialog->controller().result->isSuccess);
    // The result reads the counts the manifest holds: two tasks with their six items.
    const ZipDataStats exported = exportDialog->controller().result->stats;
    EXPECT_EQ(exported, (ZipDataStats{6, 8, 4, 2, 2}));
    // The controller can be complete before the dialog has built its result view, so the label is
    // waited for separately.
    EXPECT_TRUE(waitUntil([&] {
        for (auto *label : exportDialog->findChildren<QLabel *>())
            if (label->isVisibleTo(exportDialog) && label->text() == QStringLiteral("任务  8"))
                return true;
        return false;
    }));
    savePng(*exportDialog, QStringLiteral("export_done") + suffix());
    buttonNamed(exportDialog, QStringLiteral("关闭"))->click();
    ASSERT_TRUE(waitUntil([&] { return !dialog<ZipExportDialog>(); }));

    const QString target = switchToEmptySpace(QStringLiteral("fresh"));
    tapMenu(QStringLiteral("导入ZIP..."));
    ZipImportDialog *importDialog = dialog<ZipImportDialog>();
    ASSERT_TRUE(importDialog);
    savePng(*importDialog, QStringLiteral("import_select") + suffix());

    // An archive the import refuses stays in the first step, and the error
    // says why and names the entry; only a missing manifest is blamed on it.
    const QString hostile = home.file(QStringLiteral("hostile.zip"));
    const QString bare = home.file(QStringLiteral("bare.zip"));
    // Writes two archives: one with an entry whose name leads out of the target folder, beside an
    // empty manifest, and one with a note but no manifest.
    ASSERT_EQ(
        runProgram(QStringLiteral("python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n"
                                   "z.writestr('../../x', 'x')\nz.writestr('manifest.json', '{}')\nz.close()\n"
                                   "z = zipfile.ZipFile(sys.argv[2], 'w')\nz.writestr('notes/note_a.json', '{}')\n"
                                   "z.close()\n"),
                    hostile, bare})
            .code,
        0);
    // The export cut short, as a copy that stopped half way leaves it.
    const QString half = home.file(QStringLiteral("half.zip"));
    // A zip keeps its directory at the end of the file. The first half therefore still starts like
    // a zip but has lost the list of its entries.
    QFile whole(zip);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile cut(half);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.read(whole.size() / 2));
    // Closing writes out what is still buffered, so the dialog reads the complete half.
    cut.close();
    const std::pair<QString, QString> refused[] = {
        {hostile, QStringLiteral("无效的ZIP文件：条目名可能指向导入目录之外: ../../x")},
        {bare, ZipImportService::kNoManifest},
        {half, QStringLiteral("无效的ZIP文件：ZIP文件不完整（文件末尾的目录缺失，可能未复制或下载完整）")},
    };
    for (const auto &row : refused) {
        // Plain references can be captured by the lambdas below, while structured bindings cannot
        // be before C++20.
        const QString &path = row.first;
        const QString &error = row.second;
        files->opened = {path};
        buttonNamed(importDialog, QStringLiteral("选择ZIP文件"))->click();
        // The three texts differ, so the error left from the previous file cannot satisfy this
        // wait.
        ASSERT_TRUE(waitUntil([&] { return importDialog->controller().selectionError == error; }))
            << importDialog->controller().selectionError.value_or(QString()).toStdString();
        EXPECT_EQ(importDialog->controller().step, ImportStep::selectFile);
        // Checks the label too, since an error known to the controller alone would not reach the
        // user.
        EXPECT_TRUE(waitUntil([&] {
            for (auto *label : importDialog->findChildren<QLabel *>())
                if (label->isVisibleTo(importDialog) && label->text() == error)
                    return true;
            return false;
        })) << error.toStdString();
        if (path == hostile)
            savePng(*importDialog, QStringLiteral("import_select_error") + suffix());
    }

    files->opened = {zip};
    buttonNamed(importDialog, QStringLiteral("选择ZIP文件"))->click();
    ASSERT_TRUE(waitUntil([&] { return importDialog->controller().step == ImportStep::confirm; }));
    // A good file must also clear the error that the last refused one left behind.
    EXPECT_FALSE(importDialog->controller().selectionError);
    // The confirm step and the result read the manifest's counts: two tasks
    // with their six items, a document with its repository, group and content.
    const QString counted = QStringLiteral("📝 笔记: 6 · ✅ 任务: 8 · 📄 文档: 4 · 🔗 链接: 2 · 📁 文件: 2");
    EXPECT_EQ(importDialog->controller().manifest->dataStats, exported);
    EXPECT_EQ(importDialog->controller().getDataStatsSummary(), counted);
    EXPECT_TRUE(waitUntil([&] {
        for (auto *label : importDialog->findChildren<QLabel *>())
            if (label->isVisibleTo(importDialog) && label->text() == counted)
                return true;
        return false;
    }));
    savePng(*importDialog, QStringLiteral("import_confirm") + suffix());
    // Escape goes back one step, and the file is forgotten.
    QTest::keyClick(importDialog, Qt::Key_Escape);
    EXPECT_EQ(importDialog->controller().step, ImportStep::selectFile);
    EXPECT_FALSE(importDialog->controller().filePath);
    // The first choice was taken out of the queue, so the same path is put in again.
    files->opened = {zip};
    buttonNamed(importDialog, QStringLiteral("选择ZIP文件"))->click();
    ASSERT_TRUE(waitUntil([&] { return importDialog->controller().step == ImportStep::confirm; }));

    bool pictured2 = false;
    QObject::connect(&importDialog->controller(), &ZipImportController::changed, importDialog, [&] {
        auto &c = importDialog->controller();
        if (!pictured2 && c.step == ImportStep::progress && c.progress > 0.2) {
            // Set first for the same reason as in the export: both savePng and the key press below
            // can lead to another changed signal.
            pictured2 = true;
            savePng(*importDialog, QStringLiteral("import_progress") + suffix());
            // Escape while running does nothing.
            QTest::keyClick(importDialog, Qt::Key_Escape);
            EXPECT_EQ(c.step, ImportStep::progress);
        }
    });
    buttonNamed(importDialog, QStringLiteral("开始导入"))->click();
    ASSERT_TRUE(waitUntil([&] { return importDialog->controller().step == ImportStep::complete; }, 30000));
    EXPECT_TRUE(pictured2);
    ASSERT_TRUE(importDialog->controller().result->isSuccess);
    // The summary after the import equals the one promised on the confirm step, so nothing was
    // left out on the way.
    EXPECT_EQ(importDialog->controller().getImportResultSummary(), counted);
    savePng(*importDialog, QStringLiteral("import_done") + suffix());
    // On the finished step Escape neither goes back nor restarts anything; the button 完成 closes
    // the dialog.
    QTest::keyClick(importDialog, Qt::Key_Escape);
    EXPECT_EQ(importDialog->controller().step, ImportStep::complete);
    // Compares the two databases themselves, so a wrong count in the dialog could not hide lost
    // rows.
    EXPECT_EQ(tableCounts(target), tableCounts(source));
    buttonNamed(importDialog, QStringLiteral("完成"))->click();
    ASSERT_TRUE(waitUntil([&] { return !dialog<ZipImportDialog>(); }));
}

// Works on the controller's fields directly, with no real run. This makes states reachable that
// would be hard to hit by clicking.
TEST_P(ZipDialogsTest, ExportIsEnabledOnlyForTickedTypesWithRowsAndCancelTwiceIsOnce)
{
    ZipExportDialog exportDialog;
    exportDialog.QWidget::show();
    auto &c = exportDialog.controller();
    // The dialog's own statistics must have arrived first; if they came later, they would
    // overwrite the ones set below.
    ASSERT_TRUE(waitUntil([&] { return c.statistics.has_value(); }));
    struct Row
    {
        DataStats stats;
        bool notes;
        bool enabled;
    };
    // The rows in turn: nothing to export; three notes ticked; the same notes unticked; notes
    // unticked but two files present, whose type is still ticked, so the export is possible again.
    const Row rows[] = {{{0, 0, 0, 0, 0}, true, false},
                        {{3, 0, 0, 0, 0}, true, true},
                        {{3, 0, 0, 0, 0}, false, false},
                        {{3, 0, 0, 0, 2}, false, true}};
    for (const Row &row : rows) {
        c.statistics = row.stats;
        // The previous row may have unticked the notes, and a type without rows ignores toggle, so
        // the flag is set directly before each case.
        c.flags.includeNotes = true;
        c.toggle(0, row.notes);
        // The fields were changed from outside, so the signal is sent by hand to make the dialog
        // read them again.
        Q_EMIT c.changed();
        QPushButton *start = buttonNamed(&exportDialog, QStringLiteral("导出"));
        ASSERT_TRUE(start);
        EXPECT_EQ(start->isEnabled(), row.enabled) << row.stats.toString().toStdString();
    }
    // A type with no rows cannot be toggled.
    c.statistics = DataStats{};
    // Index 1 stands for the tasks. Their count is 0, so the call must leave the tick in place.
    c.toggle(1, false);
    EXPECT_TRUE(c.flags.includeTasks);

    // Cancel twice while running: one flag, one message.
    c.exporting = true;
    c.cancelExport();
    c.cancelExport();
    EXPECT_TRUE(c.cancelRequested);
    EXPECT_EQ(c.message, QStringLiteral("正在取消导出..."));
    exportDialog.resize(720, 600);
    savePng(exportDialog, QStringLiteral("export_cancelling") + suffix());

    // An archive the import would refuse as too large says so in the result view.
    for (const qint64 size : {qint64(104857600), qint64(104857601)}) {
        const QString big = home.file(QStringLiteral("big_%1.zip").arg(size));
        QFile sparse(big);
        // resize gives the file its length without about 100 MB being written by the test. The
        // content does not matter, since the view is judged by size.
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(size));
        sparse.close();
        c.exporting = false;
        c.complete = true;
        // The result is put in by hand, so the view is tested without exporting an archive of that
        // size.
        c.result = ZipExportResult::success(big, ZipDataStats{3, 0, 0, 0, 0});
        c.message = QStringLiteral("导出成功，文件已保存到\n") + big;
        Q_EMIT c.changed();
        QCoreApplication::processEvents();
        bool warned = false;
        for (auto *label : exportDialog.findChildren<QLabel *>())
            warned = warned || (label->isVisible() && label->text().contains(QStringLiteral("无法再通过导入ZIP导入")));
        // The warning is expected above the limit and not at it: a file of exactly kMaxFileSize
        // bytes carries none.
        EXPECT_EQ(warned, size > ZipImportService::kMaxFileSize) << size;
    }
    savePng(exportDialog, QStringLiteral("export_done_too_large") + suffix());
}

// The export's 文件 card counts a file whose bytes are not on this device and
// cannot be fetched: the result view counts what went in and names the one
// left out, with why.
TEST_P(ZipDialogsTest, ExportNamesAFileItCouldNotPutIn)
{
    seedSpace(2, 0);
    // Deletes the content from the disk and keeps the database row, so the file is still known to
    // the space but can no longer be read.
    ASSERT_TRUE(QFile::remove(
        sqlValue(databasePath(), QStringLiteral("SELECT path FROM zolt_file_info WHERE name = 'f0.txt';"))));
    tapMenu(QStringLiteral("导出ZIP..."));
    ZipExportDialog *exportDialog = dialog<ZipExportDialog>();
    ASSERT_TRUE(exportDialog);
    ASSERT_TRUE(waitUntil([&] { return exportDialog->controller().statistics.has_value(); }));
    // The card counts rows, so the file without content is still among the two.
    EXPECT_EQ(exportDialog->controller().statistics->fileCount, 2);
    files->saved = home.file(QStringLiteral("left_out.zip"));
    buttonNamed(exportDialog, QStringLiteral("导出"))->click();
    ASSERT_TRUE(waitUntil([&] { return exportDialog->controller().complete; }, 30000));
    const auto &result = *exportDialog->controller().result;
    ASSERT_TRUE(result.isSuccess);
    // The result counts what was written: of two files, one. The missing one does not make the
    // export fail as a whole.
    EXPECT_EQ(result.stats.fileCount, 1);
    const QString line = QStringLiteral("文件 f0.txt：本设备上没有它的内容，也未能从同步存储取回，已跳过");
    EXPECT_TRUE(waitUntil([&] {
        for (auto *label : exportDialog->findChildren<QLabel *>())
            if (label->isVisibleTo(exportDialog) && label->text() == line)
                return true;
        return false;
    }));
    savePng(*exportDialog, QStringLiteral("export_done_file_left_out") + suffix());
    buttonNamed(exportDialog, QStringLiteral("关闭"))->click();
    ASSERT_TRUE(waitUntil([&] { return !dialog<ZipExportDialog>(); }));
}

// Cancel pressed twice in the run: the archive is not written, the result view says why.
TEST_P(ZipDialogsTest, CancelledExportAndIncompatibleImportEndInTheirResultViews)
{
    seedSpace(4, 1);
    tapMenu(QStringLiteral("导出ZIP..."));
    ZipExportDialog *exportDialog = dialog<ZipExportDialog>();
    ASSERT_TRUE(exportDialog);
    ASSERT_TRUE(waitUntil([&] { return exportDialog->controller().statistics.has_value(); }));
    const QString zip = home.file(QStringLiteral("cancelled.zip"));
    files->saved = zip;
    bool pressed = false;
    // Cancel is pressed from within the signal, because the run could be over before a test
    // waiting outside got its turn.
    QObject::connect(&exportDialog->controller(), &ZipExportController::changed, exportDialog, [&] {
        if (pressed || !exportDialog->controller().exporting || exportDialog->controller().progress <= 0)
            return;
        // Set before the clicks, since cancelling can itself send changed and would otherwise
        // press the button again from inside this handler.
        pressed = true;
        QPushButton *cancel = buttonNamed(exportDialog, QStringLiteral("取消导出"));
        ASSERT_TRUE(cancel);
        cancel->click();
        cancel->click();
        savePng(*exportDialog, QStringLiteral("export_cancel_pressed") + suffix());
    });
    buttonNamed(exportDialog, QStringLiteral("导出"))->click();
    // A cancelled run also ends with complete set; the message and the missing file tell it from a
    // successful one.
    ASSERT_TRUE(waitUntil([&] { return exportDialog->controller().complete; }, 30000));
    EXPECT_EQ(exportDialog->controller().message, QStringLiteral("导出已取消"));
    EXPECT_FALSE(QFileInfo::exists(zip));
    savePng(*exportDialog, QStringLiteral("export_cancelled") + suffix());
    // After the end, Escape closes the export dialog. The import dialog differs here and stays on
    // its finished step.
    QTest::keyClick(exportDialog, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !dialog<ZipExportDialog>(); }));

    const QString v2 = home.file(QStringLiteral("v2.zip"));
    // The manifest names version 2.0.0, has no counts and gives a time that is not a date, which
    // covers three odd cases with one archive.
    ASSERT_EQ(
        runProgram(QStringLiteral("python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral(
                        "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n"
                        "z.writestr('manifest.json', '{\"version\":\"2.0.0\",\"exportTime\":\"later\"}')\nz.close()\n"),
                    v2})
            .code,
        0);
    tapMenu(QStringLiteral("导入ZIP..."));
    ZipImportDialog *importDialog = dialog<ZipImportDialog>();
    ASSERT_TRUE(importDialog);
    files->opened = {v2};
    buttonNamed(importDialog, QStringLiteral("选择ZIP文件"))->click();
    // The version does not stop the choice of the file. The confirm step is still reached, and the
    // refusal comes after the import is started.
    ASSERT_TRUE(waitUntil([&] { return importDialog->controller().step == ImportStep::confirm; }));
    EXPECT_EQ(importDialog->controller().getDataStatsSummary(), QStringLiteral("无数据"));
    // A time that cannot be read as a date is shown as it was written.
    EXPECT_EQ(importDialog->controller().manifest->getExportTimeString(), QStringLiteral("later"));
    buttonNamed(importDialog, QStringLiteral("开始导入"))->click();
    ASSERT_TRUE(waitUntil([&] { return importDialog->controller().step == ImportStep::complete; }));
    EXPECT_EQ(importDialog->controller().message, QStringLiteral("不兼容的版本: 2.0.0"));
    savePng(*importDialog, QStringLiteral("import_failed") + suffix());
    buttonNamed(importDialog, QStringLiteral("完成"))->click();
    ASSERT_TRUE(waitUntil([&] { return !dialog<ZipImportDialog>(); }));
}

// An archive made elsewhere with a row the store cannot read and a damaged
// entry: the dialog counts what was written and lists the two left out, with why.
TEST_P(ZipDialogsTest, ResultCountsTheRowsWrittenAndListsWhatWasSkipped)
{
    const QString zip = home.file(QStringLiteral("mixed.zip"));
    // Writes 13 notes. Note 4 has the number 7 as its title where a text belongs. For note 7 one
    // letter is changed in the finished file, so its content no longer matches its checksum. The
    // entries are stored uncompressed so that the text can be found in the file, and the
    // replacement has the same length, so the positions recorded in the zip stay right.
    const char *script = R"PY(
import sys, zipfile
def note(i, title):
    return '{"uuid":"e0000000-0000-4000-8000-%012d","title":%s,"noteType":"richtext","top":false,"favorite":false,"deleted":false}' % (i, title)
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as z:
    for i in range(13):
        z.writestr('notes/note_%d.json' % i, note(i, '7' if i == 4 else '"DAMAGE%02d"' % i))
    z.writestr('manifest.json', '{"version":"1.0.0","dataStats":{"noteCount":13}}')
b = open(sys.argv[1], 'rb').read()
open(sys.argv[1], 'wb').write(b.replace(b'DAMAGE07', b'DAMAGF07'))
)PY";
    ASSERT_EQ(runProgram(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script), zip}).code, 0);
    // No data is seeded in this test, so the database is opened here before the import and the SQL
    // query work on it.
    wait(local_store::LocalDatabase::getInstance(databasePath()));
    tapMenu(QStringLiteral("导入ZIP..."));
    ZipImportDialog *importDialog = dialog<ZipImportDialog>();
    ASSERT_TRUE(importDialog);
    files->opened = {zip};
    buttonNamed(importDialog, QStringLiteral("选择ZIP文件"))->click();
    ASSERT_TRUE(waitUntil([&] { return importDialog->controller().step == ImportStep::confirm; }));
    buttonNamed(importDialog, QStringLiteral("开始导入"))->click();
    ASSERT_TRUE(waitUntil([&] { return importDialog->controller().step == ImportStep::complete; }, 30000));
    const auto &c = importDialog->controller();
    ASSERT_TRUE(c.result && c.result->isSuccess);
    // 13 notes less the two that were skipped make 11; a bad entry does not stop the others.
    EXPECT_EQ(sqlValue(databasePath(), QStringLiteral("SELECT COUNT(*) FROM zolt_note;")), QStringLiteral("11"));
    EXPECT_EQ(c.message, ZipImportController::doneWithSkips(2));
    // The summary follows the rows written, 11, and not the 13 promised by the manifest.
    EXPECT_EQ(c.getImportResultSummary(), QStringLiteral("📝 笔记: 11"));
    QStringList skipped = c.getSkippedLines();
    ASSERT_EQ(skipped.size(), 2);
    // Sorted so that the checks below do not depend on the order in which the rows were skipped;
    // note_4 comes before note_7.
    skipped.sort();
    // The reason in the brackets is left open, and just the entry and the kind of problem are
    // checked.
    EXPECT_TRUE(skipped[0].startsWith(QStringLiteral("笔记 notes/note_4.json：数据行无法读取（")))
        << skipped[0].toStdString();
    EXPECT_EQ(skipped[1], QStringLiteral("笔记 notes/note_7.json：数据校验失败（条目已损坏）"));
    // The lines are on the dialog, selectable, not only in the controller
    // (the dialog shows the finished step on its next update).
    QStringList shown;
    // Collects the visible texts anew on each poll. The list lives outside the lambda, so the last
    // reading is still there for the checks after the wait.
    const auto readShown = [&] {
        shown.clear();
        for (auto *label : importDialog->findChildren<QLabel *>())
            if (label->isVisibleTo(importDialog))
                shown << label->text();
        return shown.contains(c.message) && shown.contains(skipped[0]) && shown.contains(skipped[1]);
    };
    EXPECT_TRUE(waitUntil(readShown));
    // If the wait ran out, these checks tell which of the lines is missing.
    for (const QString &line : skipped)
        EXPECT_TRUE(shown.contains(line)) << line.toStdString();
    EXPECT_TRUE(shown.contains(c.message));
    savePng(*importDialog, QStringLiteral("import_skipped") + suffix());
    buttonNamed(importDialog, QStringLiteral("完成"))->click();
    ASSERT_TRUE(waitUntil([&] { return !dialog<ZipImportDialog>(); }));
}

// Names the runs Light and Dark in the test output, in line with what the fixture makes of the
// parameter.
INSTANTIATE_TEST_SUITE_P(LightAndDark, ZipDialogsTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? std::string("Dark") : std::string("Light"); });

} // namespace
} // namespace tavrio::test
