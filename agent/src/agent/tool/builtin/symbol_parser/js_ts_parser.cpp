/*
 * Outlines JavaScript and TypeScript with one set of passes, where the constructor's flag adds
 * those for interfaces, type aliases, enums, namespaces and decorators. Most passes go through
 * _parseWholeText, which needs just a pattern with the name in its first group. parse() fills
 * _commented before the passes, since each of them indexes it by line to skip comments.
 */
#include "agent/src/agent/tool/builtin/symbol_parser/js_ts_parser.h"

namespace agent {
namespace {

// Bounded because the text before ">" may span lines: an unclosed "<" would otherwise be followed
// to the end of the file.
#define TYPE_PARAMS "(?:<[^>]{0,1000}>)?"

} // namespace

JsTsParser::JsTsParser(QString content, bool isTypeScript) : SymbolParser(std::move(content)), _isTypeScript(isTypeScript)
{
}

QList<CodeSymbol> JsTsParser::parse(const QString &symbolType, const std::optional<QString> &namePattern)
{
    static const QRegularExpression interfaces = wholeTextPattern(
        "^(?:export\\s+)?interface\\s+(\\w+)" TYPE_PARAMS "(?:\\s+extends\\s+[\\w,\\s<>]+)?");
    static const QRegularExpression aliases = wholeTextPattern("^(?:export\\s+)?type\\s+(\\w+)\\s*=");
    static const QRegularExpression enums = wholeTextPattern("^(?:export\\s+)?(?:const\\s+)?enum\\s+(\\w+)");
    static const QRegularExpression namespaces = wholeTextPattern("^(?:export\\s+)?namespace\\s+(\\w+)");
    // Everything after the captured name is optional, so a class is still found when its extends
    // clause has a form that the pattern does not cover.
    static const QRegularExpression classes = wholeTextPattern(
        "^(?:export\\s+)?(?:default\\s+)?(?:abstract\\s+)?class\\s+(\\w+)" TYPE_PARAMS
        "(?:\\s+extends\\s+[\\w<>]+)?(?:\\s+implements\\s+[\\w,\\s<>]+)?");
    static const QRegularExpression functions =
        wholeTextPattern("^(?:export\\s+)?(?:default\\s+)?(?:async\\s+)?function\\s*(?:\\*)?\\s+(\\w+)\\s*\\(");
    // The parameter list is bounded for the same reason as type parameters.
    static const QRegularExpression arrows = wholeTextPattern(
        "^(?:export\\s+)?(?:const|let|var)\\s+(\\w+)\\s*=\\s*(?:async\\s+)?(?:\\([^)]{0,1000}\\)|[\\w]+)\\s*=>");
    static const QRegularExpression decorators = wholeTextPattern("^@(\\w+)(?:\\(|$)");

    _commented = findCommentedLineRanges();
    QList<CodeSymbol> symbols;
    symbols << _parseImports();
    if (_isTypeScript) {
        symbols << _parseWholeText(interfaces, "interface", true);
        symbols << _parseWholeText(aliases, "type", false);
        symbols << _parseWholeText(enums, "enum", true);
        symbols << _parseWholeText(namespaces, "namespace", true);
    }
    symbols << _parseWholeText(classes, "class", true);
    symbols << _parseWholeText(functions, "function", true);
    // An arrow body need not have braces, so no block end is looked for and the symbol covers a
    // single line.
    symbols << _parseWholeText(arrows, "function", false);
    symbols << _parseVariables();
    if (_isTypeScript)
        symbols << _parseWholeText(decorators, "decorator", false, QStringLiteral("@"));
    return applyFilters(symbols, symbolType, namePattern);
}

QList<CodeSymbol> JsTsParser::_parseImports() const
{
    QList<CodeSymbol> out;
    for (int i = 0; i < lineCount(); ++i) {
        const QStringView t = trimmedLine(i);
        if (_commented[size_t(i)] || t.isEmpty())
            continue;
        // Default exports are listed among the imports, under the same type.
        if (startsWithAny(t, {"import ", "require(", "export default"}))
            out << symbolAt(i, cut(t, 80), "import", i + 1);
    }
    return out;
}

// With braceEnd the symbol ends where its brace block does; without it, on the line where it
// starts. The prefix goes before the captured name, so a decorator Component is listed as
// "@Component".
QList<CodeSymbol> JsTsParser::_parseWholeText(const QRegularExpression &pattern, const char *type, bool braceEnd,
                                              const QString &namePrefix)
{
    QList<CodeSymbol> out;
    forEachMatch(pattern, [&](const Match &m, int i) {
        if (!_commented[size_t(i)])
            out << symbolAt(i, namePrefix + m.captured(1), type, braceEnd ? findBraceBlockEnd(i) : std::optional<int>(i + 1));
    });
    return out;
}

// Lists only declarations with a type annotation: "const port: number = 3000" gives port, while
// "const port = 3000" has no colon after the name and is passed over.
QList<CodeSymbol> JsTsParser::_parseVariables() const
{
    static const QRegularExpression variables = wholeTextPattern("^(?:export\\s+)?(?:const|let|var)\\s+(\\w+)\\s*:");
    QList<CodeSymbol> out;
    forEachMatch(variables, [&](const Match &m, int i) {
        // A typed variable that holds an arrow function on the same line is not listed as a
        // variable.
        if (_commented[size_t(i)] || trimmedLine(i).contains(QLatin1String("=>")))
            return;
        CodeSymbol symbol = symbolAt(i, m.captured(1), "variable", i + 1);
        symbol.signature = cut(trimmedLine(i));
        out << symbol;
    });
    return out;
}

} // namespace agent
