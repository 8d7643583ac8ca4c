/*
 * Outlines Go source in five passes (package, imports, types, variables and constants, functions
 * and methods) whose results are joined in that order and then filtered. parse() fills _commented
 * first, because each pass indexes it by 0-based line to skip comments. Types and functions take
 * their end from findBraceBlockEnd, and a named basic type becomes an enum only when
 * _iotaBlockFollows finds an iota block right after it.
 */
#include "agent/src/agent/tool/builtin/symbol_parser/go_parser.h"

#include <QSet>

namespace agent {
namespace {

// Rejects words that the loose patterns capture as names though they are part of the syntax. In a
// var block, a line holding just "return" inside a function literal fits the entry pattern and is
// dropped here.
bool isGoKeyword(const QString &word)
{
    static const QSet<QString> keywords = {
        "break", "case", "chan", "const", "continue", "default", "defer", "else", "fallthrough", "for",
        "func", "go", "goto", "if", "import", "interface", "map", "package", "range", "return",
        "select", "struct", "switch", "type", "var", "true", "false", "nil", "iota"};
    return keywords.contains(word);
}

} // namespace

QList<CodeSymbol> GoParser::parse(const QString &symbolType, const std::optional<QString> &namePattern)
{
    _commented = findCommentedLineRanges();
    QList<CodeSymbol> symbols;
    symbols << _parsePackage();
    symbols << _parseImports();
    symbols << _parseTypes();
    symbols << _parseVarsAndConsts();
    symbols << _parseFunctionsAndMethods();
    return applyFilters(symbols, symbolType, namePattern);
}

QList<CodeSymbol> GoParser::_parsePackage() const
{
    static const QRegularExpression package = wholeTextPattern("^package\\s+(\\w+)");
    QList<CodeSymbol> out;
    forEachMatch(package, [&](const Match &m, int i) {
        if (!_commented[size_t(i)])
            out << symbolAt(i, m.captured(1), "import", i + 1);
    });
    return out;
}

QList<CodeSymbol> GoParser::_parseImports() const
{
    QList<CodeSymbol> out;
    bool inBlock = false;
    for (int i = 0; i < lineCount(); ++i) {
        // Commented lines are skipped before the block state is looked at, so a commented-out
        // "import (" or ")" neither opens nor closes a block.
        if (_commented[size_t(i)])
            continue;
        const QStringView t = trimmedLine(i);
        if (t == QLatin1String("import (")) {
            inBlock = true;
        } else if (inBlock) {
            if (t == QLatin1String(")"))
                inBlock = false;
            else if (!t.isEmpty())
                out << symbolAt(i, t.toString(), "import", i + 1);
        } else if (t.startsWith(QLatin1String("import ")) && !t.contains(u'(')) {
            // The whole line is kept as the name, so an import with an alias shows both the alias
            // and the path.
            out << symbolAt(i, t.toString(), "import", i + 1);
        }
    }
    return out;
}

// The enumeration look-ahead reads the raw lines: a comment between the type
// and its const block ends it.
bool GoParser::_iotaBlockFollows(int index)
{
    // Blank lines may stand between the type and its const block; the first other line must open
    // the block, or the type is no enum.
    int i = index + 1;
    while (i < lineCount() && trimmedLine(i).isEmpty())
        ++i;
    if (i >= lineCount() || !trimmedLine(i).startsWith(QLatin1String("const (")))
        return false;
    // From each line, the first line that closes a block or names iota; built
    // once so that many unclosed blocks do not rescan the rest of the file.
    if (_blockStops.empty()) {
        // The extra last entry stays -1, which keeps the lookups at j + 1 and i + 1 in range even
        // on the last line. It also makes the vector non-empty for any file, so the empty() test
        // builds the table just once.
        _blockStops.assign(size_t(lineCount()) + 1, -1);
        // Filled from the bottom up: a line that is no stop copies the answer of the line below
        // it.
        for (int j = lineCount() - 1; j >= 0; --j) {
            const bool stop = trimmedLine(j) == QLatin1String(")") || line(j).contains(QLatin1String("iota"));
            _blockStops[size_t(j)] = stop ? j : _blockStops[size_t(j) + 1];
        }
    }
    // With "const (" at index 4, "Red Color = iota" at 5 and ")" at 7, the entry for 5 is 5, which
    // is not ")", so the block counts. Without iota the entry is 7, the closing line, and the
    // answer is false; -1 means that neither was found.
    const int stop = _blockStops[size_t(i) + 1];
    return stop >= 0 && trimmedLine(stop) != QLatin1String(")");
}

// Runs one pattern per kind of type, so the symbols come out grouped by kind and not in line
// order. Structs and interfaces extend to the end of their brace block, while aliases and enums
// cover their own line.
QList<CodeSymbol> GoParser::_parseTypes()
{
    static const QRegularExpression structs = wholeTextPattern("^type\\s+(\\w+)\\s+struct\\b");
    static const QRegularExpression interfaces = wholeTextPattern("^type\\s+(\\w+)\\s+interface\\b");
    static const QRegularExpression aliases = wholeTextPattern("^type\\s+(\\w+)\\s*=");
    static const QRegularExpression enums = wholeTextPattern("^type\\s+(\\w+)\\s+(int|byte|string|rune)\\b");
    QList<CodeSymbol> out;
    forEachMatch(structs, [&](const Match &m, int i) {
        if (!_commented[size_t(i)])
            out << symbolAt(i, m.captured(1), "struct", findBraceBlockEnd(i));
    });
    forEachMatch(interfaces, [&](const Match &m, int i) {
        if (!_commented[size_t(i)])
            out << symbolAt(i, m.captured(1), "interface", findBraceBlockEnd(i));
    });
    forEachMatch(aliases, [&](const Match &m, int i) {
        if (!_commented[size_t(i)])
            out << symbolAt(i, m.captured(1), "typedef", i + 1);
    });
    // The basic type alone proves nothing: "type Celsius int" is listed only if an iota block
    // follows. The enum's range leaves out the const block that holds its values.
    forEachMatch(enums, [&](const Match &m, int i) {
        if (!_commented[size_t(i)] && _iotaBlockFollows(i))
            out << symbolAt(i, m.captured(1), "enum", i + 1);
    });
    return out;
}

QList<CodeSymbol> GoParser::_parseVarsAndConsts() const
{
    // The value is optional, since a const entry may repeat the one above: "Red Color = iota"
    // yields Red, and a bare "Green" matches through the end-of-line branch.
    static const QRegularExpression blockEntry = linePattern("^(\\w+)\\s*(?:[\\w\\[\\]*]+\\s*)?(?:=|\\z)");
    static const QRegularExpression var = linePattern("^var\\s+(\\w+)");
    static const QRegularExpression constant = linePattern("^const\\s+(\\w+)");
    QList<CodeSymbol> out;
    bool inVar = false;
    bool inConst = false;
    for (int i = 0; i < lineCount(); ++i) {
        if (_commented[size_t(i)])
            continue;
        const QStringView t = trimmedLine(i);
        // The opening line only sets the state and is never matched itself; entries are read from
        // the next line on, until a line that is just ")".
        if (t.startsWith(QLatin1String("var ("))) {
            inVar = true;
            continue;
        }
        if (t.startsWith(QLatin1String("const ("))) {
            inConst = true;
            continue;
        }
        const QStringView s = scannedLine(i);
        Match m;
        if (inVar || inConst) {
            if (t == QLatin1String(")")) {
                inVar = inConst = false;
                continue;
            }
            m = blockEntry.match(s);
        } else {
            // Outside a block the keyword must be on the line itself, so "var" is tried first and
            // "const" only when that fails.
            m = var.match(s);
            if (!m.hasMatch())
                m = constant.match(s);
        }
        if (m.hasMatch() && !isGoKeyword(m.captured(1)))
            out << symbolAt(i, m.captured(1), "variable", i + 1);
    }
    return out;
}

// Goes line by line, so methods and functions stay in file order. The method pattern needs a
// parenthesised receiver after "func" and the function pattern needs a name there, so no line fits
// both.
QList<CodeSymbol> GoParser::_parseFunctionsAndMethods()
{
    static const QRegularExpression method = linePattern("^func\\s+\\([^)]+\\)\\s*(\\w+)\\s*\\(");
    static const QRegularExpression receiver = linePattern("^func\\s+\\(\\w+\\s+\\*?(\\w+)\\)");
    static const QRegularExpression function = linePattern("^func\\s+(\\w+)\\s*\\(");
    QList<CodeSymbol> out;
    for (int i = 0; i < lineCount(); ++i) {
        const QStringView t = trimmedLine(i);
        if (_commented[size_t(i)] || t.isEmpty())
            continue;
        const QStringView s = scannedLine(i);
        if (const Match m = method.match(s); m.hasMatch()) {
            if (isGoKeyword(m.captured(1)))
                continue;
            CodeSymbol symbol = symbolAt(i, m.captured(1), "method", findBraceBlockEnd(i));
            symbol.signature = cut(t);
            // The receiver is read by a second, narrower pattern: "func (s *Server) Start(" gives
            // the parent Server. When only the first pattern fits, as with "(s *Stack[T])", the
            // method is still listed, without a parent.
            if (const Match r = receiver.match(s); r.hasMatch())
                symbol.parent = r.captured(1);
            out << symbol;
            continue;
        }
        if (const Match m = function.match(s); m.hasMatch() && !isGoKeyword(m.captured(1))) {
            CodeSymbol symbol = symbolAt(i, m.captured(1), "function", findBraceBlockEnd(i));
            symbol.signature = cut(t);
            out << symbol;
        }
    }
    return out;
}

} // namespace agent
