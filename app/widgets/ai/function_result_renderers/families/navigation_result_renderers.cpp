/*
 * Builds the card bodies for four tool results about pages and project skills.
 * navigationResultRenderers() ties a tool name to its titles, icon and builder. A builder reads
 * the result record through result_fields and appends items to model.body in the order they should
 * appear. The builders share no state and set no open action.
 */
#include "app/widgets/ai/function_result_renderers/families/result_body_lines.h"
#include "app/widgets/ai/function_result_renderers/families/result_record_fields.h"
#include "app/widgets/ai/function_result_renderers/function_result_render_model.h"

namespace tavrio {

namespace navigation_rows {

using namespace result_lines;
using namespace result_fields;

// Caps only the rows: with 8 skills the count line still says 8 and five rows follow.
constexpr int kListedSkills = 5;

void buildNavigated(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    if (!context.record)
        return;
    // Falls back from page to target to a fixed text, so a record always yields one chip. A null
    // page counts as absent: {"page": null, "target": "notes"} shows "notes".
    const QString page =
        shown(context.record, "page").value_or(shown(context.record, "target").value_or(QStringLiteral("未知页面")));
    ResultBodyItem chip = chips({page}, Tone::Primary);
    chip.gapAbove = 8;
    model.body << chip;
}

void buildCurrentPage(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    if (!context.record)
        return;
    if (const auto page = shown(context.record, "page"))
        model.body << line(Kind::Title, *page, 8);
    if (const auto route = shown(context.record, "route")) {
        ResultBodyItem routeLine = line(Kind::Faded, *route);
        routeLine.monospace = true;
        model.body << routeLine;
    }
}

void buildSkills(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    // skills may be nullptr, but count is then 0, so the loop below never dereferences it. A
    // missing record therefore ends as the "暂无技能" line.
    const base::Json *skills = array(context.record, "skills");
    const int count = arrayLength(context.record, "skills");
    model.body << line(Kind::Small,
                       count < 1 ? QStringLiteral("暂无技能") : QStringLiteral("共有 %1 个技能").arg(count), 8);
    for (int i = 0; i < count && i < kListedSkills; ++i) {
        // An entry that is not an object, or has no title, still takes a row under the placeholder
        // name, which keeps the rows in step with the count.
        ResultBodyItem row = line(Kind::Small, shown((*skills)[i], "title").value_or(QStringLiteral("未知技能")),
                                  i == 0 ? 8 : 4);
        row.icon = QStringLiteral("circle");
        row.iconTone = Tone::Primary;
        row.maxLines = 1;
        model.body << row;
    }
}

void buildSkillDetail(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    if (!context.record)
        return;
    if (const auto title = shown(context.record, "title"))
        model.body << line(Kind::Title, *title, 8);
    if (const auto description = shown(context.record, "description")) {
        ResultBodyItem faded = line(Kind::Faded, *description, 4);
        faded.maxLines = 3;
        model.body << faded;
    }
    if (const auto type = shown(context.record, "type")) {
        ResultBodyItem chip = chips({*type}, Tone::Primary);
        chip.gapAbove = 4;
        model.body << chip;
    }
}

} // namespace navigation_rows

QList<FunctionResultRendererEntry> navigationResultRenderers()
{
    using namespace navigation_rows;
    return {
        entry("navigate_to", "导航到页面", "导航成功", "导航失败", "navigation_outlined", buildNavigated),
        entry("current_page", "获取当前页面", "当前页面", "获取失败", "web", buildCurrentPage),
        entry("get_project_skills", "获取项目技能列表", "获取项目技能成功", "获取项目技能失败", "extension",
              buildSkills),
        entry("get_project_skill_detail", "获取项目技能详情", "获取技能详情成功", "获取技能详情失败",
              "settings_suggest", buildSkillDetail),
    };
}

} // namespace tavrio
