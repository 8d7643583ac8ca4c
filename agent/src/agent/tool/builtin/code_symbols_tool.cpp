/*
 * Turns one source file into a text outline of its symbols, optionally narrowed by symbol type and
 * a name pattern. execute checks the arguments on the calling thread, then hands copies of them to
 * a background task, where readSource loads and decodes the file and outline parses and formats
 * it. A read failure travels as text in ReadOutcome and ends as an error result, while a wrongly
 * typed argument throws before the background work starts.
 */
#include "agent/src/agent/tool/builtin/code_symbols_tool.h"
#include "agent/src/agent/tool/builtin/regular_file.h"

#include "agent/src/agent/tool/builtin/read_size_limit.h"
#include "agent/src/agent/tool/builtin/symbol_parser/language.h"

#include "base/background.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace agent {
namespace {

// Becomes the enum of symbol_type in the schema; "all" is also the default that execute fills in.
// The description spells out the same names except "all", so a new type has to be added in both
// places.
const char *const kSymbolTypes[] = {"class",     "function",  "method",  "variable",  "import",     "enum",
                                    "mixin",     "extension", "typedef", "getter",    "setter",     "constructor",
                                    "interface", "struct",    "trait",   "namespace", "annotation", "type",
                                    "macro",     "decorator", "impl",    "all"};

// A read outcome: the text, or the error content of the result.
struct ReadOutcome
{
    std::optional<QString> text;
    QString error;
};

// Gives either the text or the reason there is none. An empty file is a success with an empty
// text, which is why the caller tests the optional and not the string.
ReadOutcome readSource(const QString &path)
{
    const QFileInfo info(path);
    // Something that exists but is neither file nor directory, such as a named pipe, gets its own
    // message before any open, since opening one can block. A directory falls through to the next
    // check and is reported as not found.
    if (info.exists() && !info.isFile() && !info.isDir())
        return {std::nullopt, notRegularFileText(path)};
    if (!info.isFile())
        return {std::nullopt, QStringLiteral("File not found: ") + path};
    QFile file(path);
    if (const auto error = openRegularFile(file, QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("Failed to read file: ") + *error};
    // Read one byte past the ceiling rather than trusting the reported size.
    const QByteArray bytes = file.read(kToolReadMaxBytes + 1);
    // A failed read also returns few or no bytes, so without this check it would pass for a short
    // or empty file.
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, QStringLiteral("Failed to read file: ") + file.errorString()};
    // A file of exactly kToolReadMaxBytes bytes passes. One byte more refuses the whole file: an
    // outline of a cut text would silently lack symbols.
    if (bytes.size() > kToolReadMaxBytes) {
        return {std::nullopt, QStringLiteral("Failed to read file: 文件超过 %1 字节的读取上限").arg(kToolReadMaxBytes)};
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {std::nullopt, QStringLiteral("Failed to read file: 文件不是有效的 UTF-8 文本")};
    return {std::move(text), QString()};
}

// Missing, null and a non-object arguments value all give nullopt, so callers have one case to
// default; an empty string comes back as an empty string.
std::optional<QString> textArgument(const base::Json &arguments, const char *key)
{
    // A present value of another type throws, as the tool loop expects of a wrong argument.
    if (!arguments.is_object())
        return std::nullopt;
    const auto it = arguments.find(key);
    if (it == arguments.end() || it->is_null())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

QString CodeSymbolsTool::description()
{
    return QStringLiteral(
        "解析源代码文件中的代码符号（类、函数、方法、变量、import 等）。支持 "
        "Dart、Python、JavaScript、TypeScript、Java、C/C++、Go、Rust。\n\n"
        "返回符号名称、类型、行号范围和签名。\n\n"
        "用途：\n- 在编辑前了解文件结构\n- 查找特定函数或类定义\n- 不读取完整文件即可了解概览\n\n"
        "支持的语言：dart, python, javascript, typescript, java, c, c++, go, rust\n"
        "支持的符号类型：class, function, method, variable, import, enum, mixin, extension, typedef, getter, setter, "
        "constructor, interface, struct, trait, namespace, annotation, type, macro, decorator, impl");
}

base::Json CodeSymbolsTool::inputJsonSchema()
{
    base::Json types = base::Json::array();
    for (const char *type : kSymbolTypes)
        types.push_back(type);
    base::Json properties = base::Json::object();
    properties["path"] = base::Json{{"type", "string"}, {"description", "源代码文件的绝对路径。"}};
    base::Json symbolType = base::Json::object();
    symbolType["type"] = "string";
    symbolType["enum"] = types;
    symbolType["description"] = "按符号类型过滤。默认：\"all\"。";
    properties["symbol_type"] = symbolType;
    properties["name_pattern"] = base::Json{{"type", "string"},
                                            {"description", "用于过滤符号名称的正则表达式，仅返回匹配的符号。"}};
    base::Json schema = base::Json::object();
    schema["type"] = "object";
    schema["properties"] = properties;
    schema["required"] = base::Json::array({"path"});
    return schema;
}

// The language, and with it the parser, follows from the path. An empty text and filters without a
// hit are successes with a short note, not errors.
tool::ToolResult CodeSymbolsTool::outline(const QString &path, const QString &text, const QString &symbolType,
                                          const std::optional<QString> &namePattern)
{
    if (text.isEmpty())
        return tool::ToolResult::success(QStringLiteral("File is empty: ") + path);
    const Language language = detectLanguage(path);
    const QList<CodeSymbol> symbols = createSymbolParser(language, text)->parse(symbolType, namePattern);
    if (symbols.isEmpty())
        return tool::ToolResult::success(QStringLiteral("No symbols found matching filters in ") + path);

    QString out = QStringLiteral("## Symbols in ") + path.mid(path.lastIndexOf(u'\\') + 1) + u'\n';
    out += QStringLiteral("Language: ") + languageDisplayName(language) + QStringLiteral(" | Total: ")
           + QString::number(symbols.size()) + QStringLiteral("\n\n");
    for (const CodeSymbol &symbol : symbols) {
        out += QStringLiteral("  [") + symbol.type + QStringLiteral("] ") + symbol.name;
        if (symbol.parent)
            out += QStringLiteral(" [") + *symbol.parent + u']';
        if (symbol.access)
            out += QStringLiteral(" (") + *symbol.access + u')';
        out += QStringLiteral(" (line ") + QString::number(symbol.line) + u'-'
               + (symbol.endLine ? QString::number(*symbol.endLine) : QStringLiteral("?")) + QStringLiteral(")\n");
        if (symbol.signature && !symbol.signature->isEmpty())
            out += QStringLiteral("    ") + *symbol.signature + u'\n';
    }
    return tool::ToolResult::success(out.trimmed());
}

QCoro::Task<tool::ToolResult> CodeSymbolsTool::execute(base::Json arguments)
{
    const std::optional<QString> path = textArgument(arguments, "path");
    if (!path || path->isEmpty())
        co_return tool::ToolResult::error(QStringLiteral("path is required"));
    const QString symbolType = textArgument(arguments, "symbol_type").value_or(QStringLiteral("all"));
    const std::optional<QString> namePattern = textArgument(arguments, "name_pattern");

    const QString file = *path;
    // The lambda holds copies, and the helpers it calls use no object state, so the worker thread
    // shares nothing with this coroutine's frame.
    co_return co_await base::runInBackground([file, symbolType, namePattern]() {
        const ReadOutcome read = readSource(file);
        if (!read.text)
            return tool::ToolResult::error(read.error);
        return outline(file, *read.text, symbolType, namePattern);
    });
}

} // namespace agent
