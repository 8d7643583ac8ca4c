/*
 * Builds a rough outline from line patterns alone: one entry for the line count, then import-like
 * lines, then class, function and def matches, all passed through applyFilters. Comments are not
 * told apart from code here.
 */
#include "agent/src/agent/tool/builtin/symbol_parser/generic_parser.h"

namespace agent {

QList<CodeSymbol> GenericParser::parse(const QString &symbolType, const std::optional<QString> &namePattern)
{
    static const QRegularExpression classes = linePattern("\\bclass\\s+(\\w+)");
    static const QRegularExpression functions = linePattern("\\bfunction\\s+(\\w+)\\s*\\(");
    static const QRegularExpression defs = linePattern("\\bdef\\s+(\\w+)\\s*\\(");

    QList<CodeSymbol> symbols;
    CodeSymbol count;
    count.name = QString::number(lineCount()) + QStringLiteral(" lines");
    count.type = QStringLiteral("variable");
    count.line = 1;
    count.endLine = lineCount();
    symbols << count;

    for (int i = 0; i < lineCount(); ++i) {
        const QStringView t = trimmedLine(i);
        if (startsWithAny(t, {"import ", "#include ", "#import ", "use ", "require(", "from "}))
            symbols << symbolAt(i, cut(t, 80), "import", i + 1);
    }
    for (const QRegularExpression *pattern : {&classes, &functions, &defs}) {
        forEachMatch(*pattern, [&](const Match &m, int i) {
            // No block is traced, so the end line stays unset.
            symbols << symbolAt(i, m.captured(1), pattern == &classes ? "class" : "function", std::nullopt);
        });
    }
    return applyFilters(symbols, symbolType, namePattern);
}

} // namespace agent
