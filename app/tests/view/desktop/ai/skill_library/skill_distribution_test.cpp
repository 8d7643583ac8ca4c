/*
 * Checks how skills reach an employee: copied from the library, imported from a folder, pushed on
 * to a second device, or refused for a bad folder path. The first two tests stand alone; the rest
 * share a fixture that stores one employee on device a with a folder skill and an mcp skill, and
 * their name and count checks build on those two. Some tests show only the skill view with its
 * controller, while two open the whole employee page and also ask the running agent for its tools.
 * Loading and pushing are asynchronous, so the tests wait for a state such as loaded or done
 * before they read widgets, stores and disk.
 */
#include "app/tests/view/desktop/ai/skill_library/skill_library_fixture.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/employee_skill_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/employee_skill_view.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/folder_skill_dialog.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/folder_skill_distribution.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/global_skill_picker_dialog.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/skill_push_progress_dialog.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_list_row.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/testing/wait.h"

#include "app/view/desktop/ai/employee/employee_tab/employee_info_content_view.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_tab_button.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_view.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_with_tabs.h"

#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/lan/impl/lan_client_service_impl.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/service/global_skill_manager.h"
#include "agent/src/service/skill_manager.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using agent::test::settle;
using agent::test::waitUntil;
using base::test::wait;

// Config text of a folder skill. Tests compare it as a whole string, so key order counts, and the
// extra key shows that rewriting folder_path leaves the other keys alone.
QString folderConfig(const QString &path)
{
    base::Json config = base::Json::object();
    config["folder_path"] = base::toStd(path);
    config["extra"] = true;
    return base::fromStd(config.dump());
}

// Builds the entry in memory only. It reaches the library through addToLibrary; some cases hand it
// straight to the controller unsaved. A nullopt config stands for a skill without any config.
agent::GlobalSkillEntity global(const QString &uuid, const QString &name, const QString &type,
                                std::optional<QString> config, std::optional<QString> description = {})
{
    agent::GlobalSkillEntity s;
    s.uuid = uuid;
    s.name = name;
    s.skillType = type;
    s.config = std::move(config);
    s.description = std::move(description);
    return s;
}

TEST(SkillDistributionRulesTest, FolderNamesAreTheLastRealPartOfThePath)
{
    using folder_skill_distribution::extractFolderName;
    for (const auto &[path, name] : {std::pair{"/a/b", "b"}, {"C:\\skills\\写作\\", "写作"}, {"x", "x"}})
        EXPECT_EQ(extractFolderName(QString::fromUtf8(path)), QString::fromUtf8(name));
    // These have no usable last part. Nothing is left of an empty path or bare separators, and "."
    // or ".." joined to the skills folder would mean that folder itself or its parent, so the
    // function must throw rather than return a name.
    for (const char *bad : {"", "/", "\\\\", "/srv/skills/..", "C:\\skills\\.", ".."}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(extractFolderName(QString::fromUtf8(bad)), std::exception);
    }
}

// No real push runs here: publish feeds the states by hand and setDone ends the run. The title and
// the finish button follow setDone, which comes while 书房电脑 is still at pushing.
TEST(SkillPushProgressTest, RunningPushShowsEachDeviceStateAndTheFolderNote)
{
    QWidget context;
    context.resize(640, 480);
    context.show();
    DesktopDialogHost *host = SkillPushProgress::open(&context, 3, true);
    SkillPushProgress &progress = *SkillPushProgress::of(host);
    progress.publish({{QStringLiteral("书房电脑"), SkillPushState::pushing},
                      {QStringLiteral("笔记本"), SkillPushState::failed},
                      {QStringLiteral("客厅"), SkillPushState::success}});
    EXPECT_EQ(progress.titleText()->text(), SkillPushProgress::kPushing);
    EXPECT_EQ(progress.shownWord(QStringLiteral("书房电脑")), QStringLiteral("推送中..."));
    EXPECT_EQ(progress.shownWord(QStringLiteral("笔记本")), QStringLiteral("失败"));
    EXPECT_EQ(progress.shownWord(QStringLiteral("客厅")), QStringLiteral("成功"));
    // isVisible is true only when the parents are shown too, so this finds the note on screen and
    // not merely built.
    bool note = false;
    for (QLabel *label : progress.findChildren<QLabel *>())
        note |= label->text() == SkillPushProgress::kFolderNote && label->isVisible();
    EXPECT_TRUE(note);
    EXPECT_FALSE(progress.finishButton()->isVisible());
    host->dialog()->adjustSize();
    SkillLibraryLanTest::picture(*host->dialog(), QStringLiteral("skill_push_progress_running"));
    progress.setDone();
    EXPECT_EQ(progress.titleText()->text(), SkillPushProgress::kDone);
    EXPECT_TRUE(progress.finishButton()->isVisible());
    // Progress was reached through this host, so neither may be used after this. The context
    // widget is a local and is destroyed later, at the end of the test.
    delete host;
}

