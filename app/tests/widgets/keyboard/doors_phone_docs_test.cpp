/*
 * Opens and closes the create page of the phone's documents tab and the three dialogs of a
 * repository page, at two window sizes. One table belongs to each page, and its test brings that
 * page up before handing the table to runPhoneDoors. The repository test also stores a folder
 * first, because one of the rows edits a folder.
 */
#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/tests/widgets/keyboard/phone_doors_fixture.h"
#include "base/testing/wait.h"

namespace tavrio::test::doors {

// A full-screen page opens here, so the row closes it with pageCloses and not as a sheet.
const DoorTable &phoneDocTabDoors()
{
    static const DoorTable doors{
        {"create_repository",
         {QStringLiteral("app/view/mobile/doc/create/mobile_create_doc_page.cpp MobileCreateDocPage::push › "
                         "MobileFullScreenHost::push")},
         tapNamed(QStringLiteral("创建文档仓库")),
         pageCloses()},
    };
    return doors;
}

// The dialogs lie at different depths: 编辑信息 is one tap away, while the other two go through a
// menu. edit_folder needs a folder on the page, or there is no 文件夹操作 to tap.
const DoorTable &phoneDocRepositoryDoors()
{
    static const DoorTable doors{
        {"edit_repository",
         {QStringLiteral("app/view/mobile/doc/repo/mobile_doc_repository_page.cpp "
                         "MobileDocRepositoryPage::showUpdateDocDialog › showDesktopDialog")},
         tapNamed(QStringLiteral("编辑信息"), "DesktopPressable"),
         sheetCloses()},
        {"create_folder",
         {QStringLiteral("app/view/mobile/doc/repo/mobile_doc_repository_page.cpp "
                         "MobileDocRepositoryPage::showCreateGroupDialog › showDesktopDialog")},
         tapThrough({QStringLiteral("更多操作"), QStringLiteral("创建文件夹")}),
         sheetCloses()},
        {"edit_folder",
         {QStringLiteral(
             "app/view/mobile/doc/repo/mobile_edit_group_dialog.cpp MobileEditGroupDialog::show › showDesktopDialog")},
         tapThrough({QStringLiteral("文件夹操作"), QStringLiteral("编辑")}),
         sheetCloses()},
    };
    return doors;
}

namespace {

class PhoneDocDoorsTest : public PhoneDoorsTest
{
};

// The documents tab's 创建文档仓库 page.
TEST_P(PhoneDocDoorsTest, TheDocumentTabsCreatePageClosesEveryWay)
{
    openPhone(QStringLiteral("/mobile"));
    if (HasFatalFailure())
        return;
    // The fixture itself is the driver in this suite, so the tap is applied to *this.
    tapNamed(QStringLiteral("文档"), "MobileNavItemButton")(*this);
    ASSERT_TRUE(named(root.get(), QStringLiteral("创建文档仓库")));
    runPhoneDoors(phoneDocTabDoors(), {}, QStringLiteral("doc_tab"));
}

// A repository with a folder: its 编辑信息, 创建文件夹 and a folder's 编辑.
TEST_P(PhoneDocDoorsTest, TheRepositoryPagesDoorsCloseEveryWay)
{
    // The folder's docRepoId is the r1 of the route opened below; with another id the page would
    // have no folder to edit.
    cloud_client::DuvuZirGroup group;
    group.docRepoId = QStringLiteral("r1");
    group.title = QStringLiteral("会议");
    // Waited for, so that the folder exists before the page loads.
    base::test::wait(DocServiceImpl::getInstance(spaceId).createDocGroup(group));
    openPhone(QStringLiteral("/mobile/doc/repo/r1"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(named(root.get(), QStringLiteral("文件夹操作")));
    // As a person first taps it: loaded.
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    runPhoneDoors(phoneDocRepositoryDoors(), {}, QStringLiteral("doc_repository"));
}

INSTANTIATE_TEST_SUITE_P(Widths, PhoneDocDoorsTest, ::testing::Values(QSize(390, 844), QSize(480, 960)), widthName);

} // namespace
} // namespace tavrio::test::doors
