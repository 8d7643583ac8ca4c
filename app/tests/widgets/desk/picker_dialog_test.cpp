/*
 * Exercises the picker dialog as a user would, through clicks, keys and typed paths, with folders
 * held in memory. The tests change state through widgets or the controller, let the event loop
 * settle, and then read back buttons, crumbs, tooltips and the result. Small adapters alter one
 * answer at a time, such as refusing a new folder or claiming to be local. The last test puts the
 * dialog inside a window of phone width and measures whether its controls stay within it. Several
 * tests also save pictures to the gallery.
 */
#include "app/tests/widgets/desk/memory_file_adapter.h"
#include "app/theme/tavrio_proxy_style.h"
#include "app/widgets/file_picker/file_entries_view.h"
#include "app/widgets/file_picker/file_picker_dialog.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>

using namespace tavrio;
using tavrio::test::MemoryFileAdapter;

namespace {

// Call it between a change and the check that reads widgets, since layouts and repaints are
// delivered through the event loop.
void settle()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

class PickerDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static bool styled = false;
        if (!styled) {
            QApplication::setStyle(new TavrioProxyStyle);
            styled = true;
        }
        // Counting back from the present keeps the age the same whenever the test runs:
        // displayModified() words it in days for anything from one to six days old.
        const QDateTime t = QDateTime::currentDateTime().addDays(-3);
        // Both folders must stay ahead of the files: the double-tap test takes the entry at index
        // 2 and expects a file there.
        adapter->folders["C:\\"] = {
            {"Users", "C:\\Users", true, std::nullopt, t},    {"Projects", "C:\\Projects", true, std::nullopt, t},
            {"report.pdf", "C:\\report.pdf", false, 1536, t}, {"photo.JPG", "C:\\photo.JPG", false, 2'400'000, t},
            {"notes.md", "C:\\notes.md", false, 512, t},      {"build.zip", "C:\\build.zip", false, 48'000'000, t},
            {"main.rs", "C:\\main.rs", false, 900, t}};
        // An empty listing still makes the folder exist, which the typed-path test needs in order
        // to open it.
        adapter->folders["C:\\Users"] = {};
        dialog = std::make_unique<FilePickerDialog>(std::vector<FileSystemAdapterPtr>{adapter},
                                                    PickerConfig{"选择项目工作路径"});
        dialog->resize(800, 560);
        dialog->show();
        settle();
    }

    std::shared_ptr<MemoryFileAdapter> adapter = std::make_shared<MemoryFileAdapter>();
    std::unique_ptr<FilePickerDialog> dialog;
};

} // namespace

TEST(FileGrid, ColumnsByWidth)
{
    // Pairs on either side of the limits show that the lower bound belongs to the wider layout:
    // 720 gives six columns and 719 four, 520 four and 519 three, 360 three and 359 two.
    const std::pair<double, int> cases[] = {{719, 4}, {720, 6}, {520, 4}, {519, 3}, {360, 3}, {359, 2}};
    for (const auto &[width, cols] : cases)
        EXPECT_EQ(fileGridColumns(width), cols) << width;
}

TEST_F(PickerDialogTest, RootsDisableConfirmAndADriveConfirmsItself)
{
    EXPECT_FALSE(dialog->sourceList()); // one source: no source list
    EXPECT_FALSE(dialog->confirmButton()->isEnabled());
    dialog->controller().toggleSelection({"C:", "C:\\", true});
    settle();
    // Selecting a drive is not enough while the roots are shown; the button waits until a folder
    // is open.
    EXPECT_FALSE(dialog->confirmButton()->isEnabled());
    dialog->controller().clearSelection();
    base::test::wait(dialog->controller().navigateTo("C:\\"));
    settle();
    EXPECT_TRUE(dialog->confirmButton()->isEnabled());
    EXPECT_EQ(dialog->pathField()->text(), "C:\\");
    // The dialog puts a crumb for the roots in front of those derived from the path.
    EXPECT_EQ(dialog->crumbTexts(), (QStringList{"根目录", "C:"}));
    dialog->confirmButton()->click();
    ASSERT_TRUE(dialog->pickerResult());
    EXPECT_EQ(dialog->pickerResult()->firstPath(), "C:\\");
}

TEST_F(PickerDialogTest, DoubleTapOnAFileClosesWithTheShownFolder)
{
    base::test::wait(dialog->controller().navigateTo("C:\\"));
    dialog->controller().toggleSelection({"Users", "C:\\Users", true});
    settle();
    auto *entries = dialog->entries();
    // The rectangle is in the coordinates of the entries view, the same widget that receives the
    // click.
    const QRect file = entries->entryRect(2); // report.pdf
    QTest::mouseDClick(entries, Qt::LeftButton, {}, file.center());
    settle();
    ASSERT_TRUE(dialog->pickerResult());
    EXPECT_EQ(dialog->pickerResult()->paths, QStringList{"C:\\"});
    EXPECT_EQ(dialog->controller().selectedCount(), 0);
}

