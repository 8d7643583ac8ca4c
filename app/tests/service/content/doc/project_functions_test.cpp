/*
 * Runs the two project skill tools by name through ChatFunctions and checks the JSON they answer
 * and the error texts of refused calls. Skills are written through ProjectServiceImpl into the
 * fixture's space, and each tool call names that same space. A permission subscriber counts and
 * denies whatever is asked, so a test can show at its end that the tools raised no question.
 */
#include "app/tests/service/content/doc/doc_test_support.h"

#include "app/service/ai/chat_functions.h"
#include "app/service/ai/permission_service.h"
#include "app/service/ai/project_functions.h"
#include "app/service/project/project_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "base/testing/wait.h"

using namespace tavrio;
using base::test::wait;

namespace {

// The project tools through the dispatcher over the space's project skills.
class ProjectFunctionsTest : public test::DocAreaTest
{
protected:
    void SetUp() override
    {
        DocAreaTest::SetUp();
        // Both keep state outside the fixture, so they are cleared before this test subscribes and
        // registers its tools.
        PermissionService::resetForTesting();
        ChatFunctions::clearForTesting();
        wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
        // No rule is stored: the tools have no permission class, so nothing may be asked.
        PermissionService::instance().subscribe([this](std::shared_ptr<PermissionRequest> r) {
            ++questions;
            // Denying gives the request an answer, so a tool that asked by mistake would show in
            // the count and not be left waiting.
            PermissionService::instance().denyPermission(r->id);
        });
        ProjectFunctions::registerTools();
    }
    void TearDown() override
    {
        ChatFunctions::clearForTesting();
        // The subscriber captures this, so the permission service is reset while the fixture still
        // exists.
        PermissionService::resetForTesting();
        DocAreaTest::TearDown();
    }
    // Fills the note, document, MCP and file fields whatever the type is, so a field absent from
    // an answer was left out by the tool and not merely unset. The result is dereferenced
    // unchecked: creation has to succeed.
    QString addSkill(const char *type, qint64 sortOrder, bool deleted = false)
    {
        ZoltProjectSkill skill;
        skill.projectUuid = QStringLiteral("p1");
        skill.title = QStringLiteral("技能-%1").arg(QString::fromLatin1(type));
        skill.skillType = QString::fromLatin1(type);
        skill.sortOrder = sortOrder;
        skill.noteUuid = QStringLiteral("n1");
        skill.documentUuid = QStringLiteral("d1");
        skill.mcpConfig = QStringLiteral("{}");
        skill.fileConfig = QStringLiteral("[]");
        skill.deleted = deleted;
        return wait(ProjectServiceImpl::getInstance(spaceId).createSkill(skill))->uuid;
    }
    FunctionResult call(const QString &name, base::Json args, std::optional<QString> project)
    {
        return wait(ChatFunctions::executeFunction(name, std::move(args), std::move(project), std::nullopt, spaceId));
    }

    int questions = 0;
};

} // namespace

TEST_F(ProjectFunctionsTest, WithoutAProjectNothingIsReadAndAnEmptyProjectHasNoSkills)
{
    // With a skill in place, the errors below come from the absent project and not from an empty
    // space.
    addSkill("note", 1);
    for (const char *name : {"get_project_skills", "get_project_skill_detail"})
        EXPECT_EQ(call(name, base::Json::object(), std::nullopt).error, QStringLiteral("未指定项目，请先选择一个项目"))
            << name;
    // QString() is a project argument that is present but empty, unlike std::nullopt: it gives
    // success with an empty list and a message.
    const FunctionResult empty = call("get_project_skills", base::Json::object(), QString());
    ASSERT_TRUE(empty.isSuccess);
    EXPECT_EQ(*empty.data, base::Json({{"skills", base::Json::array()}, {"message", "当前项目没有配置技能"}}));
    EXPECT_EQ(questions, 0);
}

TEST_F(ProjectFunctionsTest, RowsCarryTheFieldsOfTheirTypeInSortOrder)
{
    // Created in the order 3, 1, 2, 4, so the expected order can only come from sortOrder. The
    // deleted skill has 0 and would come first if it were listed.
    const QString mcp = addSkill("mcp", 3);
    const QString note = addSkill("note", 1);
    const QString document = addSkill("document", 2);
    const QString other = addSkill("script", 4);
    const QString gone = addSkill("note", 0, true);
    const FunctionResult r = call("get_project_skills", base::Json::object(), QStringLiteral("p1"));
    ASSERT_TRUE(r.isSuccess) << r.error.value_or(QString()).toStdString();
    const base::Json &skills = (*r.data)["skills"];
    ASSERT_EQ(skills.size(), 4u);
    EXPECT_EQ((*r.data)["count"], 4);
    EXPECT_EQ((*r.data)["projectUuid"], "p1");
    struct Row
    {
        QString uuid;
        std::vector<std::string> extra;
    };
    const Row rows[] = {{note, {"noteUuid"}}, {document, {"documentUuid"}}, {mcp, {"mcpConfig", "fileConfig"}}, {other, {}}};
    for (size_t i = 0; i < 4; ++i) {
        std::vector<std::string> keys;
        for (auto it = skills[i].begin(); it != skills[i].end(); ++it)
            keys.push_back(it.key());
        // Keys are compared in order, too. A note ends with noteUuid and has six keys, an mcp
        // skill seven, and the unknown type "script" just these five.
        std::vector<std::string> expected{"uuid", "title", "description", "type", "sortOrder"};
        expected.insert(expected.end(), rows[i].extra.begin(), rows[i].extra.end());
        EXPECT_EQ(skills[i]["uuid"], base::toStd(rows[i].uuid));
        EXPECT_EQ(keys, expected) << i;
    }

    struct Detail
    {
        QString uuid;
        base::Json hint;
    };
    // The type "script" has no hint text, so JSON null is expected for it.
    const Detail details[] = {{note, "此技能关联到笔记，可以使用笔记相关函数获取内容"},
                              {document, "此技能关联到文档，可以使用文档相关函数获取内容"},
                              {mcp, "此技能是MCP配置，包含工具定义"},
                              {other, nullptr}};
    for (const Detail &d : details) {
        const FunctionResult detail = call("get_project_skill_detail", {{"skillUuid", base::toStd(d.uuid)}}, "p1");
        ASSERT_TRUE(detail.isSuccess);
        EXPECT_EQ((*detail.data)["hint"], d.hint);
        // Unlike the list, the detail has the same ten keys for each type, so even a note reports
        // its fileConfig.
        EXPECT_EQ((*detail.data).size(), 10u);
        EXPECT_EQ((*detail.data)["fileConfig"], "[]");
    }
    // Deleted skills are gone, and the uuid must match exactly.
    EXPECT_EQ(call("get_project_skill_detail", {{"skillUuid", base::toStd(gone)}}, "p1").error,
              QStringLiteral("技能不存在: ") + gone);
    EXPECT_EQ(call("get_project_skill_detail", {{"skillUuid", base::toStd(note.toUpper())}}, "p1").error,
              QStringLiteral("技能不存在: ") + note.toUpper());
    // A missing argument has its own error text; an unknown uuid is repeated in the message as it
    // was passed.
    EXPECT_EQ(call("get_project_skill_detail", base::Json::object(), "p1").error, QStringLiteral("缺少技能UUID"));
    EXPECT_EQ(questions, 0);
}
