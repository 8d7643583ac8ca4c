/*
 * Drives a FilePickerDialog over an in-memory file system and checks what a user would see in it.
 * The dialog tests fill a FolderAdapter's folder map, open the picker through PickerOver and
 * navigate with its controller. They call settlePicker() before reading widgets, because queued
 * work reaches the views through the event loop. The first two tests need no window: they feed
 * case tables to plain functions for the area mode and the card text.
 */
#include "app/tests/widgets/desk/desk_theme.h"
#include "app/widgets/file_picker/adaptive_file_list_view.h"
#include "app/widgets/file_picker/file_list_column_header.h"
#include "app/widgets/file_picker/file_picker_dialog.h"
#include "app/widgets/file_picker/picker_paths.h"
#include "app/widgets/file_picker/storage_source_selector.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

using namespace tavrio;
namespace pp = tavrio::picker_paths;

namespace {

// A storage source held in memory: folders decides what a path lists and created records the
// requested folders. The supported flag is merely reported, so listing works the same on an
// unsupported adapter.
class FolderAdapter : public FileSystemAdapter
{
public:
    FolderAdapter(QString id, QString name, bool supported) : _id(std::move(id)), _name(std::move(name)), _supported(supported) {}
    // Keys are matched exactly, so "C:\\" with its trailing backslash is not the same entry as
    // "C:". A path mapped to an empty vector is an existing empty folder; a path without an entry
    // counts as missing.
    std::map<QString, std::vector<FileItem>> folders;
    QStringList created;
    QString id() const override { return _id; }
    QString name() const override { return _name; }
    bool isSupported() const override { return _supported; }
    QCoro::Task<std::vector<FileItem>> getRootPaths() override
    {
        // The roots do not depend on folders: D: is offered as a root, but listing it throws until
        // a test adds an entry for it.
        co_return std::vector<FileItem>{{"C:", "C:\\", true}, {"D:", "D:\\", true}};
    }
    QCoro::Task<std::vector<FileItem>> listDirectory(QString path) override
    {
        // find() keeps a missing path missing; operator[] would insert an empty folder and turn
        // the error into a success.
        auto it = folders.find(path);
        if (it == folders.end())
            throw FileSystemError("目录不存在", path);
        co_return it->second;
    }
    QCoro::Task<bool> createDirectory(QString path) override
    {
        // Reports success without adding anything to folders, so listing the new path afterwards
        // would still throw.
        created << path;
        co_return true;
    }
    QString getParentPath(const QString &p) const override { return pp::parentPath(p, '\\'); }
    QStringList getBreadcrumbs(const QString &p) const override { return pp::breadcrumbs(p, '\\', name()); }

private:
    QString _id, _name;
    bool _supported;
};

// Handling one event can queue another, hence several rounds. No time is waited for, so a timer
// that is not yet due needs qWait() or qWaitFor() instead.
void settlePicker()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

// Mixes entries with and without size and time, an upper-case extension and a name with no
// extension. Keep Projects second: the long-press check finds it by position, as entryRect(1).
std::vector<FileItem> workFolder()
{
    // Relative to the current time, so the entries are three days old whenever the test runs.
    const QDateTime t = QDateTime::currentDateTime().addDays(-3);
    return {{"Users", "C:\\Users", true, std::nullopt, t},
            {"Projects", "C:\\Projects", true},
            {"report.pdf", "C:\\report.pdf", false, 1536, t},
            {"photo.JPG", "C:\\photo.JPG", false, 2'400'000, t},
            {"notes.md", "C:\\notes.md", false, 512},
            {"LICENSE", "C:\\LICENSE", false}};
}

// A window the picker is opened over, as a page would open it.
struct PickerOver
{
    PickerOver(QSize windowSize, std::vector<FileSystemAdapterPtr> adapters)
    {
        window.resize(windowSize);
        window.show();
        dialog = std::make_unique<FilePickerDialog>(std::move(adapters), PickerConfig{"选择项目工作路径"}, &window);
        dialog->show();
        settlePicker();
    }
    QWidget window;
    // Declared after window so that it is destroyed first. The other way round, window would
    // delete the dialog as its child and the unique_ptr would then delete it again.
    std::unique_ptr<FilePickerDialog> dialog;
};

} // namespace

// Emptiness wins over grid mode, and grid mode wins over width. Width decides just the remaining
// case, where 600 is the first width to get the desktop list.
TEST(FileArea, ModeByEmptinessGridAndWindowWidth)
{
    struct Case { bool empty, grid; int width; FileAreaMode want; };
    const Case cases[] = {
        {true, true, 1000, FileAreaMode::empty},      {true, false, 300, FileAreaMode::empty},
        {false, true, 300, FileAreaMode::grid},       {false, true, 1000, FileAreaMode::grid},
        {false, false, 600, FileAreaMode::desktopList}, {false, false, 599, FileAreaMode::mobileList},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fileAreaMode(c.empty, c.grid, c.width), c.want) << c.width;
}

