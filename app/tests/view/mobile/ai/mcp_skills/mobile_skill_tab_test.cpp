#include "app/tests/view/mobile/ai/mcp_skills/mcp_skills_fixture.h"

#include "app/route/app_router.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/settings/blocks/settings_switch.h"
#include "app/view/mobile/ai/employee/detail/mcp/mobile_employee_mcp_controller.h"
#include "app/view/mobile/ai/employee/detail/mobile_employee_detail_page.h"
#include "app/view/mobile/ai/employee/detail/skill/mobile_employee_skill_edit_page.h"
#include "app/view/mobile/ai/employee/detail/skill/mobile_employee_skill_view.h"
#include "app/view/mobile/ai/employee/detail/skill/mobile_skill_tab_texts.h"
#include "app/view/mobile/ai/skill/mobile_skill_path_field.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "base/testing/wait.h"

#include "agent/src/device/device_client.h"
#include "agent/src/service/skill_manager.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace tavrio::test {

namespace text = mobile_skill_tab_texts;

namespace {

class MobileSkillTabTest : public McpSkillsTest
{
protected:
    MobileEmployeeSkillEditPage *editPage() const { return pageAs<MobileEmployeeSkillEditPage>(); }

    // A folder holding the given files in the skills folder of the device that
    // runs the agent: another device lists only its own allowed folders.
    QString folder(const QString &name, const QStringList &files)
    {
        const QString path = agent::DeviceClient::getInstance(agentDevice()).skillsDir() + u'/' + name;
        QDir().mkpath(path);
        for (const QString &file : files) {
            QFile f(path + u'/' + file);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("# skill\n");
        }
        return path;
    }
    bool showsRows(int count)
    {
        return waitFor([&] { return skillView() && skillView()->tiles().size() == count; }, 15000);
    }
    void backOnTheTab()
    {
        ASSERT_TRUE(waitFor([&] { return detail() && detail()->isShowingContent() && skillView(); }, 15000));
    }
    void addMcpServer()
    {
        auto *mcp = qobject_cast<mobile::EmployeeMcpController *>(
            detail()->controller()->tabController(MobileEmployeeInfoController::mcpTab));
        ASSERT_TRUE(mcp);
        EmployeeMcpForm form;
        form.name = QStringLiteral("remote");
        form.transportType = QStringLiteral("http");
        form.url = QStringLiteral("http://127.0.0.1:1/mcp");
        base::test::wait(mcp->addMcpServer(form));
        ASSERT_EQ(records(QStringLiteral("mcp")).size(), 1);
    }
};

class MobileSkillModeTest : public MobileSkillTabTest, public ::testing::WithParamInterface<bool>
{
};

// A folder skill picked, tested for SKILL.md on the agent's device and saved
// as a user does; the agent's MCP servers are still there after the send.
TEST_P(MobileSkillModeTest, AFolderSkillIsAddedEditedToggledAndDeletedAndTheMcpServersStay)
{
    placeEmployee(GetParam() ? b : a);
    openTab(MobileEmployeeInfoController::skillTab);
    addMcpServer();
    openTab(MobileEmployeeInfoController::skillTab);
    ASSERT_TRUE(waitFor([&] { return skillView() && skillView()->shownState() == 1; }));

    tap(skillView()->addButton());
    ASSERT_TRUE(editPage());
    EXPECT_EQ(editPage()->pageTitle(), QStringLiteral("添加 Folder 技能"));
    EXPECT_EQ(editPage()->saveButton()->text(), text::kAdd);
    // Without SKILL.md: marked, and the save is refused.
    base::test::wait(editPage()->useFolder(folder(QStringLiteral("yaml-only"), {QStringLiteral("skill.yaml")})));
    EXPECT_TRUE(editPage()->isTested());
    EXPECT_FALSE(editPage()->isValid());
    EXPECT_EQ(editPage()->folderLine(), text::kNoEntryLine);
    tap(editPage()->saveButton());
    EXPECT_EQ(toasts().last(), text::kNoEntry);
    EXPECT_TRUE(editPage());
    // SKILL.md in any letter case passes.
    const QString picked = folder(QStringLiteral("writer"), {QStringLiteral("skill.MD")});
    base::test::wait(editPage()->useFolder(picked));
    EXPECT_TRUE(editPage()->isValid());
    EXPECT_EQ(editPage()->nameField()->text(), QStringLiteral("writer"));
    typeInto(editPage()->descriptionField(), QStringLiteral("写作助手"));
    tap(editPage()->saveButton());
    backOnTheTab();
    ASSERT_TRUE(showsRows(1));
    EXPECT_EQ(skillView()->tiles()[0]->badge(), QStringLiteral("Folder"));
    ASSERT_TRUE(waitFor([&] { return records(QStringLiteral("folder")).size() == 1; }));
    const agent::AiEmployeeSkillEntity stored = records(QStringLiteral("folder"))[0];
    EXPECT_EQ(stored.name, QStringLiteral("writer"));
    EXPECT_EQ(stored.description, QStringLiteral("写作助手"));
    EXPECT_EQ(stored.config, QStringLiteral(R"({"folder_path":")") + picked + QStringLiteral(R"("})"));
    EXPECT_EQ(records(QStringLiteral("mcp")).size(), 1);

    // Edit: the stored folder shows untested; the new description is stored.
    tap(skillView()->tiles()[0]->editButton());
    ASSERT_TRUE(editPage());
    EXPECT_EQ(editPage()->pageTitle(), QStringLiteral("编辑 Folder 技能"));
    EXPECT_EQ(editPage()->folderField()->text(), picked);
    EXPECT_FALSE(editPage()->isTested());
    editPage()->descriptionField()->clear();
    typeInto(editPage()->descriptionField(), QStringLiteral("改写"));
    tap(editPage()->saveButton());
    backOnTheTab();
    ASSERT_TRUE(waitFor([&] {
        const auto folders = records(QStringLiteral("folder"));
        return folders.size() == 1 && folders[0].description == QStringLiteral("改写");
    }));

    // Switch off, then delete; the MCP server outlives both sends.
    ASSERT_TRUE(showsRows(1));
    tap(skillView()->tiles()[0]->enabledSwitch());
    ASSERT_TRUE(waitFor([&] {
        const auto folders = records(QStringLiteral("folder"));
        return folders.size() == 1 && folders[0].enabled == 0;
    }));
    EXPECT_EQ(records(QStringLiteral("mcp")).size(), 1);
    ASSERT_TRUE(showsRows(1));
    tap(skillView()->tiles()[0]->deleteButton());
    ASSERT_TRUE(waitFor([&] { return records(QStringLiteral("folder")).isEmpty(); }));
    EXPECT_EQ(records(QStringLiteral("mcp")).size(), 1);
}

// The model knows a folder skill by the name its entry file gives; the page
// reads it where the folder is on this device.
TEST_P(MobileSkillModeTest, APickedFolderIsNamedAsTheModelKnowsTheSkillWhereItsEntryCanBeRead)
{
    const bool remote = GetParam();
    placeEmployee(remote ? b : a);
    openTab(MobileEmployeeInfoController::skillTab);
    ASSERT_TRUE(waitFor([&] { return skillView() && skillView()->shownState() == 1; }));
    tap(skillView()->addButton());
    ASSERT_TRUE(editPage());
    const QString picked = folder(QStringLiteral("wx-folder"), {});
    {
        QFile entry(picked + QStringLiteral("/SKILL.md"));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("---\nname: weather-two\n---\n# 天气\n");
    }
    base::test::wait(editPage()->useFolder(picked));
    EXPECT_TRUE(editPage()->isValid());
    // A folder on the agent's other device is only listed, not read: it keeps its folder's name.
    EXPECT_EQ(editPage()->nameField()->text(), remote ? QStringLiteral("wx-folder") : QStringLiteral("weather-two"));
    if (!remote)
        png(QStringLiteral("mobile_skill_edit_entry_name"), false);
    tap(editPage()->saveButton());
    backOnTheTab();
    ASSERT_TRUE(waitFor([&] { return records(QStringLiteral("folder")).size() == 1; }, 60000));
    EXPECT_EQ(records(QStringLiteral("folder"))[0].name,
              remote ? QStringLiteral("wx-folder") : QStringLiteral("weather-two"));
}

INSTANTIATE_TEST_SUITE_P(AgentHereOrThere, MobileSkillModeTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "remote" : "local"; });

