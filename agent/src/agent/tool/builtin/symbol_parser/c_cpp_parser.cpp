#include "agent/src/agent/tool/builtin/symbol_parser/c_cpp_parser.h"

#include "agent/src/agent/tool/builtin/symbol_parser/enclosing_types.h"

#include <QSet>

namespace agent {
namespace {

bool isCppKeyword(const QString &word)
{
    static const QSet<QString> keywords = {
        "if", "else", "for", "while", "do", "switch", "case", "break", "continue", "return", "try",
        "catch", "throw", "new", "delete", "class", "struct", "enum", "union", "namespace", "typedef",
        "using", "template", "typename", "virtual", "override", "final", "const", "constexpr", "static", "extern",
        "inline", "explicit", "friend", "operator", "sizeof", "typeof", "decltype", "public", "private", "protected",
        "void", "bool", "char", "short", "int", "long", "float", "double", "unsigned", "signed",
        "auto", "register", "volatile", "mutable", "nullptr", "true", "false", "noexcept", "static_assert", "include",
        "define", "ifdef", "ifndef", "endif", "pragma"};
    return keywords.contains(word);
}

const QRegularExpression &namespacePattern()
{
    static const QRegularExpression pattern = wholeTextPattern("^namespace\\s+(\\w+)");
    return pattern;
}

} // namespace

QList<CodeSymbol> CCppParser::parse(const QString &symbolType, const std::optional<QString> &namePattern)
{
    static const QRegularExpression structs = wholeTextPattern(
        "^(?:typedef\\s+)?struct\\s+(\\w+)(?:\\s*:\\s*(?:public|private|protected)\\s+[\\w\\s,<>]+)?");
    static const QRegularExpression classes =
        wholeTextPattern("^class\\s+(\\w+)(?:\\s*:\\s*(?:public|private|protected)\\s+[\\w\\s,<>]+)?");
    static const QRegularExpression enums = wholeTextPattern("^(?:typedef\\s+)?enum\\s+(?:(?:class|struct)\\s+)?(\\w+)");

    _commented = findCommentedLineRanges();
    const QList<TypeRange> ranges = _collectTypeRanges();
    QList<CodeSymbol> symbols;
    symbols << _parseIncludes();
    symbols << _parseDefines();
    symbols << _parseBraced(namespacePattern(), "namespace");
    symbols << _parseTypedefs();
    symbols << _parseUsings();
    symbols << _parseBraced(structs, "struct");
    symbols << _parseBraced(classes, "class");
    symbols << _parseBraced(enums, "enum");
    symbols << _parseFunctionsAndMethods(ranges);
    symbols << _parseVariables();
    return applyFilters(symbols, symbolType, namePattern);
}

QList<CodeSymbol> CCppParser::_parseIncludes() const
{
    QList<CodeSymbol> out;
    for (int i = 0; i < lineCount(); ++i) {
        if (!_commented[size_t(i)] && trimmedLine(i).startsWith(QLatin1String("#include")))
            out << symbolAt(i, trimmedLine(i).toString(), "import", i + 1);
    }
    return out;
}

QList<CodeSymbol> CCppParser::_parseDefines() const
{
    // Not multi-line: "$" is only the very end of the text.
    static const QRegularExpression define = linePattern("#define\\s+(\\w+)(?:\\s*\\(|\\z)");
    QList<CodeSymbol> out;
    forEachMatch(define, [&](const Match &m, int i) {
        if (!_commented[size_t(i)])
            out << symbolAt(i, m.captured(1), "variable", i + 1);
    });
    return out;
}

QList<CodeSymbol> CCppParser::_parseTypedefs() const
{
    static const QRegularExpression typedefs = wholeTextPattern("typedef\\s+.*?(\\w+)\\s*;");
    QList<CodeSymbol> out;
    forEachMatch(typedefs, [&](const Match &m, int i) {
        if (!_commented[size_t(i)] && !isCppKeyword(m.captured(1)))
            out << symbolAt(i, m.captured(1), "typedef", i + 1);
    });
    return out;
}

QList<CodeSymbol> CCppParser::_parseUsings() const
{
    static const QRegularExpression alias = wholeTextPattern("using\\s+(\\w+)\\s*=");
    static const QRegularExpression usingNamespace = wholeTextPattern("using\\s+namespace\\s+(\\w+)");
    QList<CodeSymbol> out;
    forEachMatch(alias, [&](const Match &m, int i) {
        if (!_commented[size_t(i)])
            out << symbolAt(i, m.captured(1), "typedef", i + 1);
    });
    forEachMatch(usingNamespace, [&](const Match &m, int i) {
        if (!_commented[size_t(i)])
            out << symbolAt(i, m.captured(1), "import", i + 1);
    });
    return out;
}

QList<CodeSymbol> CCppParser::_parseBraced(const QRegularExpression &pattern, const char *type)
{
    QList<CodeSymbol> out;
    forEachMatch(pattern, [&](const Match &m, int i) {
        if (!_commented[size_t(i)])
            out << symbolAt(i, m.captured(1), type, findBraceBlockEnd(i));
    });
    return out;
}

QList<TypeRange> CCppParser::_collectTypeRanges()
{
    static const QRegularExpression classes = wholeTextPattern("^class\\s+(\\w+)");
    static const QRegularExpression structs = wholeTextPattern("^struct\\s+(\\w+)");
    QList<TypeRange> ranges;
    for (const QRegularExpression *pattern : {&classes, &structs, &namespacePattern()}) {
        forEachMatch(*pattern, [&](const Match &m, int i) {
            if (_commented[size_t(i)])
                return;
            const std::optional<int> end = findBraceBlockEnd(i);
            ranges << TypeRange{i, end ? std::optional<int>(*end - 1) : std::nullopt, m.captured(1), QString()};
        });
    }
    return ranges;
}

QList<CodeSymbol> CCppParser::_parseFunctionsAndMethods(const QList<TypeRange> &ranges)
{
    const EnclosingTypes enclosing(ranges, lineCount());
    static const QRegularExpression qualified = linePattern("(\\w+)::(\\w+)\\s*\\(");
    static const QRegularExpression declaration = linePattern(
        "^(?:(?:virtual|static|inline|extern|explicit|constexpr|consteval|constinit|friend|template\\s*<[^>]*>)\\s+)*"
        "[\\w<>\\[\\]:*&,\\s]+\\s+(\\w+)\\s*\\(");
    QList<CodeSymbol> out;
    for (int i = 0; i < lineCount(); ++i) {
        const QStringView t = trimmedLine(i);
        if (_commented[size_t(i)] || t.isEmpty() || t.startsWith(u'#') || !t.contains(u'('))
            continue;
        const QStringView s = scannedLine(i);
        const std::optional<QString> parent = enclosing.nameAt(i);
        CodeSymbol symbol;
        symbol.line = i + 1;
        symbol.signature = cut(t);
        if (t.contains(QLatin1String("::"))) {
            if (const Match m = qualified.match(s); m.hasMatch()) {
                symbol.name = m.captured(2);
                symbol.parent = m.captured(1);
                symbol.type = *symbol.parent == symbol.name ? QStringLiteral("constructor") : QStringLiteral("method");
                symbol.endLine = findBraceBlockEnd(i);
                out << symbol;
                continue;
            }
        }
        const Match m = declaration.match(s);
        if (!m.hasMatch() || isCppKeyword(m.captured(1)))
            continue;
        symbol.name = m.captured(1);
        symbol.type = parent ? QStringLiteral("method") : QStringLiteral("function");
        symbol.parent = parent;
        symbol.endLine = findBraceBlockEnd(i);
        out << symbol;
    }
    return out;
}

QList<CodeSymbol> CCppParser::_parseVariables() const
{
    static const QRegularExpression variable = linePattern(
        "^(?:const|constexpr|static|extern|volatile|mutable|register|thread_local)\\s+[\\w<>\\[\\]:*&,\\s]+\\s+(\\w+)\\s*[;=]");
    QList<CodeSymbol> out;
    for (int i = 0; i < lineCount(); ++i) {
        const QStringView t = trimmedLine(i);
        if (_commented[size_t(i)] || t.isEmpty() || t.startsWith(u'#') || t.contains(u'('))
            continue;
        const Match m = variable.match(scannedLine(i));
        if (!m.hasMatch() || isCppKeyword(m.captured(1)))
            continue;
        CodeSymbol symbol = symbolAt(i, m.captured(1), "variable", i + 1);
        symbol.signature = cut(t);
        out << symbol;
    }
    return out;
}

} // namespace agent
