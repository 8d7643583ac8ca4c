/*
 * Replaces exact pieces of text in one file, all or nothing. The tool's execute checks the
 * arguments on the coroutine and collects them as a list of patches, then hands copies of it to
 * applyPatches in the background. There the file is read whole, the patches are applied in turn to
 * one working string, and that string is written back after the last patch has matched. A patch
 * that is not found, or found twice, ends the run with the file untouched.
 */
#include "agent/src/agent/tool/builtin/file_edit_tools.h"
#include "agent/src/agent/tool/builtin/regular_file.h"

#include "agent/src/agent/tool/builtin/file_text.h"
#include "agent/src/agent/tool/builtin/read_size_limit.h"
#include "agent/src/agent/tool/tool_answer_bound.h"
#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/persistence/state_error.h"

#include "base/background.h"

#include <QFileInfo>
#include <QList>

namespace agent {
namespace {

// Longest piece of the model's old_text that a hint repeats, in characters.
constexpr qsizetype kQuotedChars = 200;

struct Patch
{
    QString oldText;
    QString newText;
};

int lineNumberAt(const QString &text, qsizetype position)
{
    return 1 + static_cast<int>(QStringView(text).left(position).count(u'\n'));
}

// Looks for the first line of `oldText` alone, without its outer blanks, so a patch that failed
// over indentation or over a later line can still be located. "    return x;\n}" is searched as
// "return x;". The answer is empty when that line is not in the text either.
QString closestMatchHint(const QString &working, const QString &oldText)
{
    const QString first = oldText.section(u'\n', 0, 0).trimmed();
    // A very short line such as "}" would be found almost anywhere and point to the wrong place.
    // An old_text that begins with a line break has an empty first line and ends here too.
    if (first.size() < 5)
        return {};
    const qsizetype at = working.indexOf(first);
    if (at < 0)
        return {};
    // The model's own text comes back only as far as it helps find the place.
    const QString quoted = first.size() > kQuotedChars
                               ? leadingChars(first, kQuotedChars) + QStringLiteral("... (%1 chars)").arg(first.size())
                               : first;
    return QStringLiteral(
               "Found similar text \"%1\" at line %2. The surrounding context or whitespace may not match exactly.")
        .arg(quoted)
        .arg(lineNumberAt(working, at));
}

// `patches` must not be empty, since the creation branch takes its first element; execute refuses
// an empty list beforehand.
tool::ToolResult applyPatches(const QString &path, const QList<Patch> &patches, bool createIfMissing)
{
    if (!QFileInfo(path).isFile()) {
        // Something that exists but is neither file nor folder, such as a device or a pipe, gets
        // its own message. A folder falls to the next test and is reported as not found even with
        // createIfMissing, so creation is reached just for a path where nothing exists.
        if (QFileInfo::exists(path) && !QFileInfo(path).isDir())
            return tool::ToolResult::error(notRegularFileText(path));
        if (QFileInfo::exists(path) || !createIfMissing)
            return tool::ToolResult::error(QStringLiteral("File not found: ") + path);
        // With no text to search, old_text has no meaning here: the first patch's new_text becomes
        // the whole content and further patches are not looked at.
        const QString &content = patches.first().newText;
        if (const auto error = FileText::write(path, content, false))
            return tool::ToolResult::error(QStringLiteral("Failed to create file: ") + *error);
        return tool::ToolResult::success(
            QStringLiteral("File created: %1\nContent: %2 characters written.").arg(path).arg(content.size()));
    }
    // The text and its patched copy are held whole: a huge file is refused
    // before a byte of it is read.
    if (const qint64 size = QFileInfo(path).size(); size > kToolEditMaxBytes)
        return tool::ToolResult::error(QStringLiteral("Failed to read file: the file holds %1 bytes, more than the %2 "
                                                      "bytes file_patch edits")
                                           .arg(size)
                                           .arg(kToolEditMaxBytes));
    // The limit is passed again because the file may have grown since its size was asked.
    const FileText::Read read = FileText::read(path, kToolEditMaxBytes);
    if (!read.text)
        return tool::ToolResult::error(QStringLiteral("Failed to read file: ") + read.error);

    // Patches change this copy, so an early return from the loop leaves the disk as it was.
    QString working = *read.text;
    QStringList report;
    // Each patch searches the text its predecessors left. On "a b", patch a→b gives "b b", and a
    // second patch b→c is then refused because "b" occurs twice.
    for (qsizetype k = 0; k < patches.size(); ++k) {
        const Patch &patch = patches.at(k);
        const qsizetype at = working.indexOf(patch.oldText);
        if (at < 0) {
            QString message = QStringLiteral("Patch %1 failed: old_text not found in file.\n").arg(k + 1);
            const QString hint = closestMatchHint(working, patch.oldText);
            if (!hint.isEmpty())
                message += QStringLiteral("Hint: ") + hint + u'\n';
            return tool::ToolResult::error(message + QStringLiteral("File: ") + path);
        }
        // The second search starts one character after the first match, not behind its end, so
        // overlapping matches count as well: "aa" in "aaa" is found at 0 and at 1. An empty
        // old_text matches at every position and is refused here whenever the file holds text.
        if (working.indexOf(patch.oldText, at + 1) >= 0)
            return tool::ToolResult::error(
                QStringLiteral("Patch %1 failed: old_text matches multiple locations in file. Please provide more "
                               "surrounding context to make the match unique.\nFile: ")
                    .arg(k + 1)
                + path);
        // Counted in the working text, so the line includes shifts made by earlier patches and can
        // differ from the line in the file as it was read.
        const int line = lineNumberAt(working, at);
        working.replace(at, patch.oldText.size(), patch.newText);
        report << QStringLiteral("Patch %1: applied at line %2 (%3 chars \u2192 %4 chars)")
                      .arg(k + 1)
                      .arg(line)
                      .arg(patch.oldText.size())
                      .arg(patch.newText.size());
    }
    // The one write for all patches; it replaces the file's whole content.
    if (const auto error = FileText::write(path, working, false))
        return tool::ToolResult::error(QStringLiteral("Failed to write file: ") + *error);
    return tool::ToolResult::success(QStringLiteral("Applied %1 patch(es) to %2\n\n").arg(patches.size()).arg(path)
                                     + report.join(u'\n'));
}

} // namespace

// The hint with a line number promised at the end of this text comes from closestMatchHint.
QString FilePatchTool::description() const
{
    return QStringLiteral(
        "对文件应用精确的文本补丁。每个补丁将 old_text 精确替换为 new_text。单次操作可应用多个补丁。\n\n"
        "与 file_write（覆盖整个文件）不同，此工具仅修改指定的文本片段，保留其余内容。\n\n"
        "适用场景：\n- 对文件的特定部分进行精准修改\n- 修复函数中的 bug 而不影响其余代码\n- 在一个文件中重命名变量\n"
        "- 更新 import 语句或配置值\n\n"
        "重要：old_text 必须精确匹配（包括空白和缩进）。匹配失败时会返回带有行号提示的错误。");
}

base::Json FilePatchTool::inputJsonSchema() const
{
    const base::Json item{
        {"type", "object"},
        {"properties",
         {{"old_text",
           {{"type", "string"}, {"description", "要查找和替换的精确文本，必须完全匹配（包括空白和缩进）。"}}},
          {"new_text", {{"type", "string"}, {"description", "替换后的文本。"}}}}},
        {"required", {"old_text", "new_text"}}};
    return base::Json{
        {"type", "object"},
        {"properties",
         {{"path", {{"type", "string"}, {"description", "目标文件的绝对路径。"}}},
          {"patches",
           {{"type", "array"},
            {"description", "要应用的补丁列表，每个补丁包含 old_text 和 new_text。"},
            {"items", item}}},
          {"create_if_missing",
           {{"type", "boolean"},
            {"description",
             "如果为 true，文件不存在时创建新文件。创建时使用第一个补丁的 new_text 作为文件内容。默认：false。"}}}}},
        {"required", {"path", "patches"}}};
}

QCoro::Task<tool::ToolResult> FilePatchTool::execute(base::Json arguments)
{
    const QString path = map_read::optText(arguments, "path").value_or(QString());
    const bool createIfMissing = map_read::optBool(arguments, "create_if_missing").value_or(false);
    if (path.isEmpty())
        co_return tool::ToolResult::error(QStringLiteral("path is required"));
    const auto list = arguments.find("patches");
    // A value of the wrong type is thrown as TypeError, while an absent, null or empty list is
    // answered below as an ordinary tool error. The end and null tests come first because is_array
    // and empty need an element to look at.
    if (list != arguments.end() && !list->is_null() && !list->is_array())
        throw TypeError(QStringLiteral("patches is not a list"));
    if (list == arguments.end() || list->is_null() || list->empty())
        co_return tool::ToolResult::error(QStringLiteral("patches is required and must not be empty"));
    QList<Patch> patches;
    for (qsizetype i = 0; i < static_cast<qsizetype>(list->size()); ++i) {
        const base::Json &element = (*list)[i];
        if (!element.is_object())
            co_return tool::ToolResult::error(QStringLiteral("Patch %1 is not a valid object").arg(i));
        const auto oldText = map_read::optText(element, "old_text");
        if (!oldText)
            co_return tool::ToolResult::error(QStringLiteral("Patch %1: old_text is required").arg(i));
        const auto newText = map_read::optText(element, "new_text");
        if (!newText)
            co_return tool::ToolResult::error(QStringLiteral("Patch %1: new_text is required").arg(i));
        // An empty new_text is a valid patch: it deletes the matched text.
        patches << Patch{*oldText, *newText};
    }
    // The lambda holds its own copies, so the background work does not depend on this coroutine's
    // locals.
    co_return co_await base::runInBackground(
        [path, patches, createIfMissing] { return applyPatches(path, patches, createIfMissing); });
}

} // namespace agent