// An archive is unpacked into this device's skills folder under its base
// name; one with an entry leaving that folder is refused.
TEST_F(MobileSkillTabTest, AnArchiveFillsTheSourceAndAnEscapingOneIsRefused)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is absent: no archives can be made";
    placeEmployee(a);
    openTab(MobileEmployeeInfoController::skillTab);
    const auto makeZip = [&](const QString &name, const QString &entry) {
        const QString path = _home->file(name);
        const int code = QProcess::execute(
            python,
            {QStringLiteral("-c"),
             QStringLiteral(
                 "import sys,zipfile\nwith zipfile.ZipFile(sys.argv[1],'w') as z: z.writestr(sys.argv[2],'# s')"),
             path, entry});
        EXPECT_EQ(code, 0);
        return path;
    };
    tap(skillView()->addButton());
    ASSERT_TRUE(editPage());
    base::test::wait(editPage()->useArchive(makeZip(QStringLiteral("evil.zip"), QStringLiteral("../outside.md"))));
    EXPECT_EQ(toasts().last(), text::kUnpackFailed);
    EXPECT_FALSE(editPage()->isTested());
    const QString skillsDir = agent::DeviceClient::getInstance(a).skillsDir();
    EXPECT_FALSE(QFile::exists(QDir(skillsDir).filePath(QStringLiteral("../outside.md"))));

    base::test::wait(editPage()->useArchive(makeZip(QStringLiteral("demo.zip"), QStringLiteral("SKILL.md"))));
    EXPECT_TRUE(editPage()->isValid());
    EXPECT_EQ(editPage()->nameField()->text(), QStringLiteral("demo"));
    EXPECT_EQ(editPage()->folderField()->text(), skillsDir + QStringLiteral("/demo"));
    EXPECT_TRUE(QFile::exists(skillsDir + QStringLiteral("/demo/SKILL.md")));
}

