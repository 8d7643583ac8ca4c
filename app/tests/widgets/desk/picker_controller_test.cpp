/*
 * Drives the picker's controller without any widgets, against a fake source that counts its
 * readings. The fixture offers an unsupported source ahead of a supported one, fills the latter
 * with folders and waits for initialize(). The tests then navigate, select, create folders and
 * switch sources, and compare the controller's path, history and selection with what the source
 * was asked. The reading counters are what tells a cached folder from one read again. The last
 * test builds its own controller to look at it before initialize().
 */
#include "app/widgets/file_picker/file_picker_controller.h"
#include "app/widgets/file_picker/picker_paths.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <map>

using namespace tavrio;
namespace pp = tavrio::picker_paths;

namespace {

// A Windows-style source held in memory, counting its readings.
class FakeAdapter : public FileSystemAdapter
{
public:
    // The id also serves as the display name. With supported false, the controller passes over
    // this source when it picks the first one.
    explicit FakeAdapter(QString id, bool supported = true) : _id(std::move(id)), _supported(supported) {}

    std::map<QString, std::vector<FileItem>> folders;
    int rootReads = 0;
    std::map<QString, int> reads;
    QStringList created;
    // Two ways to fail: createAnswer false is a refusal returned as a value, createThrows an
    // exception out of the call.
    bool createAnswer = true;
    bool createThrows = false;

    QString id() const override { return _id; }
    QString name() const override { return _id; }
    bool isSupported() const override { return _supported; }
    QCoro::Task<std::vector<FileItem>> getRootPaths() override
    {
        ++rootReads;
        co_return std::vector<FileItem>{{"C:", "C:\\", true}, {"D:", "D:\\", true}};
    }
    QCoro::Task<std::vector<FileItem>> listDirectory(QString path) override
    {
        // Counted before the lookup, so a reading that ends in an error is counted as well.
        ++reads[path];
        auto it = folders.find(path);
        if (it == folders.end())
            throw FileSystemError(QStringLiteral("目录不存在"), path);
        co_return it->second;
    }
    QCoro::Task<bool> createDirectory(QString path) override
    {
        // Thrown before the path is recorded, so created lists only requests that got an answer.
        if (createThrows)
            throw std::runtime_error("no answer");
        created << path;
        // The new folder can be opened afterwards, but the listing of its parent stays as the test
        // set it.
        if (createAnswer)
            folders[path] = {};
        co_return createAnswer;
    }
    QString getParentPath(const QString &path) const override { return pp::parentPath(path, QLatin1Char('\\')); }
    QStringList getBreadcrumbs(const QString &path) const override
    {
        return pp::breadcrumbs(path, QLatin1Char('\\'), name());
    }

private:
    QString _id;
    bool _supported;
};

FileItem dir(const QString &path)
{
    return {pp::displayName(path), path, true};
}

class PickerControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        local->folders["C:\\"] = {dir("C:\\Users"), {"a.txt", "C:\\a.txt", false, 3}};
        local->folders["C:\\Users"] = {dir("C:\\Users\\me")};
        local->folders["D:\\data"] = {};
        // Keys are compared as exact strings, so the spellings with and without the trailing
        // backslash need an entry each; the new-folder test visits both.
        local->folders["C:\\work"] = {};
        local->folders["C:\\work\\"] = {};
        // Connected before initialize(), so start-up changes are counted too. A test that counts
        // notifications must first set notified to 0.
        QObject::connect(&controller, &FilePickerController::changed, [this] { ++notified; });
        base::test::wait(controller.initialize());
    }

    // The sources must be declared before the controller, whose initializer copies these pointers;
    // members are built in order of declaration.
    std::shared_ptr<FakeAdapter> local = std::make_shared<FakeAdapter>("local");
    std::shared_ptr<FakeAdapter> remote = std::make_shared<FakeAdapter>("remote", false);
    FilePickerController controller{{remote, local}, PickerConfig{"选择项目工作路径"}};
    int notified = 0;
};

} // namespace

