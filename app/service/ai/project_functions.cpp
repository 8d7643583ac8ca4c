#include "app/service/ai/project_functions.h"

#include "app/service/ai/chat_functions.h"
#include "app/service/ai/function_args.h"
#include "app/service/project/project_service_impl.h"

namespace tavrio {

namespace {

base::Json textOrNull(const std::optional<QString> &value)
{
    return value ? base::Json(base::toStd(*value)) : base::Json();
}

base::Json hintOf(const QString &type)
{
    if (type == u"note")
        return "此技能关联到笔记，可以使用笔记相关函数获取内容";
    if (type == u"document")
        return "此技能关联到文档，可以使用文档相关函数获取内容";
    if (type == u"mcp")
        return "此技能是MCP配置，包含工具定义";
    return nullptr;
}

// Without a project there is nothing to read; an empty id simply names none.
std::optional<FunctionResult> withoutProject(const QString &name, const ToolCallContext &context)
{
    if (context.projectUuid)
        return std::nullopt;
    return FunctionResult::failure(name, QStringLiteral("未指定项目，请先选择一个项目"));
}

QCoro::Task<FunctionResult> getProjectSkills(base::Json, ToolCallContext context)
{
    if (auto refused = withoutProject(QStringLiteral("get_project_skills"), context))
        co_return *refused;
    try {
        const QList<ZoltProjectSkill> skills =
            co_await ProjectServiceImpl::getInstance(context.spaceId).querySkills(*context.projectUuid);
        if (skills.isEmpty())
            co_return FunctionResult::success(QStringLiteral("get_project_skills"),
                                              {{"skills", base::Json::array()}, {"message", "当前项目没有配置技能"}});
        base::Json rows = base::Json::array();
        for (const ZoltProjectSkill &skill : skills) {
            base::Json row{{"uuid", base::toStd(skill.uuid)},
                           {"title", textOrNull(skill.title)},
                           {"description", textOrNull(skill.description)},
                           {"type", base::toStd(skill.skillType)},
                           {"sortOrder", skill.sortOrder}};
            if (skill.skillType == u"note") {
                row["noteUuid"] = textOrNull(skill.noteUuid);
            } else if (skill.skillType == u"document") {
                row["documentUuid"] = textOrNull(skill.documentUuid);
            } else if (skill.skillType == u"mcp") {
                row["mcpConfig"] = textOrNull(skill.mcpConfig);
                row["fileConfig"] = textOrNull(skill.fileConfig);
            }
            rows.push_back(std::move(row));
        }
        const auto count = rows.size();
        co_return FunctionResult::success(
            QStringLiteral("get_project_skills"),
            {{"skills", std::move(rows)}, {"count", count}, {"projectUuid", base::toStd(*context.projectUuid)}});
    } catch (const std::exception &e) {
        co_return FunctionResult::failure(QStringLiteral("get_project_skills"),
                                          QStringLiteral("获取项目技能失败: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<FunctionResult> getProjectSkillDetail(base::Json args, ToolCallContext context)
{
    if (auto refused = withoutProject(QStringLiteral("get_project_skill_detail"), context))
        co_return *refused;
    try {
        const auto skillUuid = textArg(args, "skillUuid");
        if (!skillUuid)
            co_return FunctionResult::failure(QStringLiteral("get_project_skill_detail"),
                                              QStringLiteral("缺少技能UUID"));
        const QList<ZoltProjectSkill> skills =
            co_await ProjectServiceImpl::getInstance(context.spaceId).querySkills(*context.projectUuid);
        for (const ZoltProjectSkill &skill : skills) {
            if (skill.uuid != *skillUuid)
                continue;
            co_return FunctionResult::success(QStringLiteral("get_project_skill_detail"),
                                              {{"uuid", base::toStd(skill.uuid)},
                                               {"title", textOrNull(skill.title)},
                                               {"description", textOrNull(skill.description)},
                                               {"type", base::toStd(skill.skillType)},
                                               {"sortOrder", skill.sortOrder},
                                               {"noteUuid", textOrNull(skill.noteUuid)},
                                               {"documentUuid", textOrNull(skill.documentUuid)},
                                               {"mcpConfig", textOrNull(skill.mcpConfig)},
                                               {"fileConfig", textOrNull(skill.fileConfig)},
                                               {"hint", hintOf(skill.skillType)}});
        }
        co_return FunctionResult::failure(QStringLiteral("get_project_skill_detail"),
                                          QStringLiteral("技能不存在: ") + *skillUuid);
    } catch (const std::exception &e) {
        co_return FunctionResult::failure(QStringLiteral("get_project_skill_detail"),
                                          QStringLiteral("获取技能详情失败: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace

void ProjectFunctions::registerTools()
{
    ChatFunctions::registerTool({ToolSet::project,
                                 {QStringLiteral("get_project_skills"),
                                  QStringLiteral("获取当前项目的技能列表，包含技能的标题、描述、类型和详细配置"),
                                  functionSchema(base::Json::object())},
                                 std::nullopt, getProjectSkills});
    ChatFunctions::registerTool({ToolSet::project,
                                 {QStringLiteral("get_project_skill_detail"),
                                  QStringLiteral("获取指定技能的详细信息（标题、描述、类型等）"),
                                  functionSchema({{"skillUuid", property("string", "技能UUID")}}, {"skillUuid"})},
                                 std::nullopt, getProjectSkillDetail});
}

} // namespace tavrio