// Gives the tests an employee with known skills, plus a view and controller pair that exists only
// after openTab. Tests that open the whole employee page leave that pair null.
class SkillDistributionTest : public SkillLibraryLanTest
{
protected:
    void SetUp() override
    {
        SkillLibraryLanTest::SetUp();
        employee = storeEmployee(a, QStringLiteral("emp-1"), QStringLiteral("小助"));
        agent::AiEmployeeSkillEntity own;
        own.uuid = QStringLiteral("own-1");
        own.employeeId = employee.uuid;
        own.name = QStringLiteral("已有");
        own.skillType = QStringLiteral("folder");
        wait(agent::DeviceClient::getInstance(a).skillManager().createSkill(own));
        // Copied from own, so it belongs to the same employee and differs only in uuid, name and
        // type. Its name is reused by a library skill in the picker test.
        agent::AiEmployeeSkillEntity mcp = own;
        mcp.uuid = QStringLiteral("mcp-1");
        mcp.name = QStringLiteral("服务器");
        mcp.skillType = QStringLiteral("mcp");
        wait(agent::DeviceClient::getInstance(a).skillManager().createSkill(mcp));
    }
    // The view goes before the base teardown dismisses the remaining dialogs and takes down the
    // devices. After the reset, the raw controller pointer no longer points to a live object.
    void TearDown() override
    {
        // The view owns its controller.
        view.reset();
        SkillLibraryLanTest::TearDown();
    }

    void addToLibrary(const agent::GlobalSkillEntity &skill)
    {
        wait(agent::GlobalSkillManagerImpl::getInstance(a).createSkill(skill));
    }
    // Returns once the tab has loaded. Both conditions matter: isLoading alone could be false
    // before the first load has begun, and loadCount alone would not notice a reload still
    // running. A failed ASSERT leaves only this helper, not the test that called it.
    void openTab()
    {
        controller = new EmployeeSkillController(employee);
        view = std::make_unique<EmployeeSkillView>(controller);
        view->resize(640, 480);
        view->show();
        ASSERT_TRUE(waitUntil([&] { return controller->loadCount() > 0 && !controller->isLoading(); }));
    }
    // Reads the store of the given device under the same employee uuid, so asking for b shows what
    // has arrived there from a.
    QList<agent::AiEmployeeSkillEntity> skillsOn(const QString &device)
    {
        return wait(agent::DeviceClient::getInstance(device).skillManager().getSkills(employee.uuid));
    }

    agent::AiEmployeeEntity employee;
    // Not owned here; it belongs to view and is null until openTab.
    EmployeeSkillController *controller = nullptr;
    std::unique_ptr<EmployeeSkillView> view;
};

