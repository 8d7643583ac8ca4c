/*
 * Turns what the user is looking at (a note, task, document, search result or custom data) into
 * system prompt text for the assistant, and converts that context to and from JSON. The
 * constructor takes the fields directly, while task() and fromJson() prepare them first.
 * buildSystemPrompt() then reads the free-form data object through small helpers that treat a
 * missing key and a JSON null alike. A context of type none yields a fixed prompt; any other type
 * gets general lines, lines for its type and, when data holds a string projectUuid, a project
 * section.
 */
#include "app/service/ai/chat_context.h"

#include "app/service/ai/chat_message.h"
#include "base/clock.h"
#include "base/error.h"

namespace tavrio {

namespace {

// Indexed by the numeric value of ChatContextType, so the order must match the enum. The same
// names are written by toJson() and looked up by fromJson(), so renaming or reordering one changes
// how saved contexts are read.
const QStringList kTypeNames{"none", "note", "task", "document", "searchResult", "custom"};

// Has to run before data[key] on a const Json, which has no value to hand back for a missing key.
bool present(const base::Json &data, const char *key) { return data.contains(key) && !data[key].is_null(); }

// Strings come out without quotes; anything else becomes its JSON text, so the number 3 gives "3"
// and a list gives its bracketed form.
QString text(const base::Json &v) { return v.is_string() ? base::fromStd(v.get<std::string>()) : base::fromStd(v.dump()); }

// An empty result can mean missing, null or an empty string; callers that must tell these apart
// check present() as well.
QString textOf(const base::Json &data, const char *key) { return present(data, key) ? text(data[key]) : QString(); }

bool nonEmptyText(const base::Json &data, const char *key)
{
    return present(data, key) && data[key].is_string() && !data[key].get<std::string>().empty();
}

bool nonEmptyList(const base::Json &data, const char *key)
{
    return present(data, key) && data[key].is_array() && !data[key].empty();
}

// Counts UTF-16 units and adds the dots on top: with n = 200, a text of 200 is unchanged and one
// of 201 becomes 203 long.
QString cut(const QString &s, int n) { return s.size() > n ? s.left(n) + QStringLiteral("...") : s; }

// An unlisted key is its own label, so custom data with unknown keys is still shown.
QString label(const std::string &key)
{
    static const QMap<QString, QString> labels{{"projectUuid", "项目ID"},         {"projectTitle", "项目标题"},
                                               {"projectDescription", "项目描述"}, {"projectPath", "项目路径"},
                                               {"projectWorkPath", "工作空间路径"}, {"projectGitUrl", "Git地址"}};
    const QString k = base::fromStd(key);
    return labels.value(k, k);
}

// A missing type reads as unknown, while a type without a translation is passed through as it
// stands.
QString skillTypeLabel(const base::Json &skill)
{
    if (!present(skill, "type"))
        return QStringLiteral("未知");
    const QString t = text(skill["type"]);
    if (t == QLatin1String("note")) return QStringLiteral("笔记");
    if (t == QLatin1String("document")) return QStringLiteral("文档");
    if (t == QLatin1String("mcp")) return QStringLiteral("MCP配置");
    return t;
}

QString projectPrompt(const base::Json &data)
{
    QString p = QStringLiteral("## 项目上下文\n\n");
    // The title line depends on presence and the description line on non-empty text, so an empty
    // title still gets a line but an empty description does not.
    const bool hasTitle = present(data, "projectTitle");
    const QString description = textOf(data, "projectDescription");
    if (hasTitle || present(data, "projectDescription")) {
        p += QStringLiteral("**项目信息**\n");
        if (hasTitle)
            p += QStringLiteral("- 项目名称: ") + textOf(data, "projectTitle") + u'\n';
        if (!description.isEmpty())
            p += QStringLiteral("- 项目描述: ") + description + u'\n';
        p += u'\n';
    }
    const QString workPath = textOf(data, "projectWorkPath");
    if (!workPath.isEmpty()) {
        p += QStringLiteral("**工作空间**\n- 工作目录: `") + workPath + QStringLiteral("`\n- 项目路径: `") + workPath
             + QStringLiteral("`\n- 你可以在此目录下读取、创建和修改项目文件\n\n");
    }
    // Also decides the version control reminder among the closing notes, so both appear or vanish
    // together.
    const QString git = textOf(data, "projectGitUrl");
    if (!git.isEmpty())
        p += QStringLiteral("**代码仓库**\n- Git 地址: ") + git + QStringLiteral("\n- 你可以执行 Git 命令来管理代码版本\n\n");
    if (nonEmptyList(data, "projectSkills")) {
        p += QStringLiteral("**项目技能**\n此项目配置了以下技能和知识库，可以帮助你更好地理解项目:\n\n");
        for (const base::Json &skill : data["projectSkills"]) {
            p += QStringLiteral("### ") + textOf(skill, "title") + QStringLiteral(" [") + skillTypeLabel(skill)
                 + QStringLiteral("]\n");
            const QString d = textOf(skill, "description");
            // Drops blank lines so that a description stays one compact block under its heading.
            // trimmed() is only the test, so kept lines hold their indentation: "a", "", "  b"
            // gives "a" and "  b".
            for (const QString &line : d.split(u'\n'))
                if (!line.trimmed().isEmpty())
                    p += line + u'\n';
            p += u'\n';
        }
        p += QStringLiteral("**提示**: 你可以使用 `get_project_skill_detail` 获取技能的完整内容和配置信息。\n\n");
    }
    p += QStringLiteral("**你的能力**\n"
                        "1. **代码分析**: 读取和理解项目代码结构\n"
                        "2. **文件操作**: 创建、修改、删除项目文件\n"
                        "3. **Git 操作**: 执行 Git 命令（提交、拉取、推送等）\n"
                        "4. **代码生成**: 根据需求生成符合项目规范的代码\n"
                        "5. **问题排查**: 分析和修复项目中的问题\n"
                        "6. **技能调用**: 可以调用项目的技能来获取更多上下文信息\n"
                        "\n"
                        "**注意事项**\n"
                        "- 在修改文件前，请先确认文件路径和工作目录\n"
                        "- 遵循项目的代码规范和最佳实践\n");
    if (!git.isEmpty())
        p += QStringLiteral("- 重要修改建议使用 Git 进行版本管理\n");
    p += QStringLiteral("- 如需执行危险操作（如删除文件），请先告知用户并确认\n"
                        "- 可以使用 `get_project_skills` 查看所有技能\n"
                        "- 可以使用 `get_project_skill_detail` 获取技能的详细内容\n");
    return p;
}

} // namespace

// The type must lie within kTypeNames, since at() does not tolerate an index out of range.
QString chatContextTypeName(ChatContextType type) { return kTypeNames.at(int(type)); }

ChatContext::ChatContext(ChatContextType type_, std::optional<QString> entityId_, std::optional<QString> entityTitle_,
                         base::Json data_, std::optional<QString> description_, std::optional<QDateTime> createdAt_)
    : type(type_), entityId(std::move(entityId_)), entityTitle(std::move(entityTitle_)), data(std::move(data_)),
      description(std::move(description_)), createdAt(createdAt_.value_or(base::Clock::current().nowLocal()))
{
}

// The description goes into data, as null when absent, and buildSystemPrompt() then leaves out its
// task line. The context's own description is the sentence built from the title, so a prompt can
// carry both.
ChatContext ChatContext::task(const QString &taskId, const QString &title, const std::optional<QString> &description)
{
    return ChatContext(ChatContextType::task, taskId, title,
                       base::Json{{"description", description ? base::Json(base::toStd(*description)) : base::Json()}},
                       QStringLiteral("当前正在查看任务: ") + title);
}

QString ChatContext::summary() const
{
    // Checked first, so a context of type none ignores any description it holds.
    if (type == ChatContextType::none)
        return QStringLiteral("无上下文");
    // Only an absent description falls back to the type name; an empty one is returned empty.
    return description.value_or(chatContextTypeName(type));
}

QString ChatContext::buildSystemPrompt() const
{
    QString p = QStringLiteral("你是Tavrio智能助手，可以帮助用户管理笔记、任务和文档。\n\n");
    // Returns before the project section, so project data under type none never reaches the
    // prompt.
    if (type == ChatContextType::none)
        return p + QStringLiteral("当前没有特定上下文，请根据用户需求提供帮助。\n");
    p += QStringLiteral("当前上下文:\n- 类型: ") + chatContextTypeName(type) + u'\n';
    if (entityTitle) p += QStringLiteral("- 标题: ") + *entityTitle + u'\n';
    if (entityId) p += QStringLiteral("- ID: ") + *entityId + u'\n';
    if (description) p += QStringLiteral("- 描述: ") + *description + u'\n';
    switch (type) {
    case ChatContextType::note:
        if (nonEmptyText(data, "content"))
            p += QStringLiteral("- 内容预览: ") + cut(textOf(data, "content"), 200) + u'\n';
        if (nonEmptyList(data, "tags")) {
            QStringList tags;
            for (const base::Json &t : data["tags"])
                tags.append(text(t));
            p += QStringLiteral("- 标签: ") + tags.join(QStringLiteral(", ")) + u'\n';
        }
        break;
    case ChatContextType::task:
        if (nonEmptyText(data, "description"))
            p += QStringLiteral("- 任务描述: ") + cut(textOf(data, "description"), 200) + u'\n';
        break;
    case ChatContextType::document:
        if (present(data, "repoTitle")) p += QStringLiteral("- 文档仓库: ") + textOf(data, "repoTitle") + u'\n';
        if (present(data, "groupTitle")) p += QStringLiteral("- 文档分组: ") + textOf(data, "groupTitle") + u'\n';
        break;
    case ChatContextType::searchResult:
        if (present(data, "keyword")) p += QStringLiteral("- 搜索关键词: ") + textOf(data, "keyword") + u'\n';
        // Only the count is given, not the results, and an empty list adds no line at all.
        if (nonEmptyList(data, "results"))
            p += QStringLiteral("- 结果数量: ") + QString::number(data["results"].size()) + u'\n';
        break;
    case ChatContextType::custom:
        if (!data.empty()) {
            p += QStringLiteral("- 详细信息:\n");
            // Nested values such as a list of skills are printed as JSON text on one line.
            // it.key() needs data to be an object, which fromJson() enforces.
            for (auto it = data.begin(); it != data.end(); ++it)
                if (!it.value().is_null())
                    p += QStringLiteral("  - ") + label(it.key()) + QStringLiteral(": ") + text(it.value()) + u'\n';
        }
        break;
    case ChatContextType::none:
        break;
    }
    // Applies to each type that gets this far. For a custom context the project fields therefore
    // appear twice: as labelled entries above and again in this section.
    if (present(data, "projectUuid") && data["projectUuid"].is_string())
        p += projectPrompt(data);
    return p;
}

// Absent optionals are written as null, which fromJson() reads back as absent.
base::Json ChatContext::toJson() const
{
    const auto opt = [](const std::optional<QString> &t) { return t ? base::Json(base::toStd(*t)) : base::Json(); };
    return base::Json{{"type", base::toStd(chatContextTypeName(type))}, {"entityId", opt(entityId)},
                      {"entityTitle", opt(entityTitle)},                 {"data", data},
                      {"description", opt(description)},                 {"createdAt", base::toStd(chatTimeText(createdAt))}};
}

// Strict about shape but lenient about the type name: a non-object input, a non-string text field
// or non-object data throws, while a missing or unknown type becomes none.
ChatContext ChatContext::fromJson(const base::Json &json)
{
    if (!json.is_object())
        throw base::Error(QStringLiteral("上下文不是对象"));
    const auto optText = [&](const char *key) -> std::optional<QString> {
        if (!present(json, key))
            return std::nullopt;
        if (!json[key].is_string())
            throw base::Error(QStringLiteral("上下文字段类型错误: ") + QString::fromLatin1(key));
        return base::fromStd(json[key].get<std::string>());
    };
    const auto typeName = optText("type");
    // Position in kTypeNames is the enum value: "task" gives 2, and an unknown name gives -1,
    // which is mapped to none below instead of being cast.
    const int index = typeName ? kTypeNames.indexOf(*typeName) : -1;
    if (present(json, "data") && !json["data"].is_object())
        throw base::Error(QStringLiteral("上下文字段类型错误: data"));
    const auto created = optText("createdAt");
    // Missing data becomes an empty object so that later lookups by key work, and a missing
    // createdAt lets the constructor use the current local time.
    return ChatContext(index < 0 ? ChatContextType::none : static_cast<ChatContextType>(index), optText("entityId"),
                       optText("entityTitle"), present(json, "data") ? json["data"] : base::Json::object(),
                       optText("description"), created ? std::optional(parseChatTime(*created)) : std::nullopt);
}

QString ChatContext::toString() const
{
    return QStringLiteral("ChatContext(type: ChatContextType.") + chatContextTypeName(type)
           + QStringLiteral(", entityTitle: ") + entityTitle.value_or(QStringLiteral("null")) + u')';
}

} // namespace tavrio
