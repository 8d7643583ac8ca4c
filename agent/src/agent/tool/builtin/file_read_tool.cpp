/*
 * Answers a file's text either whole or as a numbered window of lines. execute turns the arguments
 * into a ReadRequest and runs readFile in the background, which picks the way: readWhole returns
 * the plain text if it fits in maxBytes and otherwise goes to refusal, which counts the lines and
 * suggests windows; readWindow streams through a TextFileReader and ends with a notice of what is
 * left. The request carries a shared flag that cancel sets and the reader is given to watch.
 */
#include "agent/src/agent/tool/builtin/file_edit_tools.h"
#include "agent/src/agent/tool/builtin/regular_file.h"

#include "agent/src/agent/tool/builtin/read_size_limit.h"
#include "agent/src/agent/tool/builtin/text_file_reader.h"
#include "agent/src/agent/tool/tool_answer_bound.h"
#include "agent/src/persistence/entities/map_read.h"

#include "base/background.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <limits>

namespace agent {
namespace {

// The descriptions below and the advice in refusal write these limits out as plain numbers, so a
// change here has to be repeated there.
constexpr qint64 kDefaultMaxBytes = 51200;
constexpr qint64 kMaxBytesCeiling = kToolReadMaxBytes;
// What a window of lines answers at most, its numbers and notices included.
constexpr qint64 kWindowMaxChars = kToolReadMaxBytes;

// One call's arguments after clamping. It is copied into the background work, and `cancelled` is
// shared with the tool, which sets it, while the reading side has it as const.
struct ReadRequest
{
    QString path;
    std::optional<qint64> offset;
    std::optional<qint64> limit;
    qint64 maxBytes;
    std::shared_ptr<const std::atomic_bool> cancelled;
};

tool::ToolResult readFailed(const QString &error)
{
    return tool::ToolResult::error(QStringLiteral("读取文件失败: ") + error);
}

// The refusal of a file over the limit. Its lines are counted on the bytes, a
// bounded way in: past the scan bound the count says how far it got.
tool::ToolResult refusal(const ReadRequest &request, std::optional<qint64> size)
{
    TextFileReader reader(request.path, TextFileReader::Breaks::any);
    reader.setCancelFlag(request.cancelled);
    if (!reader.open())
        return readFailed(reader.error());
    // Set by countLines: true when the count reached the end of the file, false when the scan
    // bound stopped it and the number is just a lower bound.
    bool whole = false;
    const qint64 count = reader.countLines(kToolScanMaxBytes, &whole);
    if (reader.failed())
        return readFailed(reader.error());
    const QString lineCount = whole ? QStringLiteral("文件共 %1 行。").arg(count)
                                    : QStringLiteral("文件至少 %1 行（只统计了前 %2）。")
                                          .arg(count)
                                          .arg(FileReadTool::_formatBytes(kToolScanMaxBytes));
    // `size` is none for a path that tells no size; the answer then says unknown, but over
    // maxBytes, which is what the read has proved.
    const QStringList lines{
        QStringLiteral("[文件过大] 文件大小: ")
            + (size ? FileReadTool::_formatBytes(*size)
                    : QStringLiteral("未知（超过 %1）").arg(FileReadTool::_formatBytes(request.maxBytes)))
            + QStringLiteral("，超过限制: ") + FileReadTool::_formatBytes(request.maxBytes),
        lineCount,
        QStringLiteral("建议使用 offset 和 limit 参数分段读取，例如:"),
        QStringLiteral("  - 读取前 200 行: offset=0, limit=200"),
        QStringLiteral("  - 读取第 200-400 行: offset=200, limit=200"),
        QStringLiteral("  - 如确需读取更多内容，可设置 maxBytes=204800"),
        QStringLiteral("  - 另外，可以使用code_symbols分析代码文件，避免全量读取代码")};
    return tool::ToolResult::error(lines.join(u'\n'));
}

// The whole file, read no further than one byte past the limit: a file that
// grew, or one that tells no size (a device, a file of /proc), is refused
// like one whose size is over it.
tool::ToolResult readWhole(const ReadRequest &request, std::optional<qint64> statSize)
{
    // A size already known to be too large saves reading the content: with the default of 51200
    // bytes, a file of 60000 is refused here.
    if (statSize && *statSize > request.maxBytes)
        return refusal(request, statSize);
    QFile file(request.path);
    // Unbuffered keeps QFile from reading ahead on its own, so the bound on the next read holds
    // for the device too.
    if (const auto error = openRegularFile(file, QIODevice::ReadOnly | QIODevice::Unbuffered))
        return readFailed(*error);
    // The extra byte tells a file of exactly maxBytes from a longer one: with 51200, getting 51201
    // bytes means too long, and no further size query is needed.
    const QByteArray bytes = file.read(request.maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return readFailed(file.errorString());
    // A file that grew may have a stale size below what was just read, so the larger number is
    // reported: 40000 by stat and 51201 read gives 51201.
    if (bytes.size() > request.maxBytes)
        return refusal(request,
                       statSize ? std::optional<qint64>(std::max<qint64>(*statSize, bytes.size())) : std::nullopt);
    // Stateless makes a character cut off at the end of the bytes an error instead of something
    // kept for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode works lazily, when its result becomes a QString. The named type is therefore needed:
    // hasError is meaningful after this conversion.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return readFailed(TextFileReader::notUtf8Text(request.path));
    return tool::ToolResult::success(std::move(text));
}

// A numbered window of lines, read a piece at a time: the lines before it are
// skipped on the bytes, its lines answer up to the window's bound, and the
// lines after it are counted up to the scan bound.
tool::ToolResult readWindow(const ReadRequest &request, bool sized)
{
    TextFileReader reader(request.path, TextFileReader::Breaks::lineFeed);
    reader.setCancelFlag(request.cancelled);
    // Without a size the end may never come, as with an endless device, so the reader gets a byte
    // limit of its own.
    if (!sized)
        reader.setByteLimit(kToolUnsizedReadMaxBytes);
    if (!reader.open())
        return readFailed(reader.error());
    const qint64 offset = std::max<qint64>(request.offset.value_or(0), 0);
    const qint64 start = reader.skipLines(offset);
    // No limit means the largest number, and a negative one counts as 0, which shows no lines but
    // still reports how many are left. The loop compares `end - start` with it because `start +
    // wanted` could overflow.
    const qint64 wanted = request.limit ? std::max<qint64>(*request.limit, 0) : std::numeric_limits<qint64>::max();
    QStringList out;
    qint64 chars = 0;
    bool budgetHit = false;
    QString tooLong;
    qint64 end = start;
    while (!reader.failed() && end - start < wanted) {
        const qint64 index = reader.lineIndex();
        // Lines are numbered from 1 in the answer but from 0 in offset: offset=200 shows "201" and
        // a tab first. The number counts towards the window's bound.
        QString line = QString::number(index + 1) + u'\t';
        std::optional<TextFileReader::Piece> piece;
        bool ended = false;
        bool any = false;
        // A long line arrives in several pieces. Collecting stops at its end, at the end of the
        // input, or once the bound is passed, so a huge line is not gathered in memory whole.
        while ((piece = reader.next())) {
            any = true;
            line += piece->text;
            if (piece->lineEnds) {
                ended = true;
                break;
            }
            if (chars + line.size() > kWindowMaxChars)
                break;
        }
        // No piece at all means the input is over. Without this test a bare line number would be
        // added behind the last line; an empty line differs in that it does bring a piece.
        if (!any)
            break;
        // The 1 stands for the line feed that join puts between lines. A line that does not fit
        // behind others is dropped whole, and `end` stays on it, so the next window starts with
        // it.
        if (chars + line.size() + 1 > kWindowMaxChars) {
            budgetHit = true;
            // A line alone over the bound shows its start, the others wait for the next window.
            if (out.isEmpty()) {
                // The 200 characters held back leave room within the bound for the notices that
                // follow.
                const qint64 shown = std::max<qint64>(kWindowMaxChars - 200, 0);
                // The unread rest of the line has to be passed over here, or the count of
                // remaining lines would begin in the middle of it.
                const qint64 restBytes = ended ? 0 : reader.skipRestOfLine();
                const qint64 kept = leadingChars(line, shown).size();
                const qint64 cutChars = line.size() - kept;
                out << leadingChars(line, shown);
                tooLong = QStringLiteral("[第 %1 行过长，只显示了它的前 %2 个字符，省略了其余 %3]")
                              .arg(index + 1)
                              .arg(kept - QString::number(index + 1).size() - 1)
                              .arg(restBytes > 0 ? QStringLiteral("%1 个字符和 %2")
                                                       .arg(cutChars)
                                                       .arg(FileReadTool::_formatBytes(restBytes))
                                                 : QStringLiteral("%1 个字符").arg(cutChars));
                // Counts the cut line as shown. Otherwise the suggested offset would lead back to
                // the same line again and again.
                ++end;
            }
            break;
        }
        out << line;
        chars += line.size() + 1;
        ++end;
    }
    if (reader.failed())
        return readFailed(reader.error());
    bool whole = true;
    // Continues from where the window stopped, so it has to run after the loop and gives the lines
    // still to come.
    const qint64 left = reader.countLines(kToolScanMaxBytes, &whole);
    if (reader.failed())
        return readFailed(reader.error());
    if (!tooLong.isEmpty())
        out << QString() << tooLong;
    // Takes precedence over the count of remaining lines, which is not known beyond the byte
    // limit.
    if (!sized && reader.stoppedAtLimit())
        out << QStringLiteral("\n[这个文件没有给出大小，只读取了前 %1]")
                   .arg(FileReadTool::_formatBytes(kToolUnsizedReadMaxBytes));
    else if (left > 0) {
        const QString count = whole ? QString::number(left) : QStringLiteral("至少 %1").arg(left);
        out << (budgetHit
                    ? QStringLiteral("\n[已达到单次输出上限 %1 个字符，还有 %2 行未显示，使用 offset=%3 继续读取]")
                          .arg(kWindowMaxChars)
                          .arg(count)
                          .arg(end)
                    : QStringLiteral("\n[还有 %1 行未显示，使用 offset=%2 继续读取]").arg(count).arg(end));
    }
    return tool::ToolResult::success(out.join(u'\n'));
}

// Chooses between the whole text and a window, and passes on whether the path tells its size.
tool::ToolResult readFile(const ReadRequest &request)
{
    const QFileInfo info(request.path);
    if (!info.exists() || info.isDir())
        return tool::ToolResult::error(QStringLiteral("文件不存在: ") + request.path);
    // A device or a pipe tells no size: it is read only up to a bound.
    const bool sized = info.isFile();
    // An offset of 0 or less without a limit means the whole file, unnumbered and bound by
    // maxBytes. offset=0 with limit=200 is a window, and windows do not look at maxBytes but have
    // their own bound.
    const bool window = request.offset.value_or(0) >= 1 || request.limit.has_value();
    if (!window)
        return readWhole(request, sized ? std::optional<qint64>(info.size()) : std::nullopt);
    return readWindow(request, sized);
}

} // namespace

QString FileReadTool::description() const
{
    return QStringLiteral("读取指定路径文件的内容，返回文本形式。可指定 offset（起始行号，从 0 开始）和 "
                          "limit（最大读取行数）来分段读取大文件。默认最大文件大小：50KB。");
}

base::Json FileReadTool::inputJsonSchema() const
{
    return base::Json{
        {"type", "object"},
        {"properties",
         {{"path",
           {{"type", "string"}, {"description", "要读取的文件的绝对路径。重要：始终使用绝对路径，不要使用相对路径。"}}},
          {"offset", {{"type", "integer"}, {"description", "起始读取行号（从 0 开始）。默认：0"}}},
          {"limit", {{"type", "integer"}, {"description", "最大读取行数。默认：读取所有行"}}},
          {"maxBytes",
           {{"type", "integer"},
            {"description", "最大读取文件大小（字节）。默认：51200（50KB），最大：204800（200KB）"}}}}},
        {"required", {"path"}}};
}

// Steps of 1024 with one decimal from KB up: 1023 gives "1023 B", 1536 gives "1.5 KB" and 1048576
// gives "1.0 MB". The divisors are floating point to keep the fraction.
QString FileReadTool::_formatBytes(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 1048576)
        return QStringLiteral("%1 KB").arg(bytes / 1024.0, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(bytes / 1048576.0, 0, 'f', 1);
}

QCoro::Task<tool::ToolResult> FileReadTool::execute(base::Json arguments)
{
    ReadRequest request;
    request.path = map_read::optText(arguments, "path").value_or(QString());
    request.offset = map_read::optInt(arguments, "offset");
    request.limit = map_read::optInt(arguments, "limit");
    const auto maxBytes = map_read::optInt(arguments, "maxBytes");
    // Values outside the range are pulled in rather than refused: -5 becomes 0, with which just an
    // empty file can be read whole.
    request.maxBytes = maxBytes ? std::clamp<qint64>(*maxBytes, 0, kMaxBytesCeiling) : kDefaultMaxBytes;
    if (request.path.isEmpty())
        co_return tool::ToolResult::error(QStringLiteral("参数错误: path 不能为空"));
    // Each call gets a new flag, so a cancel of an earlier call cannot stop this one. The member
    // is a weak reference, so it does not keep the flag alive once the read has let go of it.
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    _cancelled = cancelled;
    request.cancelled = cancelled;
    co_return co_await base::runInBackground([request] { return readFile(request); });
}

// Reaches the latest call, since execute replaces the reference. Once that call has finished, lock
// gives null and nothing happens.
void FileReadTool::cancel()
{
    // A read of a huge file stops with the turn instead of running on alone.
    if (const auto cancelled = _cancelled.lock())
        cancelled->store(true);
}

} // namespace agent