// Follows the picker from offer to result: which skills are offered, how ticks and search
// interact, what the copies on a look like, and what reaches b.
TEST_F(SkillDistributionTest, PickedLibrarySkillsAreCopiedAndTheirFolderReachesTheOtherDevice)
{
    const QString source = scratch.filePath(QStringLiteral("lib/writer"));
    writeFile(source + QStringLiteral("/SKILL.md"), "# 写作");
    writeFile(source + QStringLiteral("/refs/style.txt"), "s");
    addToLibrary(global(QStringLiteral("g-writer"), QStringLiteral("写作助手"), QStringLiteral("folder"),
                        folderConfig(source), QStringLiteral("Long FORM drafts")));
    addToLibrary(global(QStringLiteral("g-plain"), QStringLiteral("总结"), QStringLiteral("config"),
                        QStringLiteral(R"({"prompt":"p"})")));
    // These two test the name filter against the stored skills: 已有 collides with the folder skill,
    // while 服务器 shares its name only with the mcp one.
    addToLibrary(global(QStringLiteral("g-own"), QStringLiteral("已有"), QStringLiteral("folder"), std::nullopt));
    addToLibrary(global(QStringLiteral("g-mcp"), QStringLiteral("服务器"), QStringLiteral("config"), std::nullopt));
    openTab();

    QPointer<DesktopDialogHost> host = view->showGlobalSkillPickerDialog();
    GlobalSkillPicker *picker = GlobalSkillPicker::of(host);
    ASSERT_TRUE(picker);
    ASSERT_TRUE(waitUntil([&] { return !picker->isLoading(); }));
    // A listed name is not offered; a name only an MCP skill has is.
    QStringList offered;
    for (const auto &s : picker->offered())
        offered << s.name;
    // Both lists are sorted because the order of the offer is not part of this check.
    offered.sort();
    QStringList expected{QStringLiteral("服务器"), QStringLiteral("总结"), QStringLiteral("写作助手")};
    expected.sort();
    EXPECT_EQ(offered, expected);
    EXPECT_FALSE(picker->confirmButton()->isEnabled());
    // Ticks all but 服务器, which leaves two of the three offered skills and gives the 2 in the count
    // text and later in the toast.
    for (QCheckBox *box : picker->checkBoxes())
        if (box->accessibleName() != QStringLiteral("服务器"))
            QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(picker->countText()->text(), QStringLiteral("已选择 2 项"));
    host->dialog()->adjustSize();
    picture(*host->dialog(), QStringLiteral("skill_global_picker"));
    // Ticks stay while a keyword hides them.
    QTest::keyClicks(picker->searchField()->controller(), QStringLiteral("form"));
    // "form" occurs in neither name, only in the description "Long FORM drafts", so a single hit
    // shows that the search covers descriptions and ignores case.
    ASSERT_EQ(picker->checkBoxes().size(), 1);
    // The keys are added to what the field already holds, making "formzzz", which matches nothing.
    QTest::keyClicks(picker->searchField()->controller(), QStringLiteral("zzz"));
    EXPECT_EQ(picker->emptyText()->text(), GlobalSkillPicker::kNothingToAdd);
    // No box is shown now, yet the two hidden ticks still count, so confirming adds both skills.
    EXPECT_TRUE(picker->confirmButton()->isEnabled());
    QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);

    // Looked up without waiting: the push dialog has to be open by the time the click returns.
    QPointer<DesktopDialogHost> push = dialogWith(SkillPushProgress::kFinish);
    ASSERT_TRUE(push);
    SkillPushProgress *progress = SkillPushProgress::of(push);
    ASSERT_TRUE(waitUntil([&] { return progress->isDone(); }, 20000));
    EXPECT_EQ(Toast::lastMessage(), EmployeeSkillController::fromGlobalAdded(2));
    EXPECT_EQ(progress->titleText()->text(), SkillPushProgress::kDone);
    // Without this check the loop below would also pass when no device was listed at all.
    ASSERT_FALSE(progress->statuses().isEmpty());
    for (const QString &label : progress->statuses().keys())
        EXPECT_EQ(progress->shownWord(label), QStringLiteral("成功"));
    push->dialog()->adjustSize();
    picture(*push->dialog(), QStringLiteral("skill_push_progress"));

    // The copies: fresh ids, the library id, the folder rewritten to this device's skills folder.
    const QString local = QDir(skillsDir(a)).filePath(QStringLiteral("writer"));
    // Keyed by library id, which the two skills from SetUp do not carry, so only the new copies
    // land here. A second copy of the same library skill would overwrite the first in the map; the
    // skill count further down covers that.
    QMap<QString, agent::AiEmployeeSkillEntity> copies;
    for (const auto &s : skillsOn(a))
        if (s.globalSkillId)
            copies.insert(*s.globalSkillId, s);
    ASSERT_EQ(copies.size(), 2);
    const agent::AiEmployeeSkillEntity writer = copies.value(QStringLiteral("g-writer"));
    EXPECT_EQ(QUuid::fromString(writer.uuid).version(), QUuid::Random);
    EXPECT_EQ(writer.name, QStringLiteral("写作助手"));
    // Only the path has changed: the extra key and the key order are those of folderConfig.
    EXPECT_EQ(writer.config, QStringLiteral(R"({"folder_path":"%1","extra":true})").arg(local));
    // A config skill has no folder to move, so its text is taken over unchanged.
    EXPECT_EQ(copies.value(QStringLiteral("g-plain")).config, QStringLiteral(R"({"prompt":"p"})"));
    EXPECT_TRUE(QFileInfo::exists(local + QStringLiteral("/refs/style.txt")));
    // 已有 plus the two copies make 3; the mcp skill is not in the tab's list.
    EXPECT_EQ(controller->skills.size(), 3);

    // Device b gets the records and fetches the folder from here.
    const QString remote = QDir(skillsDir(b)).filePath(QStringLiteral("writer"));
    // Waits for a file in a subfolder, so the nested content has to arrive and not just SKILL.md.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(remote + QStringLiteral("/refs/style.txt")); }, 20000));
    // Records and files are waited for separately, so the test does not depend on which comes
    // first. The match is by uuid, as the copy keeps its id on b.
    ASSERT_TRUE(waitUntil(
        [&] {
        for (const auto &s : skillsOn(b))
            if (s.uuid == writer.uuid)
                return true;
        return false;
        },
        10000));
    QTest::mouseClick(progress->finishButton(), Qt::LeftButton);
    // Closing may hide the host or delete it. The QPointer turns null on deletion, and testing it
    // first keeps isVisible from being called on a dead object.
    EXPECT_TRUE(waitUntil([&] { return !push || !push->isVisible(); }));
}

