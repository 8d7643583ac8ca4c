/*
 * Outlines Rust source by matching declaration patterns and finding where their brace blocks
 * close. parse() first flags comment lines, then collects the spans of impl blocks, and the later
 * passes skip hits on flagged lines. Top-level items are matched against the whole text, while
 * functions and variables are matched line by line with the indentation removed, so nested ones
 * are found too. Functions inside an impl span become methods of its type.
 */
#include "agent/src/agent/tool/builtin/symbol_parser/rust_parser.h"

#include "agent/src/agent/tool/builtin/symbol_parser/enclosing_types.h"

#include <QSet>

namespace agent {
namespace {

// Keeps the function and variable passes from listing a reserved word that a pattern captured as a
// name. The lookup is case-sensitive, which is why both self and Self are in the set.
bool isRustKeyword(const QString &word)
{
    static const QSet<QString> keywords = {
        "as", "break", "const", "continue", "crate", "else", "enum", "extern", "false", "fn", "for",
        "if", "impl", "in", "let", "loop", "match", "mod", "move", "mut", "pub", "ref", "return",
        "self", "Self", "static", "struct", "super", "trait", "true", "type", "unsafe", "use", "where",
        "while", "async", "await", "dyn", "abstract", "become", "box", "do", "final", "macro", "override",
        "priv", "try", "typeof", "unsized", "virtual", "yield"};
    return keywords.contains(word);
}

// Generic lists are bounded so an unclosed "<" cannot send every attempt to
// the end of the text.
#define GENERICS "(?:<[^>]{0,1000}>)?"

} // namespace

QList<CodeSymbol> RustParser::parse(const QString &symbolType, const std::optional<QString> &namePattern)
{
    static const QRegularExpression mods = wholeTextPattern("^mod\\s+(\\w+)");
    static const QRegularExpression traits = wholeTextPattern("^(?:pub\\s+)?(?:unsafe\\s+)?trait\\s+(\\w+)" GENERICS);
    static const QRegularExpression enums = wholeTextPattern("^(?:pub\\s+)?enum\\s+(\\w+)" GENERICS);
    static const QRegularExpression aliases = wholeTextPattern("^(?:pub\\s+)?type\\s+(\\w+)\\s*=");

    // Has to come first: _collectImplRanges and the passes below index _commented by line, and
    // until this call it is empty.
    _commented = findCommentedLineRanges();
    const QList<TypeRange> ranges = _collectImplRanges();
    QList<CodeSymbol> symbols;
    symbols << _parseUses();
    symbols << _parseWholeText(mods, "import", false, false);
    symbols << _parseWholeText(traits, "trait", true, true);
    symbols << _parseStructs();
    symbols << _parseWholeText(enums, "enum", true, true);
    symbols << _parseImpls();
    symbols << _parseFunctionsAndMethods(ranges);
    symbols << _parseWholeText(aliases, "typedef", false, false);
    symbols << _parseMacros();
    symbols << _parseVariables();
    return applyFilters(symbols, symbolType, namePattern);
}

void RustParser::_publicTest(CodeSymbol &symbol, int index) const
{
    // Looks at the line the match starts on; without the prefix, access is left as symbolAt made
    // it.
    if (trimmedLine(index).startsWith(QLatin1String("pub")))
        symbol.access = QStringLiteral("public");
}

QList<CodeSymbol> RustParser::_parseUses() const
{
    QList<CodeSymbol> out;
    for (int i = 0; i < lineCount(); ++i) {
        if (!_commented[size_t(i)] && trimmedLine(i).startsWith(QLatin1String("use ")))
            out << symbolAt(i, cut(trimmedLine(i), 80), "import", i + 1);
    }
    return out;
}

QList<CodeSymbol> RustParser::_parseWholeText(const QRegularExpression &pattern, const char *type, bool braceEnd,
                                              bool publicTest)
{
    QList<CodeSymbol> out;
    forEachMatch(pattern, [&](const Match &m, int i) {
        if (_commented[size_t(i)])
            return;
        // Items without a body end on their own line, i + 1 counted from 1. With braceEnd set, the
        // end is empty when the block never closes.
        CodeSymbol symbol = symbolAt(i, m.captured(1), type, braceEnd ? findBraceBlockEnd(i) : std::optional<int>(i + 1));
        if (publicTest)
            _publicTest(symbol, i);
        out << symbol;
    });
    return out;
}

QList<CodeSymbol> RustParser::_parseStructs()
{
    static const QRegularExpression structs = wholeTextPattern("^(?:pub\\s+)?struct\\s+(\\w+)" GENERICS);
    QList<CodeSymbol> out;
    forEachMatch(structs, [&](const Match &m, int i) {
        if (_commented[size_t(i)])
            return;
        // A struct ended by a semicolon has no brace block, and a brace search would run on into a
        // later item. For "struct P(i32);" at index 3 the end is simply 4.
        const bool unit = trimmedLine(i).endsWith(u';');
        CodeSymbol symbol = symbolAt(i, m.captured(1), "struct", unit ? std::optional<int>(i + 1) : findBraceBlockEnd(i));
        _publicTest(symbol, i);
        out << symbol;
    });
    return out;
}

QList<CodeSymbol> RustParser::_parseImpls()
{
    static const QRegularExpression traitImpls =
        wholeTextPattern("^(?:pub\\s+)?impl" GENERICS "\\s+(\\w+)" GENERICS "\\s+for\\s+(\\w+)");
    static const QRegularExpression inherentImpls =
        wholeTextPattern("^(?:pub\\s+)?impl" GENERICS "\\s+(\\w+)" GENERICS "\\s*\\{");
    QList<CodeSymbol> out;
    forEachMatch(traitImpls, [&](const Match &m, int i) {
        // The name joins trait and type, so "impl Display for Point {" is listed as "Display for
        // Point".
        if (!_commented[size_t(i)])
            out << symbolAt(i, m.captured(1) + QStringLiteral(" for ") + m.captured(2), "impl", findBraceBlockEnd(i));
    });
    forEachMatch(inherentImpls, [&](const Match &m, int i) {
        // Lines with " for " are left to the pass above, so a trait impl is not listed twice.
        if (!_commented[size_t(i)] && !trimmedLine(i).contains(QLatin1String(" for ")))
            out << symbolAt(i, m.captured(1), "impl", findBraceBlockEnd(i));
    });
    return out;
}

QList<TypeRange> RustParser::_collectImplRanges()
{
    // Unlike in _parseImpls, these patterns have no line anchor, so indented impls count too. The
    // captured name is the implementing type alone: "impl Display for Point" gives a span named
    // Point, which becomes the parent of the functions inside it.
    static const QRegularExpression traitImpls = wholeTextPattern("impl" GENERICS "\\s+\\w+" GENERICS "\\s+for\\s+(\\w+)");
    static const QRegularExpression inherentImpls = wholeTextPattern("impl" GENERICS "\\s+(\\w+)" GENERICS "\\s*\\{");
    QList<TypeRange> ranges;
    const auto add = [&](const Match &m, int i) {
        const std::optional<int> end = findBraceBlockEnd(i);
        ranges << TypeRange{i, end ? std::optional<int>(*end - 1) : std::nullopt, m.captured(1), QString()};
    };
    forEachMatch(traitImpls, [&](const Match &m, int i) {
        if (!_commented[size_t(i)])
            add(m, i);
    });
    forEachMatch(inherentImpls, [&](const Match &m, int i) {
        if (!_commented[size_t(i)] && !trimmedLine(i).contains(QLatin1String(" for ")))
            add(m, i);
    });
    return ranges;
}

QList<CodeSymbol> RustParser::_parseFunctionsAndMethods(const QList<TypeRange> &ranges)
{
    // Run on the trimmed line, so "^" stands after the indentation and methods inside an impl
    // match as well as free functions.
    static const QRegularExpression function = linePattern(
        "^(?:pub\\s+)?(?:async\\s+)?(?:unsafe\\s+)?(?:extern\\s+\"[^\"]*\"\\s+)?fn\\s+(\\w+)\\s*[<(:]");
    const EnclosingTypes enclosing(ranges, lineCount());
    QList<CodeSymbol> out;
    for (int i = 0; i < lineCount(); ++i) {
        const QStringView t = trimmedLine(i);
        if (_commented[size_t(i)] || t.isEmpty())
            continue;
        const Match m = function.match(scannedLine(i));
        if (!m.hasMatch() || isRustKeyword(m.captured(1)))
            continue;
        const std::optional<QString> parent = enclosing.nameAt(i);
        CodeSymbol symbol = symbolAt(i, m.captured(1), parent ? "method" : "function", findBraceBlockEnd(i));
        symbol.parent = parent;
        symbol.signature = cut(t);
        _publicTest(symbol, i);
        out << symbol;
    }
    return out;
}

QList<CodeSymbol> RustParser::_parseMacros()
{
    static const QRegularExpression macros = wholeTextPattern("^macro_rules!\\s+(\\w+)");
    QList<CodeSymbol> out;
    forEachMatch(macros, [&](const Match &m, int i) {
        // The exclamation mark becomes part of the name, so "macro_rules! square" is listed, and
        // filtered by name, as "square!".
        if (!_commented[size_t(i)])
            out << symbolAt(i, m.captured(1) + u'!', "macro", findBraceBlockEnd(i));
    });
    return out;
}

QList<CodeSymbol> RustParser::_parseVariables() const
{
    static const QRegularExpression patterns[] = {
        linePattern("^(?:pub\\s+)?static\\s+(\\w+)\\s*:"),
        linePattern("^(?:pub\\s+)?const\\s+(\\w+)\\s*:"),
        linePattern("^let\\s+(?:mut\\s+)?(\\w+)\\s*[:=]"),
    };
    QList<CodeSymbol> out;
    for (int i = 0; i < lineCount(); ++i) {
        const QStringView t = trimmedLine(i);
        if (_commented[size_t(i)] || t.isEmpty())
            continue;
        const QStringView s = scannedLine(i);
        // The patterns are told apart by static, const and let, so at most one can match. The loop
        // stops at that hit even when the name is a keyword and nothing is listed. In "let mut
        // count = 0" the optional mut is consumed and count is captured.
        for (const QRegularExpression &pattern : patterns) {
            const Match m = pattern.match(s);
            if (!m.hasMatch())
                continue;
            if (!isRustKeyword(m.captured(1))) {
                CodeSymbol symbol = symbolAt(i, m.captured(1), "variable", i + 1);
                symbol.signature = cut(t);
                out << symbol;
            }
            break;
        }
    }
    return out;
}

} // namespace agent
