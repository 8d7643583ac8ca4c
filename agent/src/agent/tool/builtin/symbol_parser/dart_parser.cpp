#include "agent/src/agent/tool/builtin/symbol_parser/dart_parser.h"

#include "agent/src/agent/tool/builtin/symbol_parser/enclosing_types.h"

#include <QHash>
#include <QSet>

namespace agent {
namespace {

bool isDartKeyword(const QString &word)
{
    static const QSet<QString> keywords = {
        "if", "else", "for", "while", "do", "switch", "case", "break", "continue", "return",
        "try", "catch", "finally", "throw", "new", "is", "in", "as", "when", "assert",
        "class", "enum", "mixin", "extension", "typedef", "import", "export", "library", "part", "show",
        "hide", "on", "with", "implements", "extends", "get", "set", "operator", "factory", "static",
        "const", "final", "late", "var", "void", "dynamic", "covariant", "required", "super", "this",
        "abstract", "sealed", "base", "interface", "external", "sync", "async", "await", "yield"};
    return keywords.contains(word);
}

// Type-parameter lists are bounded so an unclosed "<" cannot send every
// attempt to the end of the text.
#define TYPE_PARAMS "(?:<[^>]{0,1000}>)?"

} // namespace

QList<CodeSymbol> DartParser::parse(const QString &symbolType, const std::optional<QString> &namePattern)
{
    static const QRegularExpression classes = wholeTextPattern(
        "^(?:abstract\\s+)?class\\s+(\\w+)" TYPE_PARAMS "(?:\\s+extends\\s+\\w+" TYPE_PARAMS
        ")?(?:\\s+with\\s+[\\w,\\s<>]+)?(?:\\s+implements\\s+[\\w,\\s<>]+)?");
    static const QRegularExpression enums = wholeTextPattern("^enum\\s+(\\w+)" TYPE_PARAMS "(?:\\s+with\\s+[\\w,\\s<>]+)?");
    static const QRegularExpression mixins = wholeTextPattern("^mixin\\s+(\\w+)" TYPE_PARAMS "(?:\\s+on\\s+[\\w,\\s<>]+)?");
    static const QRegularExpression typedefs = wholeTextPattern("^typedef\\s+(\\w+)");

    _commented = findCommentedLineRanges();
    QList<CodeSymbol> symbols;
    symbols << _parseImports();
    symbols << _parseLibrary();
    symbols << _parsePartDirectives();
    symbols << _parseWholeText(classes, "class", true);
    symbols << _parseWholeText(enums, "enum", true);
    symbols << _parseWholeText(mixins, "mixin", true);
    symbols << _parseExtensions();
    symbols << _parseWholeText(typedefs, "typedef", false);
    symbols << _parseFunctionsAndMethods();
    symbols << _parseVariables();
    return applyFilters(symbols, symbolType, namePattern);
}

QList<CodeSymbol> DartParser::_parseImports() const
{
    QList<CodeSymbol> out;
    for (int i = 0; i < lineCount(); ++i) {
        if (_commented[size_t(i)])
            continue;
        const QStringView t = trimmedLine(i);
        if (!startsWithAny(t, {"import ", "export "}))
            continue;
        const qsizetype semicolon = t.indexOf(u';');
        out << symbolAt(i, (semicolon < 0 ? t : t.left(semicolon)).toString(), "import", i + 1);
    }
    return out;
}

QList<CodeSymbol> DartParser::_parseLibrary() const
{
    static const QRegularExpression library = wholeTextPattern("^library\\s+(\\S+)");
    QList<CodeSymbol> out;
    forEachMatch(library, [&](const Match &m, int i) {
        if (!_commented[size_t(i)])
            out << symbolAt(i, m.captured(1), "import", i + 1);
    });
    return out;
}

QList<CodeSymbol> DartParser::_parsePartDirectives() const
{
    QList<CodeSymbol> out;
    for (int i = 0; i < lineCount(); ++i) {
        if (!_commented[size_t(i)] && trimmedLine(i).startsWith(QLatin1String("part ")))
            out << symbolAt(i, trimmedLine(i).toString(), "import", i + 1);
    }
    return out;
}

QList<CodeSymbol> DartParser::_parseWholeText(const QRegularExpression &pattern, const char *type, bool braceEnd)
{
    QList<CodeSymbol> out;
    forEachMatch(pattern, [&](const Match &m, int i) {
        if (!_commented[size_t(i)])
            out << symbolAt(i, m.captured(1), type, braceEnd ? findBraceBlockEnd(i) : std::optional<int>(i + 1));
    });
    return out;
}

QList<CodeSymbol> DartParser::_parseExtensions()
{
    static const QRegularExpression extensions =
        wholeTextPattern("^extension\\s+(?:(\\w+)" TYPE_PARAMS "\\s+)?on\\s+(\\w+)" TYPE_PARAMS);
    QList<CodeSymbol> out;
    forEachMatch(extensions, [&](const Match &m, int i) {
        if (_commented[size_t(i)])
            return;
        const QString name = m.capturedStart(1) >= 0 ? m.captured(1) : QStringLiteral("extension on ") + m.captured(2);
        out << symbolAt(i, name, "extension", findBraceBlockEnd(i));
    });
    return out;
}

QList<TypeRange> DartParser::_collectTypeRanges()
{
    static const QRegularExpression patterns[] = {
        wholeTextPattern("^(?:abstract\\s+)?class\\s+(\\w+)"),
        wholeTextPattern("^enum\\s+(\\w+)"),
        wholeTextPattern("^mixin\\s+(\\w+)"),
        wholeTextPattern("^extension\\s+(\\w+)"),
    };
    QList<TypeRange> ranges;
    for (const QRegularExpression &pattern : patterns) {
        forEachMatch(pattern, [&](const Match &m, int i) {
            const std::optional<int> end = findBraceBlockEnd(i);
            ranges << TypeRange{i, end ? std::optional<int>(*end - 1) : std::nullopt, m.captured(1), QString()};
        });
    }
    return ranges;
}

std::optional<int> DartParser::_findFunctionEnd(int index)
{
    const QStringView t = trimmedLine(index);
    const bool arrow = t.contains(QLatin1String("=>"));
    const bool brace = t.contains(u'{');
    if (arrow && !brace)
        return index + 1;
    if (!brace) {
        const int close = findParenClose(index);
        if (close < 0)
            return std::nullopt;
        const QStringView closing = trimmedLine(close);
        if (closing.contains(QLatin1String("=>")) && !closing.contains(u'{'))
            return close + 1;
        return findBraceBlockEnd(close);
    }
    return findBraceBlockEnd(index);
}

QList<CodeSymbol> DartParser::_parseFunctionsAndMethods()
{
    static const QRegularExpression classStart = linePattern("^(?:abstract\\s+)?class\\s");
    static const QRegularExpression getter =
        linePattern("^\\s*(?:static\\s+)?(?:external\\s+)?[\\w<>\\[\\]?]+\\s+get\\s+(\\w+)");
    static const QRegularExpression setter = linePattern("^\\s*(?:static\\s+)?(?:external\\s+)?set\\s+(\\w+)\\s*\\(");
    static const QRegularExpression function = linePattern(
        "^\\s*(?:static\\s+)?(?:external\\s+)?(?:async\\s+)?(?:[\\w<>\\[\\]?]+\\s+)+(\\w+)\\s*\\(");
    static const QRegularExpression op = linePattern(
        "^\\s*(?:static\\s+)?[\\w<>\\[\\]?]+\\s+operator\\s+([\\+\\-\\*/\\%\\=\\!\\<\\>\\&\\|\\^\\~]+|\\[\\]|\\[\\]=)");

    const EnclosingTypes ranges(_collectTypeRanges(), lineCount());
    QHash<QString, QRegularExpression> constructors;
    QList<CodeSymbol> out;
    for (int i = 0; i < lineCount(); ++i) {
        if (_commented[size_t(i)])
            continue;
        const QStringView t = trimmedLine(i);
        if (t.isEmpty())
            continue;
        const QStringView s = scannedLine(i);
        if (startsWithAny(t, {"import ", "export ", "library ", "part ", "enum ", "mixin ", "extension ", "typedef "})
            || classStart.match(s).hasMatch())
            continue;
        const std::optional<QString> parent = ranges.nameAt(i);
        const auto member = [&](QString name, const char *type) {
            CodeSymbol symbol;
            symbol.name = std::move(name);
            symbol.type = QLatin1String(type);
            symbol.line = i + 1;
            symbol.endLine = _findFunctionEnd(i);
            symbol.signature = cut(t);
            symbol.parent = parent;
            return symbol;
        };
        if (const Match m = getter.match(s); m.hasMatch()) {
            out << member(m.captured(1), "getter");
            continue;
        }
        if (const Match m = setter.match(s); m.hasMatch()) {
            out << member(m.captured(1), "setter");
            continue;
        }
        if (parent) {
            auto it = constructors.find(*parent);
            if (it == constructors.end()) {
                QRegularExpression pattern(QStringLiteral("(?:factory\\s+)") + u'?' + QRegularExpression::escape(*parent)
                                           + QStringLiteral("\\s*(?:\\.\\s*(\\w+)\\s*)?\\("));
                pattern.optimize();
                it = constructors.insert(*parent, pattern);
            }
            if (const Match m = it->match(s); m.hasMatch()) {
                const QString name = m.capturedStart(1) >= 0 ? *parent + u'.' + m.captured(1) : *parent;
                out << member(name, "constructor");
                continue;
            }
        }
        if (const Match m = function.match(s); m.hasMatch()) {
            const QString name = m.captured(1);
            if (isDartKeyword(name))
                continue;
            CodeSymbol symbol = member(name, parent ? "method" : "function");
            const int close = findParenClose(i);
            symbol.signature = cut(extractMultiLineSignature(i, close < 0 ? i : close));
            out << symbol;
            continue;
        }
        if (const Match m = op.match(s); m.hasMatch())
            out << member(QStringLiteral("operator ") + m.captured(1), "method");
    }
    return out;
}

QList<CodeSymbol> DartParser::_parseVariables() const
{
    static const QRegularExpression assigned = linePattern(
        "^\\s*(?:final\\s+|const\\s+|late\\s+)*(?:static\\s+)?(?:covariant\\s+)?(?:[\\w<>\\[\\]?]+\\s+)+(\\w+)\\s*=");
    static const QRegularExpression declared = linePattern(
        "^\\s*(?:final\\s+|const\\s+|late\\s+)*(?:static\\s+)?(?:covariant\\s+)?(?:[\\w<>\\[\\]?]+\\s+)+(\\w+)\\s*;");
    QList<CodeSymbol> out;
    for (int i = 0; i < lineCount(); ++i) {
        if (_commented[size_t(i)] || trimmedLine(i).isEmpty())
            continue;
        const QStringView s = scannedLine(i);
        Match m = assigned.match(s);
        if (!m.hasMatch())
            m = declared.match(s);
        if (!m.hasMatch() || isDartKeyword(m.captured(1)))
            continue;
        CodeSymbol symbol = symbolAt(i, m.captured(1), "variable", i + 1);
        symbol.signature = cut(trimmedLine(i));
        out << symbol;
    }
    return out;
}

} // namespace agent