// The employee page as a user opens it, its agent running here: a library
// folder skill taken in with 确认添加 is listed on the tab and is a tool of the
// agent as soon as the push dialog says 推送完成.
TEST_F(SkillDistributionTest, ALibraryFolderSkillIsListedAndUsableAtOnceOnTheEmployeePage)
{
    // Library entry, folder and front matter all use the name writer, and the tool is looked up
    // under it at the end.
    const QString source = scratch.filePath(QStringLiteral("lib/writer"));
    writeFile(source + QStringLiteral("/SKILL.md"), "---\nname: writer\ndescription: 写作\n---\n写一段: {{content}}");
    addToLibrary(global(QStringLiteral("g-writer"), QStringLiteral("writer"), QStringLiteral("folder"),
                        folderConfig(source), QStringLiteral("长文草稿")));
    // The page is a local, so it is gone before TearDown runs.
    auto page = std::make_unique<EmployeeInfoView>(new EmployeeInfoController(employee.uuid));
    page->resize(760, 560);
    page->show();
    ASSERT_TRUE(waitUntil([&] { return page->showsFrame(); }, 15000));
    EmployeeInfoController *info = page->controller();
    // Waits for the agent proxy as well as the controller, since the test ends by reading the
    // tools of the running agent.
    ASSERT_TRUE(waitUntil([&] { return info->skillController() && info->skillController()->agentProxy(); }, 15000));
    EmployeeInfoContentView *body = page->frame()->child();
    QTest::mouseClick(body->tabButtons()[1], Qt::LeftButton);
    EmployeeSkillController *tab = info->skillController();
    ASSERT_TRUE(waitUntil([&] { return tab->loadCount() > 0 && !tab->isLoading(); }, 15000));
    // Reads the controller's current list at each call, so the same lambda works inside a wait and
    // in the failure message.
    const auto listed = [&] {
        QStringList names;
        for (const agent::AiEmployeeSkillEntity &s : tab->skills)
            names << s.name;
        return names;
    };
    // Proves the starting point; if writer were listed already, finding it later would say nothing
    // about the import.
    ASSERT_FALSE(listed().contains(QStringLiteral("writer")));

    // Reloads may follow the first (the frame refreshes its tabs): the button
    // is there once the tab has settled.
    const auto addButton = [&]() -> QAbstractButton * {
        // Searches anew at each call, so no button pointer is kept across a reload of the tab.
        for (QAbstractButton *button : page->findChildren<QAbstractButton *>())
            if (button->accessibleName() == QStringLiteral("添加技能") && button->isVisible())
                return button;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return addButton() && !tab->isLoading(); }, 15000));
    QTest::mouseClick(addButton(), Qt::LeftButton);
    QPointer<DesktopDialogHost> choice;
    // The assignment inside the condition keeps the host that ended the wait. The lookup takes
    // visible hosts only, so it cannot match before the dialog is on screen.
    ASSERT_TRUE(waitUntil([&] { return bool(choice = dialogWith(GlobalSkillPicker::kTitle)); }));
    const auto rows = choice->dialog()->findChildren<EmployeeDetailListRow *>();
    ASSERT_FALSE(rows.isEmpty());
    QTest::mouseClick(rows[0], Qt::LeftButton);
    DesktopDialogHost *host = nullptr;
    // Recognised by its search label and not by kTitle, because the first row of the choice dialog
    // is also named kTitle and that dialog could be found instead.
    ASSERT_TRUE(waitUntil([&] { return bool(host = dialogWith(GlobalSkillPicker::kSearchLabel)); }));
    GlobalSkillPicker *picker = GlobalSkillPicker::of(host);
    ASSERT_TRUE(waitUntil([&] { return !picker->isLoading(); }));
    for (QCheckBox *box : picker->checkBoxes())
        if (box->accessibleName() == QStringLiteral("writer"))
            QTest::mouseClick(box, Qt::LeftButton);
    // If no box was named writer, the loop above ticked nothing; the button would then still be
    // disabled and the test stops here.
    ASSERT_TRUE(picker->confirmButton()->isEnabled());
    QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
    QPointer<DesktopDialogHost> push;
    ASSERT_TRUE(waitUntil([&] { return bool(push = dialogWith(SkillPushProgress::kFinish)); }));
    SkillPushProgress *progress = SkillPushProgress::of(push);
    ASSERT_TRUE(waitUntil([&] { return progress->isDone(); }, 20000));
    QTest::mouseClick(progress->finishButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !push || !push->isVisible(); }));

    // The tab reloads on its own time, so the list gets a wait, and on failure the names it did
    // hold are printed.
    EXPECT_TRUE(waitUntil([&] { return listed().contains(QStringLiteral("writer")); }, 10000))
        << listed().join(u',').toStdString();
    agent::AgentImpl *running =
        agent::DeviceClient::getInstance(a).context().agentManager().getLocalAgent(employee.uuid);
    ASSERT_TRUE(running);
    // No wait of its own: with the push reported done, the tool must already be registered on the
    // agent that was running all along.
    EXPECT_TRUE(running->toolRegistry().contains(QStringLiteral("writer")));
    // Lets a late reload finish so the picture shows the settled list.
    ASSERT_TRUE(waitUntil([&] { return !tab->isLoading(); }));
    picture(*page, QStringLiteral("employee_skill_tab_after_library_add"));
}

