/*
 * Builds the table for the tools that read, write, list, delete, check, describe and search files.
 * The builders read fields from the result record and append lines to the model's body, with
 * pathLine() giving paths and file text a common monospace form. A missing field drops its line or
 * falls back on a default. buildExists() stands apart, as it also sets the header. Listings and
 * search matches are cut to a fixed number of rows, a limit that does not touch the count line
 * above them.
 */
#include "app/widgets/ai/function_result_renderers/families/result_body_lines.h"
#include "app/widgets/ai/function_result_renderers/families/result_record_fields.h"
#include "app/widgets/ai/function_result_renderers/function_result_render_model.h"

namespace tavrio {

namespace file_rows {

using namespace result_lines;
using namespace result_fields;

constexpr int kListedEntries = 20;
constexpr int kListedMatches = 5;
constexpr int kWholePathLength = 50;

ResultBodyItem pathLine(Kind kind, const QString &path, int maxLines, int gapAbove = -1)
{
    ResultBodyItem item = line(kind, path, gapAbove);
    item.monospace = true;
    item.maxLines = maxLines;
    return item;
}

// Read and write: the path to copy and a byte count under it.
Build pathWithBytes(const QString &icon, const char *bytesKey, const QString &prefix)
{
    // Reading and writing differ only in the icon, the key of the byte count and its prefix. The
    // two lines are independent, so a record with just a path shows no byte count. bytesKey is
    // kept as a bare pointer and relies on a string literal.
    return [icon, bytesKey, prefix](const FunctionResultContext &context, FunctionResultRenderModel &model) {
        if (const auto path = shown(context.record, "path"))
            model.body << copyable(icon, QStringLiteral("路径"), *path);
        if (const auto bytes = shown(context.record, bytesKey))
            model.body << line(Kind::Faded, prefix + *bytes + QStringLiteral(" 字节"), 4);
    };
}

void buildDeleted(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    // The line saying the file was deleted is added for a record even without a path, so with no
    // record at all nothing may be claimed.
    if (!context.record)
        return;
    if (const auto path = shown(context.record, "path"))
        model.body << pathLine(Kind::Small, *path, 2, 8);
    model.body << line(Kind::Faded, QStringLiteral("已删除"), 4);
}

// Its header says whether the file is there; a failed call does not change the frame.
void buildExists(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    const bool exists = isTrue(context.record, "exists");
    model.ownHeader = true;
    // "Not there" is a valid answer and no failure, so the flag is cleared, and the icon, title
    // and tone tell the two answers apart.
    model.failed = false;
    model.icon = exists ? QStringLiteral("check_circle") : QStringLiteral("cancel");
    model.title = exists ? QStringLiteral("文件存在") : QStringLiteral("文件不存在");
    model.headerTone = exists ? FunctionResultRenderModel::HeaderTone::Primary
                              : FunctionResultRenderModel::HeaderTone::Muted;
    if (const auto path = shown(context.record, "path")) {
        ResultBodyItem item = pathLine(Kind::Faded, *path, 2, 8);
        model.body << item;
    }
}

void buildInfo(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    if (const auto path = shown(context.record, "path"))
        model.body << pathLine(Kind::Title, *path, 2, 8);
    // Size and date share one line. Joining only those present leaves no gap when one is missing,
    // and with neither the line is left out.
    QStringList facts;
    if (const auto size = shown(context.record, "size"))
        facts << QStringLiteral("大小: ") + *size + QStringLiteral(" 字节");
    if (const auto modified = shown(context.record, "modified"))
        facts << QStringLiteral("修改: ") + *modified;
    if (!facts.isEmpty())
        model.body << line(Kind::Faded, facts.join(QStringLiteral("    ")), 4);
}

// In the list form "files" holds the entries and not a number, so the separate folder and file
// counts are taken as 0 and only the total is used. In the other form, 2 directories and 3 files
// with a count of 5 give the long text with all three numbers, while 5 directories and no files
// give the text for folders alone.
QString listCountText(const std::optional<base::Json> &record, bool listForm)
{
    const qint64 count = integer(record, "count").value_or(0);
    const qint64 directories = listForm ? 0 : integer(record, "directories").value_or(0);
    const qint64 files = listForm ? 0 : integer(record, "files").value_or(0);
    const QString total = QString::number(count);
    if (listForm)
        return count > 0 ? QStringLiteral("共 %1 个项目").arg(total) : QStringLiteral("目录为空");
    if (directories > 0 && files > 0)
        return QStringLiteral("共 %1 个项目（%2 个文件夹，%3 个文件）").arg(total).arg(directories).arg(files);
    if (directories > 0)
        return QStringLiteral("共 %1 个文件夹").arg(total);
    if (files > 0)
        return QStringLiteral("共 %1 个文件").arg(total);
    return QStringLiteral("目录为空");
}

void buildListing(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    // The key "files" has two meanings: an array of entries in one form of the record and a number
    // in the other. Finding an array there settles which form this is. "items" is still preferred
    // as the source of the rows if both arrays exist.
    const bool listForm = array(context.record, "files") != nullptr;
    const base::Json *entries = array(context.record, "items");
    if (!entries && listForm)
        entries = array(context.record, "files");
    const bool truncated = isTrue(context.record, "truncated");

    if (const auto path = shown(context.record, "path"))
        model.body << pathLine(Kind::Faded, *path, 0, 8);
    model.body << line(Kind::Small, listCountText(context.record, listForm), 4);
    // A message is shown only together with the truncated flag; on a complete listing it is
    // ignored.
    if (const auto message = shown(context.record, "message"); truncated && message) {
        ResultBodyItem note = line(Kind::Small, *message, 4);
        note.tone = Tone::Secondary;
        model.body << note;
    }
    // A truncated listing ends with its count and note, and any entries it carries are not drawn.
    if (truncated || !entries)
        return;
    for (int i = 0; i < static_cast<int>(entries->size()) && i < kListedEntries; ++i) {
        const base::Json &element = (*entries)[i];
        const bool directory = text(element, "type") == QStringLiteral("directory");
        // The first row stands 8 below the text above it, the others 2 apart, so the rows read as
        // one group.
        ResultBodyItem row = pathLine(Kind::Small, shown(element, "name").value_or(QString()), 1, i == 0 ? 8 : 2);
        row.icon = directory ? QStringLiteral("folder") : QStringLiteral("insert_drive_file");
        row.iconTone = Tone::Muted;
        model.body << row;
    }
}

// Long paths keep their head and their file name.
QString shortenPath(const QString &path)
{
    // Exactly 50 characters still pass whole. A path of 60 keeps its first 25 and last 15 around
    // three dots, 43 in all.
    if (path.size() <= kWholePathLength)
        return path;
    return path.left(25) + QStringLiteral("...") + path.right(15);
}

void buildGrep(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    const base::Json *matches = array(context.record, "matches");
    const int count = arrayLength(context.record, "matches");
    const auto pattern = shown(context.record, "pattern");
    const auto path = shown(context.record, "path");
    // qCDebug() evaluates its arguments only when the category is enabled, so the dumps cost
    // nothing otherwise. The tests for a missing record and a missing array are needed here
    // because dump() is called through them.
    qCDebug(lcResultRenderers).noquote() << "【DEBUG】GrepRenderer - result: "
                                         << (context.record ? base::fromStd(context.record->dump()) : QString());
    qCDebug(lcResultRenderers).noquote() << "【DEBUG】GrepRenderer - matches: "
                                         << (matches ? base::fromStd(matches->dump()) : QStringLiteral("null"));
    qCDebug(lcResultRenderers).noquote() << "【DEBUG】GrepRenderer - count: " << count
                                         << ", pattern: " << pattern.value_or(QStringLiteral("null"))
                                         << ", path: " << path.value_or(QStringLiteral("null"));

    if (pattern)
        model.body << keywordChip(*pattern, true);
    // Only the search path is shortened; the files of the matches below keep their full path and
    // are limited by lines instead.
    if (path && !path->isEmpty()) {
        ResultBodyItem pathRow = pathLine(Kind::Faded, shortenPath(*path), 1, 6);
        pathRow.icon = QStringLiteral("folder_outlined");
        pathRow.iconTone = Tone::Muted;
        model.body << pathRow;
    }
    model.body << line(Kind::Small, countText(count, QStringLiteral(" 处匹配"), QStringLiteral("未找到匹配内容")), 8);
    // count has to be 0 when matches is null, since the array is dereferenced here. With 12
    // matches the count line gets 12 and five blocks follow.
    for (int i = 0; i < count && i < kListedMatches; ++i) {
        const base::Json &match = (*matches)[i];
        QList<ResultBodyItem> lines;
        if (const auto file = shown(match, "file"))
            lines << pathLine(Kind::Faded, *file, 1);
        // The field "line" holds the matching text. The variable is not called line because that
        // would hide the line() helper.
        if (const auto lineText = shown(match, "line"))
            lines << pathLine(Kind::Small, *lineText, 2, 2);
        model.body << block(lines);
    }
}

} // namespace file_rows

QList<FunctionResultRendererEntry> fileResultRenderers()
{
    using namespace file_rows;
    // The file_exists row is written out as a plain entry, without entry(). Its two headers are
    // answers and not outcomes, and buildExists() sets the same texts and icons from the record,
    // so a change to one must be made in both.
    return {
        entry("read_file", "读取文件", "读取文件成功", "读取文件失败", "insert_drive_file",
              pathWithBytes("insert_drive_file", "size", "大小: ")),
        entry("write_file", "写入文件", "写入文件成功", "写入文件失败", "save",
              pathWithBytes("save", "bytesWritten", "已写入: ")),
        entry("list_files", "列出文件", "列出文件成功", "列出文件失败", "folder_open", buildListing),
        entry("delete_file", "删除文件", "删除文件成功", "删除文件失败", "delete_outline", buildDeleted),
        {"file_exists", "检查文件是否存在", "文件存在", "文件不存在", "check_circle", "cancel", buildExists},
        entry("get_file_info", "获取文件信息", "获取文件信息成功", "获取文件信息失败", "info_outline", buildInfo),
        entry("grep", "搜索文件内容", "搜索内容完成", "搜索内容失败", "search", buildGrep),
    };
}

} // namespace tavrio
