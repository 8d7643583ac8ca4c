/*
 * Turns a list of chat messages into one Markdown text and saves it at a path the user picks.
 * exportSessionToFile drives the work: sessionMarkdown asks section for the heading and lines of
 * each message, section builds them through the append helpers, and writeUtf8 stores the finished
 * bytes on a thread pool thread. The helpers add to a flat QStringList that is joined with
 * newlines at the end, so an empty entry stands for a blank line. Nothing is kept between two
 * exports.
 */
#include "app/view/desktop/ai/employee/chat_tools/session_markdown_export.h"

#include "app/service/ai/ai_logger.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/file/file_dialog_service.h"
#include "base/error.h"

#include <qcoro/qcorofuture.h>

#include <QPointer>
#include <QSaveFile>
#include <QStringList>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

namespace tavrio {

namespace {

const QString kNoEmployee = QStringLiteral("对话");

// A metadata value as text: strings unchanged, anything else as compact JSON.
QString valueText(const base::Json &value)
{
    if (value.is_string())
        return base::fromStd(value.get<std::string>());
    return base::jsonToString(value);
}

// Strings go in bare, without their JSON quotes: "ls" is written as ls. Objects, arrays, numbers
// and booleans stay JSON text.
QString argumentValue(const base::Json &value)
{
    return value.is_string() ? base::fromStd(value.get<std::string>()) : base::jsonToString(value, 2);
}

// A missing name and an empty one both show as unknown. The empty entry at the end is a blank line
// that keeps the next part in a paragraph of its own.
void appendFunctionName(QStringList &lines, const std::optional<QString> &name)
{
    const QString shown = name && !name->isEmpty() ? *name : QStringLiteral("unknown");
    lines << QStringLiteral("**函数名**: `%1`").arg(shown) << QString();
}

void appendKeyList(QStringList &lines, const base::Json &object)
{
    lines << QStringLiteral("**参数**:") << QString();
    // The two-argument arg() fills both places in one pass, so a "%1" or "%2" inside a key or
    // value stays as it is. Two chained calls would replace it.
    for (auto it = object.begin(); it != object.end(); ++it)
        lines << QStringLiteral("- `%1`: %2").arg(base::fromStd(it.key()), argumentValue(it.value()));
    lines << QString();
}

// Arguments that parse to an object become a list: {"path":"a.txt"} gives "- `path`: a.txt". Text
// that does not parse, and JSON that is not an object, such as [1,2], is kept word for word in a
// code block.
void appendArguments(QStringList &lines, const QString &arguments)
{
    const std::optional<base::Json> parsed = base::tryParseJson(arguments);
    if (parsed && parsed->is_object()) {
        appendKeyList(lines, *parsed);
        return;
    }
    lines << QStringLiteral("**参数**:") << QString() << QStringLiteral("```json") << arguments << QStringLiteral("```")
          << QString();
}

// Looks up one metadata entry. Absent metadata, metadata that is not an object, a missing key and
// an explicit JSON null all give nullptr, so callers need one test. The pointer leads into
// `metadata` and is valid only as long as that is.
const base::Json *member(const std::optional<base::Json> &metadata, const char *key)
{
    if (!metadata || !metadata->is_object())
        return nullptr;
    auto it = metadata->find(key);
    if (it == metadata->end() || it->is_null())
        return nullptr;
    return &*it;
}

QString textHeading(ChatMessageRole role)
{
    switch (role) {
    case ChatMessageRole::user: return QStringLiteral("## 用户");
    case ChatMessageRole::assistant: return QStringLiteral("## 助手");
    case ChatMessageRole::system: return QStringLiteral("## 系统");
    }
    // Reached for a value outside the three roles; section takes the empty heading as a sign to
    // skip the message.
    return {};
}

// The body of one message's section, or none for messages the export skips.
std::optional<QStringList> section(const ChatMessage &message, QString &heading)
{
    QStringList body;
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a message type is added.
    switch (message.type) {
    case ChatMessageType::text:
        heading = textHeading(message.role);
        if (heading.isEmpty())
            return std::nullopt;
        body << message.content;
        return body;
    case ChatMessageType::functionCall:
        heading = QStringLiteral("### 🔧 工具调用");
        appendFunctionName(body, message.functionName);
        if (message.functionArguments && !message.functionArguments->isEmpty())
            appendArguments(body, *message.functionArguments);
        // The line above must be blank. Markdown reads "---" right under text as the underline of
        // a heading, not as a rule; the append helpers end with an empty entry for this.
        body << QStringLiteral("---");
        return body;
    case ChatMessageType::functionResult: {
        const base::Json *isError = member(message.metadata, "isError");
        // Only a JSON true marks a failure. A missing isError, the string "true" or the number 1
        // all count as success.
        const bool failed = isError && isError->is_boolean() && isError->get<bool>();
        heading = failed ? QStringLiteral("### ❌ 工具执行失败") : QStringLiteral("### ✅ 工具执行结果");
        appendFunctionName(body, message.functionName);
        if (const base::Json *error = member(message.metadata, "errorMessage"); failed && error)
            body << QStringLiteral("**错误信息**: ") + valueText(*error) << QString();
        // Not tied to `failed`: a failed call shows its error message and, if it has one, its
        // result too.
        if (message.functionResult && !message.functionResult->isEmpty())
            body << QStringLiteral("**结果**:") << QString() << QStringLiteral("```") << *message.functionResult
                 << QStringLiteral("```") << QString();
        body << QStringLiteral("---");
        return body;
    }
    case ChatMessageType::error:
        heading = QStringLiteral("### ⚠️ 错误");
        body << message.content << QString() << QStringLiteral("---");
        return body;
    case ChatMessageType::permissionRequest: {
        heading = QStringLiteral("### 🔐 权限请求");
        // Each part of a request is optional and left out on its own, so a request with no
        // metadata and no content still gives a heading and a rule.
        if (const base::Json *name = member(message.metadata, "functionName"))
            appendFunctionName(body, valueText(*name));
        if (const base::Json *pattern = member(message.metadata, "permissionPattern"))
            body << QStringLiteral("**权限规则**: ") + valueText(*pattern) << QString();
        if (const base::Json *type = member(message.metadata, "permissionType"))
            body << QStringLiteral("**权限类型**: ") + valueText(*type) << QString();
        if (const base::Json *args = member(message.metadata, "args"); args && args->is_object())
            appendKeyList(body, *args);
        if (!message.content.isEmpty())
            body << QStringLiteral("**描述**: ") + message.content << QString();
        body << QStringLiteral("---");
        return body;
    }
    case ChatMessageType::groupCreated:
    case ChatMessageType::specSummary:
    case ChatMessageType::todoSummary:
    case ChatMessageType::confirmRequest:
    case ChatMessageType::file: return std::nullopt;
    }
    return std::nullopt;
}

// Exceptions do not cross the future: a failure comes back as its text.
std::optional<QString> writeUtf8(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and puts it in place of the target on commit(). Each
    // early return leaves without a commit, so an existing file at `path` keeps its old content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return file.errorString();
    if (file.write(bytes) != bytes.size())
        return file.errorString();
    if (!file.commit())
        return file.errorString();
    // No value means success; a value is the error text.
    return std::nullopt;
}

} // namespace

QString formatExportTime(const QDateTime &time)
{
    // Month, day and time parts are padded to two digits in base 10, so 9 h 3 min 7 s gives
    // 09:03:07. The year is not padded.
    const QDate d = time.date();
    const QTime t = time.time();
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(d.year())
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

QString sessionMarkdown(const QString &employeeName, const QList<ChatMessage> &messages)
{
    QStringList lines;
    lines << QStringLiteral("# ") + (employeeName.isEmpty() ? kNoEmployee : employeeName) << QString();
    for (const ChatMessage &message : messages) {
        QString heading;
        const std::optional<QStringList> body = section(message, heading);
        // A skipped message leaves no trace, neither heading nor blank line.
        if (!body)
            continue;
        lines << heading + QStringLiteral("  ") + formatExportTime(message.createdAt) << QString() << *body
              << QString();
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString sessionExportFileName(const QString &employeeName, const QDateTime &now)
{
    QString name = employeeName.isEmpty() ? kNoEmployee : employeeName;
    // Each character is replaced by itself and runs are not merged: "A/B: x" at 1000 ms becomes
    // A_B__x_1000.md.
    for (const QChar c : QStringLiteral("<>:\"/\\|?*"))
        name.replace(c, QLatin1Char('_'));
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name + QLatin1Char('_') + QString::number(now.toMSecsSinceEpoch()) + QStringLiteral(".md");
}

// Name and messages are taken by value because the coroutine outlives the call: it suspends at the
// file dialog and again at the write, when a caller's references could be gone.
QCoro::Task<void> exportSessionToFile(QWidget *parent, QString employeeName, QList<ChatMessage> messages)
{
    // Turns null if the widget is destroyed during one of the waits.
    QPointer<QWidget> context(parent);
    if (messages.isEmpty()) {
        Toast::show(context, QStringLiteral("没有可导出的内容"));
        co_return;
    }
    std::optional<QString> failure;
    try {
        // Built before the dialog opens, so the file holds the chat as it was when the export
        // started.
        const QString document = sessionMarkdown(employeeName, messages);
        const std::optional<QString> path = co_await FileDialogService::saveFile(
            context, QStringLiteral("导出会话"), sessionExportFileName(employeeName, QDateTime::currentDateTime()),
            FileFilter{QStringLiteral("Markdown 文件"), {QStringLiteral("md")}});
        if (!path || path->isEmpty())
            co_return;
        const QString target = *path;
        const QByteArray bytes = document.toUtf8();
        // The lambda owns copies of path and bytes and touches no widget, as it runs outside the
        // calling thread.
        failure = co_await QtConcurrent::run([target, bytes] { return writeUtf8(target, bytes); });
        if (!failure) {
            Toast::show(context, QStringLiteral("导出成功: ") + target);
            AILogger::info(QStringLiteral("导出会话成功"), base::Json{{"path", base::toStd(target)}});
            co_return;
        }
    } catch (const std::exception &e) {
        failure = base::errorMessage(e);
    }
    // Success and cancel have returned by now, so `failure` holds a value here, either from
    // writeUtf8 or from the exception.
    AILogger::error(QStringLiteral("导出会话失败"), *failure);
    Toast::show(context, QStringLiteral("导出失败: ") + *failure);
}

} // namespace tavrio
