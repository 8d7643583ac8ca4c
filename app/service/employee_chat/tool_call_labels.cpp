/*
 * Gives each tool call a display label and a one-line summary of its result. Both start from the
 * same lookup in a constant table, whose row also says how the summary is made: a fixed text, a
 * title, a count or the first line of command output. Tools without a row, and rows marked
 * generic, try a title, then a count, then a plain "done" text. Titles and counts are found by
 * pattern in the raw text without parsing it, so the result need not be valid JSON as a whole.
 */
#include "app/service/employee_chat/tool_call_labels.h"

#include <QHash>
#include <QRegularExpression>

namespace tavrio {

namespace {

// Chooses how `resultSummary` builds its line. `fixed` ignores the result text, `title` and
// `count` search it and use the row's fallback when nothing is found, `command` shows output, and
// `generic` tries title and count without a prefix or item name.
enum class Summary { fixed, title, count, command, generic };

struct ToolRow
{
    QString label;
    Summary summary = Summary::generic;
    QString argument; // title prefix or counted item name
    QString fallback; // fixed text, or the text when nothing was extracted
};

const QString kMcpPrefix = QStringLiteral("mcp__tavrio__");

// Keyed by the bare tool name; "mcp__tavrio__" names are looked up without their prefix.
const QHash<QString, ToolRow> &rows()
{
    // Built once, on first use, and never changed afterwards, which is why `rowFor` can hand out
    // pointers into it.
    static const QHash<QString, ToolRow> table = [] {
        QHash<QString, ToolRow> t;
        auto title = [&t](const char *name, const char *label, const char *prefix, const char *fallback) {
            t.insert(QString::fromUtf8(name), {QString::fromUtf8(label), Summary::title, QString::fromUtf8(prefix),
                                               QString::fromUtf8(fallback)});
        };
        // `item` follows the number directly, so it carries its own measure word: 3 with "条笔记"
        // reads "找到3条笔记".
        auto count = [&t](const char *name, const char *label, const char *item, const char *fallback) {
            t.insert(QString::fromUtf8(name), {QString::fromUtf8(label), Summary::count, QString::fromUtf8(item),
                                               QString::fromUtf8(fallback)});
        };
        auto fixed = [&t](const char *name, const char *label, const char *text) {
            t.insert(QString::fromUtf8(name), {QString::fromUtf8(label), Summary::fixed, {}, QString::fromUtf8(text)});
        };
        title("create_note", "创建笔记", "创建笔记", "笔记已创建");
        count("search_notes", "搜索笔记", "条笔记", "搜索完成");
        fixed("update_note", "更新笔记", "笔记已更新");
        fixed("delete_note", "删除笔记", "笔记已删除");
        title("open_note", "打开笔记", "打开笔记", "笔记已打开");
        title("create_task", "创建任务", "创建任务", "任务已创建");
        count("search_tasks", "搜索任务", "个任务", "搜索完成");
        fixed("update_task", "更新任务", "任务已更新");
        fixed("delete_task", "删除任务", "任务已删除");
        fixed("get_task", "获取任务", "任务信息已获取");
        title("create_task_item", "创建任务项", "创建任务项", "任务项已创建");
        fixed("update_task_item", "更新任务项", "任务项已更新");
        fixed("delete_task_item", "删除任务项", "任务项已删除");
        title("complete_task_item", "完成任务项", "完成任务项", "任务项已完成");
        title("create_document", "创建文档", "创建文档", "文档已创建");
        title("open_document", "打开文档", "打开文档", "文档已打开");
        count("search_task_items", "搜索任务项", "个任务项", "搜索完成");
        fixed("query_task_tree", "查询任务树", "任务树已查询");
        fixed("query_task_note", "查询任务笔记", "任务笔记已查询");
        fixed("create_task_note", "创建任务笔记", "任务笔记已创建");
        fixed("get_task_actual_time", "获取任务耗时", "任务耗时已获取");
        fixed("get_task_statistics", "获取任务统计", "任务统计已获取");
        // Stored under its full name, because `rowFor` strips only the "mcp__tavrio__" prefix and
        // this tool comes with another one.
        fixed("mcp__web_reader__webReader", "读取网页内容", "网页内容已读取");
        fixed("Read", "读取文件", "文件已读取");
        count("Grep", "搜索内容", "个匹配", "搜索完成");
        count("Glob", "查找文件", "个文件", "文件查找完成");
        // Needs no fallback text, since `extractCommandOutput` returns a line for every input.
        t.insert(QStringLiteral("Bash"), {QStringLiteral("执行命令"), Summary::command, {}, {}});
        t.insert(QStringLiteral("Write"), {QStringLiteral("写入文件"), Summary::generic, {}, {}});
        t.insert(QStringLiteral("Edit"), {QStringLiteral("编辑文件"), Summary::generic, {}, {}});
        // The app's own function tools that do what a coding-agent tool does.
        t.insert(QStringLiteral("read_file"), t.value(QStringLiteral("Read")));
        // These rows are copies, so the source rows must already be in the table. Moved above
        // them, `value` would return an empty row and the tool would lose its label.
        t.insert(QStringLiteral("grep"), t.value(QStringLiteral("Grep")));
        t.insert(QStringLiteral("bash"), t.value(QStringLiteral("Bash")));
        t.insert(QStringLiteral("write_file"), t.value(QStringLiteral("Write")));
        return t;
    }();
    return table;
}

// "mcp__tavrio__create_note" and "create_note" reach the same row. The match is case-sensitive, so
// "Bash" and "bash" each need an entry. Returns nullptr for an unknown tool.
const ToolRow *rowFor(const QString &toolName)
{
    const QString key = toolName.startsWith(kMcpPrefix) ? toolName.mid(kMcpPrefix.size()) : toolName;
    const auto it = rows().constFind(key);
    return it == rows().constEnd() ? nullptr : &*it;
}

} // namespace

QString ToolCallLabels::chineseName(const QString &toolName)
{
    const ToolRow *row = rowFor(toolName);
    // An unknown tool gets back the name as it came in, with any prefix still on it.
    return row ? row->label : toolName;
}

QString ToolCallLabels::resultSummary(const QString &toolName, const QString &text)
{
    const ToolRow *row = rowFor(toolName);
    if (!row || row->summary == Summary::generic) {
        // Without a prefix the bare title is the whole summary. A result holding only "count": 3
        // gives "找到3项", and a `Write` result with neither title nor count gives "写入文件完成".
        if (auto title = extractTitle(text, std::nullopt))
            return *title;
        if (auto count = extractCount(text, std::nullopt))
            return *count;
        return chineseName(toolName) + QStringLiteral("完成");
    }
    switch (row->summary) {
    case Summary::fixed: return row->fallback;
    case Summary::title: return extractTitle(text, row->argument).value_or(row->fallback);
    case Summary::count: return extractCount(text, row->argument).value_or(row->fallback);
    case Summary::command: return extractCommandOutput(text);
    case Summary::generic: break;
    }
    return row->fallback;
}

// With the prefix "创建笔记", a result containing "title": "周报" gives "创建笔记：周报". Returns nullopt when
// neither field yields a value, which leaves the choice of fallback to the caller.
std::optional<QString> ToolCallLabels::extractTitle(const QString &text, const std::optional<QString> &prefix)
{
    static const QRegularExpression titleRe(QStringLiteral(R"re("title"\s*:\s*"([^"]+)")re"));
    static const QRegularExpression nameRe(QStringLiteral(R"re("name"\s*:\s*"([^"]+)")re"));
    std::optional<QString> title;
    // The plain text search spares the regular expression when the field does not occur at all.
    if (text.contains(QStringLiteral("\"title\""))) {
        const auto m = titleRe.match(text);
        if (m.hasMatch())
            title = m.captured(1);
    }
    // "name" counts only when no title was found. An empty title does not match the pattern, so it
    // also leads here.
    if (!title && text.contains(QStringLiteral("\"name\""))) {
        const auto m = nameRe.match(text);
        if (m.hasMatch())
            title = m.captured(1);
    }
    if (!title)
        return std::nullopt;
    // A title of 20 characters stays whole; one of 21 is cut to 20 and gets three dots. The prefix
    // is added afterwards and does not count towards the limit.
    if (title->size() > kTitleLimit)
        title = title->left(kTitleLimit) + QStringLiteral("...");
    return prefix ? *prefix + QStringLiteral("：") + *title : *title;
}

std::optional<QString> ToolCallLabels::extractCount(const QString &text, const std::optional<QString> &itemName)
{
    const QString item = itemName.value_or(QStringLiteral("项"));
    static const QRegularExpression fields[] = {
        QRegularExpression(QStringLiteral(R"re("count"\s*:\s*(\d+))re")),
        QRegularExpression(QStringLiteral(R"re("total"\s*:\s*(\d+))re")),
        QRegularExpression(QStringLiteral(R"re("length"\s*:\s*(\d+))re")),
        QRegularExpression(QStringLiteral(R"re("size"\s*:\s*(\d+))re")),
    };
    // The order of the patterns decides, not the position in the text: "size": 5 followed by
    // "count": 2 gives 2. Only bare digits match, so a number in quotes is passed over.
    for (const QRegularExpression &re : fields) {
        const auto m = re.match(text);
        if (!m.hasMatch())
            continue;
        bool ok = false;
        const qlonglong n = m.captured(1).toLongLong(&ok);
        // Digits too large for a 64-bit number fail the conversion, and the next field is tried
        // instead of showing a wrong count.
        if (ok)
            return QStringLiteral("找到") + QString::number(n) + item;
    }
    // Reached when no count field was usable. For [{"id":1},{"id":2}] the opening braces are
    // counted, giving 2; an array without objects such as [] gives nullopt, so the caller shows
    // its fallback.
    if (text.trimmed().startsWith(u'[')) {
        static const QRegularExpression arrayRe(QStringLiteral(R"re(\[(.*)\])re"));
        const auto m = arrayRe.match(text);
        if (m.hasMatch()) {
            const auto objects = m.captured(1).count(u'{');
            if (objects > 0)
                return QStringLiteral("找到") + QString::number(objects) + item;
        }
    }
    return std::nullopt;
}

// Shows the first line with visible text. Only truly empty text is reported as no output; text
// made up of blank lines or escape codes ends at the last return.
QString ToolCallLabels::extractCommandOutput(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("命令执行完成（无输出）");
    static const QRegularExpression escapes(QStringLiteral("\\x1B\\[[0-9;]*[mGKH]"));
    QString clean = text;
    // Colour and cursor codes go before the lines are examined; otherwise a line holding nothing
    // but a colour reset would count as visible, and codes would use up the length limit.
    clean.remove(escapes);
    for (const QString &line : clean.split(u'\n')) {
        QString visible = line.trimmed();
        if (visible.isEmpty())
            continue;
        // The limit covers the output line alone: 30 characters stay as they are, 31 become 30 and
        // three dots, and the "命令：" prefix comes on top.
        if (visible.size() > kCommandLineLimit)
            visible = visible.left(kCommandLineLimit) + QStringLiteral("...");
        return QStringLiteral("命令：") + visible;
    }
    return QStringLiteral("命令已执行");
}

} // namespace tavrio
