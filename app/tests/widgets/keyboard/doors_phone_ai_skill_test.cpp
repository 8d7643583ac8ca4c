/*
 * Checks the layers that open over the phone's skill pages and folder picker, at two window sizes.
 * Each table row pairs the call sites that open a layer with the taps that reach it and the ways
 * to close it. A test first brings up the page its table starts from, then hands the table to
 * runPhoneDoors, together with the field that should hold the keys where there is one. The rows'
 * first tap must find its button already on screen, so the steps before the run are part of what a
 * table needs.
 */
#include "app/tests/widgets/keyboard/phone_ai_doors_fixture.h"
#include "app/widgets/file_picker/file_picker_dialog.h"

#include <QApplication>
#include <QLineEdit>

namespace tavrio::test::doors {

namespace {

// Used by source_archive as a second call site, beside the page's own openFile call.
const QString kFilePicker = QStringLiteral(
    "app/widgets/file/phone_file_picker.cpp PhoneFilePicker::pick › showDesktopDialog");
const QString kSourceSheet = QStringLiteral(
    "app/view/mobile/ai/skill/mobile_skill_source_sheet.cpp showMobileFolderSourceChoice › showDesktopDialog");

} // namespace

// The first row stops at the choice sheet and closes it there; the other two tap through that
// sheet to a picker, which is then the layer being closed.
const DoorTable &phoneGlobalSkillDoors()
{
    // Ends in "› " so that a row only adds the callee: the prefix plus
    // "FilePickerService::pickDirectory" reads as one path from pickSkillSource to the picker.
    static const QString page = QStringLiteral(
        "app/view/mobile/ai/skill/mobile_global_skill_edit_page.cpp MobileGlobalSkillEditPage::pickSkillSource › ");
    static const DoorTable doors{
        {"source", {kSourceSheet}, tapNamed(QStringLiteral("选择来源")), barrierCloses()},
        {"source_archive",
         {page + QStringLiteral("FileDialogService::openFile"), kFilePicker},
         tapThrough({QStringLiteral("选择来源"), QStringLiteral("选择压缩包")}),
         sheetCloses()},
        {"source_folder",
         {page + QStringLiteral("FilePickerService::pickDirectory")},
         tapThrough({QStringLiteral("选择来源"), QStringLiteral("选择文件夹")}),
         sheetCloses()},
    };
    return doors;
}

// Both rows start at 浏览 and differ in the second tap. The choice between them has no row of its
// own here.
const DoorTable &phoneEmployeeSkillDoors()
{
    static const QString page = QStringLiteral(
        "app/view/mobile/ai/employee/detail/skill/mobile_employee_skill_edit_page.cpp "
        "MobileEmployeeSkillEditPage::browse › ");
    static const DoorTable doors{
        {"browse_archive",
         {page + QStringLiteral("FileDialogService::openFile")},
         tapThrough({QStringLiteral("浏览"), QStringLiteral("选择压缩包")}),
         sheetCloses()},
        {"browse_folder",
         {page + QStringLiteral("FilePickerService::pickDirectory")},
         tapThrough({QStringLiteral("浏览"), QStringLiteral("选择文件夹")}),
         sheetCloses()},
    };
    return doors;
}

// The phone's folder picker, a layer of the window: its 新建文件夹.
const DoorTable &phoneFolderPickerDoors()
{
    // The single tap is made inside a sheet, so the folder picker has to be open before this table
    // runs.
    static const DoorTable doors{
        {"picker_new_folder",
         {QStringLiteral(
             "app/widgets/file_picker/file_picker_dialog.cpp FilePickerDialog::openNewFolderDialog › showOwnDialog")},
         tapInSheet(QStringLiteral("新建文件夹")),
         sheetCloses()},
    };
    return doors;
}

namespace {

class PhoneSkillDoorsTest : public PhoneAiDoorsTest
{
protected:
    // Looks through the whole application's widgets, so it doesn't depend on which parent the
    // picker has. A hidden picker that still exists doesn't count, which lets the same call tell
    // both that it opened and that it closed.
    static FilePickerDialog *shownPicker()
    {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *picker = qobject_cast<FilePickerDialog *>(w); picker && picker->isVisible())
                return picker;
        return nullptr;
    }
};

// The skill library's new skill: 选择来源, and the
// archive's and the folder's pickers it leads to.
TEST_P(PhoneSkillDoorsTest, TheGlobalSkillPagesDoorsCloseEveryWay)
{
    openPhone(QStringLiteral("/mobile/ai/skill/edit"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(named(driver.root.get(), QStringLiteral("选择来源")));
    runPhoneDoors(phoneGlobalSkillDoors(), {}, QStringLiteral("global_skill"));
}

// An employee's new folder skill, from its 技能 tab: 浏览 and its pickers.
TEST_P(PhoneSkillDoorsTest, TheEmployeeSkillPagesDoorsCloseEveryWay)
{
    // Stored before the page opens, under the id that ends the route below.
    storeEmployee(a, QStringLiteral("e-1"), QStringLiteral("代码助手"));
    openPhone(QStringLiteral("/mobile/ai/employee/detail/e-1"));
    if (HasFatalFailure())
        return;
    tapNamed(QStringLiteral("技能"))(driver);
    tapNamed(QStringLiteral("添加技能"))(driver);
    // Both rows begin with 浏览, so the run must not start until the edit page shows it.
    ASSERT_TRUE(waitUntil([&] { return named(driver.root.get(), QStringLiteral("浏览"), 0) != nullptr; }));
    runPhoneDoors(phoneEmployeeSkillDoors(), {}, QStringLiteral("employee_skill"));
}

// The folder picker 选择文件夹 opens, with the keys in its 路径: its
// 新建文件夹 closed every way gives them back there.
TEST_P(PhoneSkillDoorsTest, TheFolderPickersNewFolderGivesTheKeysBackToItsPath)
{
    openPhone(QStringLiteral("/mobile/ai/skill/edit"));
    if (HasFatalFailure())
        return;
    tapThrough({QStringLiteral("选择来源"), QStringLiteral("选择文件夹")})(driver);
    QPointer<FilePickerDialog> picker;
    ASSERT_TRUE(waitUntil([&] { return (picker = shownPicker()) != nullptr; })) << "no folder picker";
    // The cast gives null both when nothing is named 路径 and when that name belongs to something
    // other than a line edit; the assertion catches either.
    auto *path = qobject_cast<QLineEdit *>(named(picker, QStringLiteral("路径")));
    ASSERT_TRUE(path) << "the picker has no 路径";
    // Typed as a person types a path, not yet gone to.
    click(path);
    // Without the selection the typed text would join the path already there instead of replacing
    // it.
    path->selectAll();
    type(QStringLiteral("hello world"));
    runPhoneDoors(phoneFolderPickerDoors(), AppDoorsTest::lineEditKeys(path), QStringLiteral("folder_picker"));
    if (HasFatalFailure())
        return;
    // The path being typed was not gone to as 新建文件夹 took the keys.
    EXPECT_FALSE(named(picker, QStringLiteral("重试"), 0)) << "the picker went to the path being typed";
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([] { return shownPicker() == nullptr; })) << "the picker stays open";
}

// Every test of the suite runs once per size, so twice.
INSTANTIATE_TEST_SUITE_P(Widths, PhoneSkillDoorsTest, ::testing::Values(QSize(390, 844), QSize(480, 960)), widthName);

} // namespace
} // namespace tavrio::test::doors