TEST(FileArea, MobileCardSecondLine)
{
    const QDateTime now(QDate(2026, 6, 15), QTime(12, 0));
    const QDateTime threeDays = now.addDays(-3);
    struct Case { FileItem item; QString want; };
    // The parts that exist are joined by a dot: 1536 / 1024 gives "1.5 KB", then the age. A folder
    // starts with its kind word, while a file falls back to its own kind word when both size and
    // time are missing.
    const Case cases[] = {
        {{"src", "/src", true, std::nullopt, threeDays}, "文件夹 · 3天前"},
        {{"src", "/src", true, 4096}, "文件夹"}, // a folder's size is never shown
        {{"a.pdf", "/a.pdf", false, 1536, threeDays}, "1.5 KB · 3天前"},
        {{"a.pdf", "/a.pdf", false, 1536}, "1.5 KB"},
        {{"a.pdf", "/a.pdf", false, std::nullopt, threeDays}, "3天前"},
        {{"LICENSE", "/LICENSE", false}, "文件"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mobileCardSubtitle(c.item, now), c.want) << c.item.name.toStdString();
}

TEST(FilePickerViews, CardsBelowA600PixelWindowListWithColumnTitlesAbove)
{
    for (bool dark : {false, true}) {
        // Declared before the picker, so the theme is set before any widget is built and outlives
        // them all.
        test::ScopedBrightness theme(dark);
        for (int windowWidth : {599, 600, 1000}) {
            auto local = std::make_shared<FolderAdapter>("local", "本地文件", true);
            local->folders["C:\\"] = workFolder();
            PickerOver over({windowWidth, 760}, {local});
            base::test::wait(over.dialog->controller().navigateTo("C:\\"));
            settlePicker();
            AdaptiveFileListView *area = over.dialog->fileArea();
            const bool cards = windowWidth < 600;
            EXPECT_EQ(area->mode(), cards ? FileAreaMode::mobileList : FileAreaMode::desktopList) << windowWidth;
            EXPECT_EQ(area->columnHeader()->isVisible(), !cards) << windowWidth;
            // Inside the window: a phone-narrow one keeps only a small margin.
            const int margin = windowWidth < FilePickerDialog::kNarrowWindow ? 16 : 80;
            // At 1000 the 800 cap applies with either margin. The 280 floor is not reached at
            // these widths, since even 599 - 80 leaves 519.
            EXPECT_LE(over.dialog->width(), std::max(280, std::min(800, windowWidth - margin)));
            if (cards) {
                // A long press on a card selects its folder; files change nothing.
                FileEntriesView *entries = over.dialog->entries();
                EXPECT_EQ(entries->entryRect(1).height(), 62);
                // QRect::bottom() is top + height - 1, so the extra 1 makes this the true gap: a
                // card at 0 with height 62 has bottom 61, the next starts at 68, and 68 - 61 - 1 =
                // 6.
                EXPECT_EQ(entries->entryRect(1).top() - entries->entryRect(0).bottom() - 1, 6);
                QTest::mousePress(entries, Qt::LeftButton, {}, entries->entryRect(1).center());
                // Press and release are sent apart so that the hold can count as a long press;
                // qWait() keeps the event loop running meanwhile, which lets timers fire.
                QTest::qWait(600);
                QTest::mouseRelease(entries, Qt::LeftButton, {}, entries->entryRect(1).center());
                settlePicker();
                EXPECT_EQ(over.dialog->controller().selectedPaths(), QStringList{"C:\\Projects"});
                EXPECT_EQ(over.dialog->controller().currentPath(), "C:\\"); // the long press did not open it
            }
            // 1000 also shows the list, so its picture would take the same name and overwrite the
            // one from 600.
            if (windowWidth != 1000)
                EXPECT_TRUE(test::savePng(*over.dialog, QStringLiteral("file_picker_%1%2")
                                                            .arg(cards ? "cards" : "list_header")
                                                            .arg(test::ScopedBrightness::suffix(dark))));
            // Grid mode shows the grid at any width.
            over.dialog->controller().toggleViewMode();
            // One toggle is enough, as this pass has its own new dialog and the checks above found
            // it in list mode.
            settlePicker();
            EXPECT_EQ(area->mode(), FileAreaMode::grid);
            EXPECT_FALSE(area->columnHeader()->isVisible());
        }
    }
}

TEST(FilePickerViews, ColumnHeaderTitles)
{
    EXPECT_EQ(FileListColumnHeader::titles(), (QStringList{"名称", "大小", "修改时间"}));
    FileListColumnHeader header(FilePickerStyle::fromTokens(DesktopLayoutTokens::forScheme(std::nullopt, false)));
    header.resize(600, 28);
    EXPECT_EQ(header.height(), 28);
    // The two right-hand columns are 100 wide and end 16 before the edge: at width 600 they start
    // at 384 and 484.
    EXPECT_EQ(header.titleRect(1), QRect(600 - 16 - 200, 0, 100, 28));
    EXPECT_EQ(header.titleRect(2), QRect(600 - 16 - 100, 0, 100, 28));
    EXPECT_EQ(header.titleRect(0).left(), 16);
}

TEST(FilePickerViews, SourceListSwitchesOnlyToSupportedSources)
{
    for (bool dark : {false, true}) {
        test::ScopedBrightness theme(dark);
        auto local = std::make_shared<FolderAdapter>("local", "本地文件", true);
        auto office = std::make_shared<FolderAdapter>("agent_proxy_1", "小李 文件", true);
        auto here = std::make_shared<FolderAdapter>("agent_proxy_2", "本机助手 文件", false);
        local->folders["C:\\"] = workFolder();
        office->folders["C:\\"] = {};
        PickerOver over({1000, 760}, {local, office, here});
        auto &c = over.dialog->controller();
        base::test::wait(c.navigateTo("C:\\"));
        // This selection makes the next two clicks meaningful: a real switch drops it, as the
        // third click shows.
        c.toggleSelection({"Users", "C:\\Users", true});
        settlePicker();
        StorageSourceSelector *sources = over.dialog->sourceList();
        ASSERT_TRUE(sources);
        // Rows follow the order of the adapters passed in, and the unsupported one gets a row too.
        EXPECT_EQ(sources->rowCount(), 3);
        EXPECT_EQ(c.currentAdapter(), local.get());
        EXPECT_TRUE(test::savePng(*over.dialog, QStringLiteral("file_picker_sources") + test::ScopedBrightness::suffix(dark)));

        QTest::mouseClick(sources, Qt::LeftButton, {}, sources->rowRect(2).center()); // unsupported: nothing
        settlePicker();
        EXPECT_EQ(c.currentAdapter(), local.get());
        EXPECT_EQ(c.selectedCount(), 1);
        QTest::mouseClick(sources, Qt::LeftButton, {}, sources->rowRect(0).center()); // the current one: nothing
        settlePicker();
        EXPECT_EQ(c.currentPath(), "C:\\");
        // Switching sources also restarts the history with a single entry, so no folder of the
        // previous adapter is left to go back to.
        QTest::mouseClick(sources, Qt::LeftButton, {}, sources->rowRect(1).center());
        settlePicker();
        EXPECT_EQ(c.currentAdapter(), office.get());
        EXPECT_EQ(c.selectedCount(), 0);
        EXPECT_EQ(c.currentPath(), "");
        EXPECT_EQ(c.history(), QStringList{""});
    }
}

TEST(FilePickerViews, PathClearButtonShowsInAFolderAndReturnsToTheRoots)
{
    auto local = std::make_shared<FolderAdapter>("local", "本地文件", true);
    local->folders["C:\\"] = workFolder();
    PickerOver over({1000, 760}, {local});
    QAction *clear = over.dialog->pathClearAction();
    ASSERT_TRUE(clear);
    EXPECT_FALSE(clear->isVisible()); // at the roots
    base::test::wait(over.dialog->controller().navigateTo("C:\\"));
    settlePicker();
    EXPECT_TRUE(clear->isVisible());
    // Clearing has to move the controller as well as empty the text field, so both are checked.
    clear->trigger();
    settlePicker();
    EXPECT_EQ(over.dialog->controller().currentPath(), "");
    EXPECT_EQ(over.dialog->pathField()->text(), "");
    EXPECT_FALSE(clear->isVisible());
}

TEST(FilePickerViews, EnterOnABlankFolderNameKeepsTheNewFolderDialogOpen)
{
    auto local = std::make_shared<FolderAdapter>("local", "本地文件", true);
    local->folders["C:\\"] = {};
    PickerOver over({1000, 760}, {local});
    base::test::wait(over.dialog->controller().navigateTo("C:\\"));
    over.dialog->openNewFolderDialog();
    settlePicker();
    QLineEdit *name = over.dialog->newFolderField();
    // Spaces make the text non-empty, so this passes only if blank names are recognised too. The
    // adapter must not be called for one.
    name->setText(QStringLiteral("   "));
    QTest::keyClick(name, Qt::Key_Return);
    settlePicker();
    EXPECT_TRUE(over.dialog->newFolderDialog()->isVisible());
    EXPECT_TRUE(local->created.isEmpty());
    name->setText(QStringLiteral("资料"));
    QTest::keyClick(name, Qt::Key_Return);
    // Polls because the dialog closes after the creation task has run; it returns as soon as the
    // dialog is hidden.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !over.dialog->newFolderDialog()->isVisible(); }, 2000));
    // The current path already ends in a backslash, so the name is joined without a second one.
    EXPECT_EQ(local->created, QStringList{"C:\\资料"});
}