// 导入 Folder 技能 on the same page: the agent looks for a folder skill only in
// its skills folder, so a folder picked elsewhere is copied there and is a tool
// at once; one that is there already (an unpacked archive) stays as it is.
TEST_F(SkillDistributionTest, AnImportedFolderSkillIsCopiedToTheSkillsFolderAndUsableAtOnce)
{
    const QString picked = scratch.filePath(QStringLiteral("mine/reader"));
    writeFile(picked + QStringLiteral("/SKILL.md"), "---\nname: reader\ndescription: 读\n---\n读一段: {{content}}");
    // A file below the top level, to show later that the copy includes subfolders.
    writeFile(picked + QStringLiteral("/refs/notes.txt"), "n");
    const QString unpacked = QDir(skillsDir(a)).filePath(QStringLiteral("unpacked"));
    writeFile(unpacked + QStringLiteral("/SKILL.md"), "---\nname: unpacked\ndescription: 包\n---\n{{content}}");
    auto page = std::make_unique<EmployeeInfoView>(new EmployeeInfoController(employee.uuid));
    page->resize(760, 560);
    page->show();
    ASSERT_TRUE(waitUntil([&] { return page->showsFrame(); }, 15000));
    EmployeeInfoController *info = page->controller();
    ASSERT_TRUE(waitUntil([&] { return info->skillController() && info->skillController()->agentProxy(); }, 15000));
    QTest::mouseClick(page->frame()->child()->tabButtons()[1], Qt::LeftButton);
    EmployeeSkillController *tab = info->skillController();
    const auto addButton = [&]() -> QAbstractButton * {
        for (QAbstractButton *button : page->findChildren<QAbstractButton *>())
            if (button->accessibleName() == QStringLiteral("添加技能") && button->isVisible())
                return button;
        return nullptr;
    };
    // Fetched once, before the imports, so the registry checks below ask the agent that was
    // already running and not one started afterwards.
    agent::AgentImpl *running =
        agent::DeviceClient::getInstance(a).context().agentManager().getLocalAgent(employee.uuid);
    ASSERT_TRUE(running);

    // The first folder lies outside the skills folder and has to be copied in; the second is
    // already inside. Both must end the same way: a tool in the registry and a SKILL.md under the
    // skills folder.
    for (const QString &folder : {picked, unpacked}) {
        const QString name = QFileInfo(folder).fileName();
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(waitUntil([&] { return addButton() && !tab->isLoading(); }, 15000));
        QTest::mouseClick(addButton(), Qt::LeftButton);
        QPointer<DesktopDialogHost> choice;
        ASSERT_TRUE(waitUntil([&] { return bool(choice = dialogWith(GlobalSkillPicker::kTitle)); }));
        const auto rows = choice->dialog()->findChildren<EmployeeDetailListRow *>();
        ASSERT_EQ(rows.size(), 2);
        // Row 1 is the folder import; the test of the add choice pins this order.
        QTest::mouseClick(rows[1], Qt::LeftButton);
        DesktopDialogHost *host = nullptr;
        ASSERT_TRUE(waitUntil([&] { return bool(host = dialogWith(QStringLiteral("技能文件夹路径"))); }));
        // Hands the path to the form directly. The test's dialog backend answers pickFolder with
        // nullopt, so browsing could not supply one.
        wait(FolderSkillDialog::useFolder(FolderSkillDialog::form(host), tab, folder));
        ASSERT_EQ(FolderSkillDialog::form(host)->hasEntryFile(), true);
        QTest::mouseClick(FolderSkillDialog::primaryButton(host), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == EmployeeSkillController::kAdded; }, 15000))
            << Toast::lastMessage().toStdString();
        // The registry is asked by folder name, which equals the name in the front matter for both
        // folders.
        EXPECT_TRUE(waitUntil([&] { return running->toolRegistry().contains(name); }, 10000));
        EXPECT_TRUE(QFileInfo::exists(QDir(skillsDir(a)).filePath(name + QStringLiteral("/SKILL.md"))));
    }
    EXPECT_TRUE(QFileInfo::exists(QDir(skillsDir(a)).filePath(QStringLiteral("reader/refs/notes.txt"))));
    // The import copies and does not move: the picked folder keeps its files.
    EXPECT_TRUE(QFileInfo::exists(picked + QStringLiteral("/SKILL.md")));
    // 已有, reader and unpacked make 3; as before, the mcp skill is not counted.
    ASSERT_TRUE(waitUntil([&] { return !tab->isLoading() && tab->skills.size() == 3; }));
    picture(*page, QStringLiteral("employee_skill_tab_after_folder_import"));
}