TEST_F(MobileSkillTabTest, Pictures)
{
    placeEmployee(a);
    auto &skills = agent::SkillManagerImpl::getInstance(a);
    struct Row
    {
        const char *name, *type, *description;
    };
    for (const Row &row :
         {Row{"writer", "folder", "写作与润色"}, Row{"prompts", "config", "固定提示词"}, Row{"legacy", "script", ""}}) {
        agent::AiEmployeeSkillEntity skill;
        skill.uuid = QStringLiteral("s-") + QLatin1String(row.name);
        skill.employeeId = kId;
        skill.name = QLatin1String(row.name);
        skill.skillType = QLatin1String(row.type);
        if (*row.description)
            skill.description = QString::fromUtf8(row.description);
        skill.config = QStringLiteral(R"({"folder_path":"/home/user/skills/writer"})");
        base::test::wait(skills.createSkill(skill));
    }
    for (bool dark : {false, true}) {
        useTheme(dark);
        openTab(MobileEmployeeInfoController::skillTab);
        ASSERT_TRUE(showsRows(3));
        QStringList badges;
        for (const auto *tile : skillView()->tiles())
            badges << tile->badge();
        badges.sort();
        EXPECT_EQ(badges, (QStringList{QStringLiteral("Config"), QStringLiteral("Folder"), QStringLiteral("Unknown")}));
        png(QStringLiteral("mobile_skill_tab"), dark);
        tap(skillView()->addButton());
        ASSERT_TRUE(editPage());
        base::test::wait(editPage()->useFolder(folder(QStringLiteral("empty"), {})));
        png(QStringLiteral("mobile_skill_edit_missing"), dark);
        Routes::webRouter().pop();
        settle();
        ASSERT_TRUE(showsRows(3));
        tap(skillView()->tiles()[0]->editButton());
        ASSERT_TRUE(editPage());
        png(QStringLiteral("mobile_skill_edit_folder"), dark);
        Routes::webRouter().pop();
        settle();
    }
    useTheme(false);
}

} // namespace
} // namespace tavrio::test