TEST_F(PickerDialogTest, ViewToggleTooltipsAndGallery)
{
    base::test::wait(dialog->controller().navigateTo("C:\\"));
    dialog->controller().toggleSelection({"Projects", "C:\\Projects", true});
    settle();
    // The tooltip names the view a click would lead to, not the one on display, so the list offers
    // the grid.
    EXPECT_EQ(dialog->viewToggle()->toolTip(), "网格视图");
    // grab() renders the widget into a pixmap, and save() returns false if the picture cannot be
    // written, which fails the test.
    EXPECT_TRUE(dialog->grab().save(ui_kit::test::galleryPath(QStringLiteral("file_picker_list"))));
    dialog->viewToggle()->click();
    settle();
    EXPECT_EQ(dialog->viewToggle()->toolTip(), "列表视图");
    EXPECT_TRUE(dialog->grab().save(ui_kit::test::galleryPath(QStringLiteral("file_picker_grid"))));
    dialog->viewToggle()->click();
    settle();
    EXPECT_EQ(dialog->viewToggle()->toolTip(), "网格视图");
}

TEST_F(PickerDialogTest, TypedPathsNavigateAndBlanksDoNothing)
{
    dialog->pathField()->setFocus();
    dialog->pathField()->setText("   ");
    QTest::keyClick(dialog->pathField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(dialog->controller().currentPath(), "");
    // The test does not empty the field after the blanks, so the path has to come out right even
    // if they still stand in front of the typed text.
    QTest::keyClicks(dialog->pathField(), "C:\\Users");
    QTest::keyClick(dialog->pathField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(dialog->controller().currentPath(), "C:\\Users");
}

namespace {

class RefusingAdapter : public MemoryFileAdapter
{
public:
    bool answer = false;
    QStringList asked;
    QCoro::Task<bool> createDirectory(QString path) override
    {
        // The request is recorded before the refusal, so a test can tell a request that failed
        // from one that was not made.
        asked << path;
        co_return answer;
    }
};

} // namespace

TEST(PickerNewFolder, BlankNamesStayOpenAndFailuresToast)
{
    auto adapter = std::make_shared<RefusingAdapter>();
    adapter->folders["C:\\work"] = {};
    FilePickerDialog dialog({adapter}, PickerConfig{"选择技能目录"});
    dialog.QWidget::show();
    settle();
    base::test::wait(dialog.controller().navigateTo("C:\\work"));
    // A name of blanks returns false and does not reach the source.
    EXPECT_FALSE(base::test::wait(dialog.createFolder("   ")));
    EXPECT_TRUE(adapter->asked.isEmpty());
    // True although the source refuses: the return value says the name was taken up, while the
    // failure appears as a toast. The name is trimmed first, so "  new " asks for C:\work\new.
    EXPECT_TRUE(base::test::wait(dialog.createFolder("  new ")));
    EXPECT_EQ(adapter->asked, QStringList{"C:\\work\\new"});
    EXPECT_EQ(dialog.toastText(), "创建文件夹失败");

    dialog.openNewFolderDialog();
    dialog.newFolderField()->setText("abc");
    dialog.newFolderDialog()->reject();
    settle();
    EXPECT_TRUE(dialog.newFolderField()->text().isEmpty()); // cleared on every close
}

namespace {

class LocalMemoryAdapter : public MemoryFileAdapter
{
public:
    // Quick access is offered for local sources only, and this override is the sole difference
    // from the plain memory source.
    bool isLocal() const override { return true; }
};

} // namespace

TEST(PickerQuickAccess, OnlyAtTheLocalRootsAndOnlyWithAProfile)
{
    const char *var =
#ifdef Q_OS_WIN
        "USERPROFILE";
#else
        "HOME";
#endif
    // The environment belongs to the whole process, so the old value is kept for the last line of
    // the test to put back.
    const QByteArray saved = qgetenv(var);
    auto local = std::make_shared<LocalMemoryAdapter>();
    local->folders["C:\\"] = {};
    qputenv(var, "/home/me");
    {
        FilePickerDialog dialog({local}, PickerConfig{"选择技能目录"});
        settle();
        EXPECT_EQ(dialog.quickAccessLabels(), (QStringList{"桌面", "文档", "下载", "图片", "音乐", "视频"}));
        base::test::wait(dialog.controller().navigateTo("C:\\"));
        EXPECT_TRUE(dialog.quickAccessLabels().isEmpty());
    }
    {
        // The profile variable is still set here, so the source alone explains the missing labels.
        FilePickerDialog remote({std::make_shared<MemoryFileAdapter>()}, PickerConfig{"选择远程工作路径 (小李)"});
        settle();
        EXPECT_TRUE(remote.quickAccessLabels().isEmpty()); // not the local source
    }
    // Now the source is local again and only the profile is missing.
    qunsetenv(var);
    {
        FilePickerDialog dialog({local}, PickerConfig{"选择技能目录"});
        settle();
        EXPECT_TRUE(dialog.quickAccessLabels().isEmpty());
    }
    qputenv(var, saved);
}

namespace {

// Every control the user may need, shown and inside the phone's window.
QStringList controlsOutside(QWidget *dialog, const QRect &screen)
{
    QStringList outside;
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        if (!qobject_cast<QAbstractButton *>(w) && !qobject_cast<QLineEdit *>(w))
            continue;
        // isVisibleTo() ignores whether the dialog itself is on screen. The window check leaves
        // out controls that belong to a separate window nested under the dialog.
        if (!w->isVisibleTo(dialog) || w->window() != dialog)
            continue;
        // What its parents let show; a crumb scrolled aside in its bar is
        // reached by scrolling, not lost.
        QRect shown(w->mapToGlobal(QPoint(0, 0)), w->size());
        // Global coordinates make rectangles from different parents comparable; each step cuts
        // away what the next parent does not show.
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
            shown &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
        // A direct child of the dialog has no scrolling parent to excuse it, so its empty
        // rectangle goes on to the next check, which reports it.
        if (shown.isEmpty() && w->parentWidget() != dialog)
            continue;
        if (!screen.contains(shown))
            outside << (w->accessibleName().isEmpty() ? w->objectName() : w->accessibleName());
    }
    return outside;
}

} // namespace

// On a phone the picker is narrower than its quick-access chips in one row:
// they wrap, a deep path scrolls in its bar, the entries are cards, and every
// button is on screen.
TEST(PickerOnAPhone, EveryControlFitsA390WideWindow)
{
    // There is no fixture here, so this test installs the style itself and also works when run
    // alone.
    static bool styled = false;
    if (!styled) {
        QApplication::setStyle(new TavrioProxyStyle);
        styled = true;
    }
    auto local = std::make_shared<LocalMemoryAdapter>();
    const QString deep = "C:\\工作区\\客户项目\\二零二六年度\\移动端改版\\设计稿";
    local->folders["C:\\"] = {{"工作区", "C:\\工作区", true, std::nullopt, std::nullopt}};
    // Only the first and last folders of the path have listings, which suffices because the test
    // jumps straight to the deep one.
    local->folders[deep] = {{"第一稿", deep + "\\第一稿", true, std::nullopt, std::nullopt},
                            {"说明.md", deep + "\\说明.md", false, 512, std::nullopt}};
    QWidget window;
    window.resize(390, 844);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    FilePickerDialog dialog({local}, PickerConfig{"选择文件夹"}, &window);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    settle();
    // Taken in global coordinates, as controlsOutside() measures, and reused for the second
    // dialog, so the window must stay where it is.
    const QRect screen(window.mapToGlobal(QPoint(0, 0)), window.size());
    ASSERT_FALSE(dialog.quickAccessLabels().isEmpty()) << "the roots of a local source offer quick access";
    EXPECT_LE(dialog.width(), 390);
    EXPECT_TRUE(controlsOutside(&dialog, screen).isEmpty()) << controlsOutside(&dialog, screen).join(',').toStdString();
    ui_kit::test::saveGallery(&dialog, "picker_phone_roots");

    base::test::wait(dialog.controller().navigateTo(deep));
    settle();
    EXPECT_EQ(dialog.entries()->mode(), FileAreaMode::mobileList);
    // One crumb for the roots, one for the drive and five for the folders below it.
    EXPECT_EQ(dialog.crumbTexts().size(), 7) << dialog.crumbTexts().join(',').toStdString();

    EXPECT_TRUE(dialog.confirmButton()->isEnabled());
    EXPECT_TRUE(controlsOutside(&dialog, screen).isEmpty()) << controlsOutside(&dialog, screen).join(',').toStdString();
    ui_kit::test::saveGallery(&dialog, "picker_phone_deep");
    // "选择文件夹" is there to tap, and picks the folder shown.
    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog.pickerResult());
    EXPECT_EQ(dialog.pickerResult()->firstPath(), std::optional<QString>(deep));

    // With a second source its list joins the row, and still everything fits.
    auto remote = std::make_shared<MemoryFileAdapter>();
    remote->folders["/"] = {};
    FilePickerDialog two({local, remote}, PickerConfig{"选择文件夹"}, &window);
    two.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&two));
    settle();
    // The source list is null with a single source, so this must hold before its effect on the
    // width means anything.
    ASSERT_TRUE(two.sourceList());
    EXPECT_LE(two.width(), 390);
    EXPECT_TRUE(controlsOutside(&two, screen).isEmpty()) << controlsOutside(&two, screen).join(',').toStdString();
    ui_kit::test::saveGallery(&two, "picker_phone_two_sources");
}