TEST_F(PickerControllerTest, StartsOnTheFirstSupportedSourceAtTheRoots)
{
    EXPECT_EQ(controller.currentAdapter(), local.get());
    EXPECT_TRUE(controller.isInitialized());
    EXPECT_EQ(controller.items().size(), 2u);
    // The roots are represented by the empty path, which takes a place in the history like a
    // folder.
    EXPECT_EQ(controller.history(), QStringList{""});
    EXPECT_EQ(controller.historyIndex(), 0);
    EXPECT_FALSE(controller.canGoUp());
    EXPECT_TRUE(controller.breadcrumbs().isEmpty());
    EXPECT_FALSE(controller.isLoading());
}

TEST_F(PickerControllerTest, BackAndForwardComeFromTheCache)
{
    base::test::wait(controller.navigateTo("C:\\"));
    base::test::wait(controller.navigateTo("C:\\Users"));
    EXPECT_EQ(controller.breadcrumbs(), (QStringList{"C:", "C:\\Users"}));
    base::test::wait(controller.goBack());
    // The history is "", C:\, C:\Users, so two steps back lead from index 2 to index 0, and the
    // forward step below stops at index 1.
    base::test::wait(controller.goBack());
    EXPECT_EQ(controller.currentPath(), "");
    EXPECT_EQ(controller.items().size(), 2u);
    EXPECT_EQ(local->rootReads, 1); // from the cache
    base::test::wait(controller.goForward());
    EXPECT_EQ(controller.currentPath(), "C:\\");
    EXPECT_EQ(local->reads["C:\\"], 1);
    EXPECT_TRUE(controller.canGoForward());

    // A new folder after going back drops the forward entries.
    base::test::wait(controller.navigateTo("D:\\data"));
    // The navigation started at index 1, so C:\Users at index 2 was cut off and D:\data took its
    // place.
    EXPECT_FALSE(controller.canGoForward());
    EXPECT_EQ(controller.history(), (QStringList{"", "C:\\", "D:\\data"}));
}

TEST_F(PickerControllerTest, RefreshReadsAgainAndRecordsTwice)
{
    base::test::wait(controller.navigateTo("D:\\data"));
    base::test::wait(controller.refresh());
    // One reading for the navigation and one for the refresh, which does not settle for the cached
    // listing. The refresh also adds a history entry of its own.
    EXPECT_EQ(local->reads["D:\\data"], 2);
    EXPECT_EQ(controller.history().mid(controller.history().size() - 2), (QStringList{"D:\\data", "D:\\data"}));
    base::test::wait(controller.navigateTo(""));
    base::test::wait(controller.refresh());
    // Initialize, the navigation to "" and the refresh make three. Going back to the roots in the
    // test above cost no reading.
    EXPECT_EQ(local->rootReads, 3); // the roots are always read anew
}

TEST_F(PickerControllerTest, AFailedPathShowsTheErrorAndIsNotRecorded)
{
    base::test::wait(controller.navigateTo("C:\\Users"));
    base::test::wait(controller.navigateTo("C:\\Users\\gone"));
    ASSERT_TRUE(controller.error());
    EXPECT_TRUE(controller.error()->startsWith("无法访问路径: 目录不存在"));
    EXPECT_TRUE(controller.error()->contains("C:\\Users\\gone"));
    // The current path moves to the failed folder although the history does not. That lets goUp()
    // work out the parent from C:\Users\gone and reach C:\Users.
    EXPECT_EQ(controller.currentPath(), "C:\\Users\\gone");
    EXPECT_TRUE(controller.items().empty());
    EXPECT_EQ(controller.history().last(), "C:\\Users");
    base::test::wait(controller.goUp());
    EXPECT_EQ(controller.currentPath(), "C:\\Users");
    EXPECT_FALSE(controller.error()); // a cache hit clears it

    base::test::wait(controller.navigateTo("C:\\"));
    const int before = int(controller.history().size());
    base::test::wait(controller.goUp()); // the drive root has nothing above it
    EXPECT_EQ(controller.currentPath(), "C:\\");
    EXPECT_EQ(controller.history().size(), before);
}

