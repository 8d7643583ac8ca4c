/*
 * Outlines Python source by running patterns over the text held by the base class and turning the
 * hits into symbols. A first pass records decorators by the line below them and the spans of
 * column-zero classes; the function pass uses both to tell methods, getters and setters from plain
 * functions. Block ends come from indentation, and the combined list is filtered last by type and
 * name.
 */
#include "agent/src/agent/tool/builtin/symbol_parser/python_parser.h"

#include "agent/src/agent/tool/builtin/symbol_parser/enclosing_types.h"

namespace agent {
namespace {

const QRegularExpression &classPattern()
{
    static const QRegularExpression pattern = wholeTextPattern("^class\\s+(\\w+)");
    return pattern;
}

} // namespace

QList<CodeSymbol> PythonParser::parse(const QString &symbolType, const std::optional<QString> &namePattern)
{
    // Both collectors must run before _parseFunctionsAndMethods, which looks up _decorators and
    // _classRanges to choose the type and parent of each def.
    _collectDecorators();
    _collectClassRanges();
    QList<CodeSymbol> symbols;
    symbols << _parseImports();
    symbols << _parseClasses();
    symbols << _parseFunctionsAndMethods();
    symbols << _parseVariables();
    return applyFilters(symbols, symbolType, namePattern);
}

void PythonParser::_collectDecorators()
{
    for (int i = 0; i < lineCount(); ++i) {
        QStringView text = line(i);
        while (!text.isEmpty() && text.front().isSpace())
            text = text.mid(1);
        // Index i is line i + 1 when counted from 1, so the line below is i + 2: a decorator at
        // index 4 is stored under 6, and the def at index 5 asks for 5 + 1 = 6. In a stack, only
        // the decorator directly above the def is found.
        if (text.startsWith(u'@'))
            _decorators.insert(i + 2, text.toString());
    }
}

std::optional<QString> PythonParser::_getDecoratorForLine(int line) const
{
    const auto it = _decorators.find(line);
    return it == _decorators.end() ? std::nullopt : std::optional<QString>(*it);
}

void PythonParser::_collectClassRanges()
{
    forEachMatch(classPattern(), [&](const Match &m, int i) {
        // The end found is 1-based while TypeRange is 0-based, hence the - 1: a block whose last
        // line is 9 is stored with end 8.
        const std::optional<int> end = findIndentBlockEnd(i);
        _classRanges << TypeRange{i, end ? std::optional<int>(*end - 1) : std::nullopt, m.captured(1), QString()};
    });
}

QList<CodeSymbol> PythonParser::_parseImports() const
{
    QList<CodeSymbol> out;
    for (int i = 0; i < lineCount(); ++i) {
        const QStringView t = trimmedLine(i);
        if (t.isEmpty() || t.startsWith(u'#') || !startsWithAny(t, {"import ", "from "}))
            continue;
        out << symbolAt(i, cut(t, 80), "import", i + 1);
    }
    return out;
}

QList<CodeSymbol> PythonParser::_parseClasses()
{
    QList<CodeSymbol> out;
    forEachMatch(classPattern(), [&](const Match &m, int i) {
        out << symbolAt(i, m.captured(1), "class", findIndentBlockEnd(i));
        // Only the line directly above is tested. It has index i - 1, so its 1-based number is i,
        // which is also the end passed here.
        if (i > 0 && trimmedLine(i - 1).startsWith(u'@')) {
            CodeSymbol decorator = symbolAt(i - 1, trimmedLine(i - 1).toString(), "decorator", i);
            decorator.parent = m.captured(1);
            out << decorator;
        }
    });
    return out;
}

QList<CodeSymbol> PythonParser::_parseFunctionsAndMethods()
{
    // Leading blanks may not reach back over line ends: the def's own line is
    // what counts, and "^\s*" would rescan every run of blank lines from each
    // of its lines.
    static const QRegularExpression def = wholeTextPattern("^[^\\S\\r\\n]*(async\\s+)?def\\s+(\\w+)\\s*\\(");
    const EnclosingTypes classes(_classRanges, lineCount());
    QList<CodeSymbol> out;
    forEachMatch(def, [&](const Match &m, int) {
        const int i = lineIndexAt(m.capturedStart(2));
        const QString name = m.captured(2);
        const std::optional<QString> parent = classes.nameAt(i);
        CodeSymbol symbol = symbolAt(i, name, parent ? "method" : "function", findIndentBlockEnd(i));
        symbol.parent = parent;
        const std::optional<QString> decorator = _getDecoratorForLine(i + 1);
        if (decorator) {
            if (decorator->contains(QLatin1String("@property"))) {
                symbol.type = QStringLiteral("getter");
            } else if (decorator->contains(QLatin1String(".setter"))) {
                symbol.type = QStringLiteral("setter");
            } else if (decorator->contains(QLatin1String("@staticmethod"))
                       || decorator->contains(QLatin1String("@classmethod"))) {
                symbol.type = QStringLiteral("method");
            } else {
                // The decorator sits at index i - 1, which is line i counted from 1. It goes out
                // ahead of the function and names it as parent, and the function keeps its type.
                CodeSymbol mark;
                mark.name = *decorator;
                mark.type = QStringLiteral("decorator");
                mark.line = i;
                mark.endLine = i;
                mark.signature = *decorator;
                mark.parent = name;
                out << mark;
            }
        }
        out << symbol;
    });
    return out;
}

QList<CodeSymbol> PythonParser::_parseVariables() const
{
    // Anchored at column zero, so indented assignments are left out.
    static const QRegularExpression constant = wholeTextPattern("^([A-Z_][A-Z_0-9]*)\\s*=");
    QList<CodeSymbol> out;
    forEachMatch(constant, [&](const Match &m, int i) { out << symbolAt(i, m.captured(1), "variable", i + 1); });
    return out;
}

} // namespace agent