TEST_F(SkillDistributionTest, AFolderSkillMissingHereIsFetchedAndADotDotFolderIsRefused)
{
    // The folder exists on b only, under b's skills folder.
    writeFile(QDir(skillsDir(b)).filePath(QStringLiteral("reader/SKILL.md")), "# 阅读");
    // The configured path need not exist on either device. Its last part, reader, is what ties the
    // skill to the folder on b.
    addToLibrary(global(QStringLiteral("g-reader"), QStringLiteral("阅读"), QStringLiteral("folder"),
                        folderConfig(QStringLiteral("/elsewhere/reader"))));
    openTab();
    // Calls the controller directly, without the picker. The toast and the file are checked with
    // no further wait, so fetching the folder must be complete when this task ends.
    wait(controller->addSkillsFromGlobal(
        {*wait(agent::GlobalSkillManagerImpl::getInstance(a).getSkill(QStringLiteral("g-reader")))}));
    EXPECT_EQ(Toast::lastMessage(), EmployeeSkillController::fromGlobalAdded(1));
    EXPECT_TRUE(QFileInfo::exists(QDir(skillsDir(a)).filePath(QStringLiteral("reader/SKILL.md"))));

    // ".." would name the skills folder's parent: nothing is stored or written.
    const int before = int(skillsOn(a).size());
    // A snapshot of the names beside the skills folder. A copy that went through ".." would land
    // there and show up in the comparison at the end.
    const QStringList parent = QDir(QFileInfo(skillsDir(a)).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // A refused path must surface as the failure toast. Only the start of the message is compared,
    // since the text after it may vary.
    for (const QString &path : {QStringLiteral("/srv/skills/.."), QStringLiteral("C:\\x\\."), QStringLiteral("/")}) {
        SCOPED_TRACE(path.toStdString());
        wait(controller->addSkillsFromGlobal(
            {global(QStringLiteral("g-bad"), QStringLiteral("坏"), QStringLiteral("folder"), folderConfig(path))}));
        EXPECT_TRUE(Toast::lastMessage().startsWith(EmployeeSkillController::kFromGlobalFailed))
            << Toast::lastMessage().toStdString();
    }
    // Valid JSON, but folder_path is the number 7 and not a string; this must fail like a bad path
    // and not be converted to a folder named 7.
    wait(controller->addSkillsFromGlobal({global(QStringLiteral("g-num"), QStringLiteral("数"),
                                                 QStringLiteral("folder"), QStringLiteral(R"({"folder_path":7})"))}));
    EXPECT_TRUE(Toast::lastMessage().startsWith(EmployeeSkillController::kFromGlobalFailed));
    EXPECT_EQ(int(skillsOn(a).size()), before);
    EXPECT_EQ(QDir(QFileInfo(skillsDir(a)).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), parent);
}

// Nothing is added to the library, so the picker opens with its empty text.
TEST_F(SkillDistributionTest, AnEmptyLibraryAndTheAddChoiceShowTheirTexts)
{
    openTab();
    // 添加技能 offers the library first, then a folder.
    auto *add = view->findChild<QAbstractButton *>(QStringLiteral("skillCreate"));
    ASSERT_TRUE(add);
    QTest::mouseClick(add, Qt::LeftButton);
    QPointer<DesktopDialogHost> choice;
    ASSERT_TRUE(waitUntil([&] { return bool(choice = dialogWith(GlobalSkillPicker::kTitle)); }));
    const auto rows = choice->dialog()->findChildren<EmployeeDetailListRow *>();
    ASSERT_EQ(rows.size(), 2);
    // Other tests click rows by index and rely on this order.
    EXPECT_EQ(rows[0]->accessibleName(), GlobalSkillPicker::kTitle);
    EXPECT_EQ(rows[1]->accessibleName(), QStringLiteral("导入 Folder 技能"));
    choice->dialog()->adjustSize();
    picture(*choice->dialog(), QStringLiteral("skill_add_choice"));
    // Opens the picker from the keyboard: Return on a focused row must do what a click does.
    rows[0]->setFocus();
    QTest::keyClick(rows[0], Qt::Key_Return);
    DesktopDialogHost *host = nullptr;
    ASSERT_TRUE(waitUntil([&] { return bool(host = dialogWith(GlobalSkillPicker::kSearchLabel)); }));
    GlobalSkillPicker *picker = GlobalSkillPicker::of(host);
    ASSERT_TRUE(waitUntil([&] { return !picker->isLoading(); }));
    // An empty library has its own text, different from kNothingToAdd, which appears when a search
    // leaves nothing to show.
    EXPECT_EQ(picker->emptyText()->text(), GlobalSkillPicker::kLibraryEmpty);
    // isVisibleTo asks whether the label is hidden within the picker, whatever the state of the
    // window around it.
    EXPECT_TRUE(picker->emptyText()->isVisibleTo(picker));
    host->dialog()->adjustSize();
    picture(*host->dialog(), QStringLiteral("skill_global_picker_empty"));
    // The raw host pointer may dangle once the dialog closes; the guard turns null instead.
    QPointer<DesktopDialogHost> guard(host);
    QTest::mouseClick(picker->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !guard || !guard->isVisible(); }));
}

} // namespace
} // namespace tavrio::test