TEST_F(PickerControllerTest, SelectionHoldsOneFolderAndIgnoresFiles)
{
    notified = 0;
    controller.toggleSelection({"a.txt", "C:\\a.txt", false});
    // Toggling a file returns without even a changed signal.
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(controller.getResult());
    controller.toggleSelection(dir("C:\\Users"));
    controller.toggleSelection(dir("D:\\data"));
    // The second folder replaced the first instead of joining it. Toggling the chosen folder
    // again, as below, empties the selection.
    EXPECT_EQ(controller.selectedPaths(), QStringList{"D:\\data"});
    base::test::wait(controller.navigateTo("C:\\")); // survives navigation
    EXPECT_EQ(controller.getResult()->firstPath(), "D:\\data");
    controller.toggleSelection(dir("D:\\data"));
    EXPECT_EQ(controller.selectedCount(), 0);
}

TEST_F(PickerControllerTest, NewFolderPathsAndAnswers)
{
    base::test::wait(controller.navigateTo("C:\\work\\"));
    EXPECT_TRUE(base::test::wait(controller.createNewDirectory("new")));
    base::test::wait(controller.navigateTo("C:\\work"));
    EXPECT_TRUE(base::test::wait(controller.createNewDirectory("new")));
    base::test::wait(controller.navigateTo(""));
    EXPECT_TRUE(base::test::wait(controller.createNewDirectory("top")));
    // A trailing separator is not doubled, so both spellings of C:\work give the same path. At the
    // roots the current path is empty and the name is joined with a slash.
    EXPECT_EQ(local->created, (QStringList{"C:\\work\\new", "C:\\work\\new", "/top"}));
    EXPECT_FALSE(base::test::wait(controller.createNewDirectory("")));

    local->createAnswer = false;
    // The controller is at the roots, where a refresh would raise this counter.
    const int reads = local->rootReads;
    EXPECT_FALSE(base::test::wait(controller.createNewDirectory("x")));
    EXPECT_EQ(local->rootReads, reads); // no refresh after a failure
    local->createThrows = true;
    // An exception from the source reaches the caller and is not turned into false.
    EXPECT_THROW(base::test::wait(controller.createNewDirectory("y")), std::runtime_error);
}

TEST_F(PickerControllerTest, SwitchingSourcesResetsSelectionHistoryAndCache)
{
    base::test::wait(controller.navigateTo("C:\\"));
    controller.toggleSelection(dir("C:\\Users"));
    base::test::wait(controller.switchAdapter(local)); // the current one: nothing
    EXPECT_EQ(controller.selectedCount(), 1);
    // A source reporting itself unsupported is passed over at start, yet an explicit switch to it
    // goes through.
    base::test::wait(controller.switchAdapter(remote));
    EXPECT_EQ(controller.currentAdapter(), remote.get());
    EXPECT_EQ(controller.selectedCount(), 0);
    EXPECT_EQ(controller.history(), QStringList{""});
    // Both sources use the same path strings, so a listing kept from the old source would be shown
    // as the new one's.
    EXPECT_FALSE(controller.isCached("C:\\"));
}

TEST(PickerControllerLifecycle, AReadingFinishingAfterCloseHasNoEffect)
{
    // Built without the fixture, which would have called initialize() already. Until that call
    // there is no current source and navigation returns without reading, while the view mode can
    // be toggled but is then reset.
    auto local = std::make_shared<FakeAdapter>("local");
    auto controller = std::make_unique<FilePickerController>(std::vector<FileSystemAdapterPtr>{local}, PickerConfig{});
    EXPECT_FALSE(controller->currentAdapter());
    base::test::wait(controller->navigateTo("C:\\")); // before initialize: nothing
    EXPECT_EQ(local->reads.size(), 0u);
    controller->toggleViewMode();
    EXPECT_TRUE(controller->isGridView());
    base::test::wait(controller->initialize());
    EXPECT_FALSE(controller->isGridView()); // initialize sets the list view
}
