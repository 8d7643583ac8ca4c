/*
 * Declares the Python outline parser, whose parse() fills the two members below before it runs the
 * pass that reads them.
 */
#pragma once

#include "agent/src/agent/tool/builtin/symbol_parser/symbol_parser.h"

#include <QHash>

namespace agent {

class PythonParser final : public SymbolParser
{
public:
    using SymbolParser::SymbolParser;

    QList<CodeSymbol> parse(const QString &symbolType, const std::optional<QString> &namePattern) override;

private:
    void _collectDecorators();
    std::optional<QString> _getDecoratorForLine(int line) const;
    void _collectClassRanges();
    QList<CodeSymbol> _parseImports() const;
    QList<CodeSymbol> _parseClasses();
    QList<CodeSymbol> _parseFunctionsAndMethods();
    QList<CodeSymbol> _parseVariables() const;

    QHash<int, QString> _decorators; // keyed by the 1-based line below the decorator
    // Spans of classes that start at column zero; a def inside one becomes a method of it.
    QList<TypeRange> _classRanges;
};

} // namespace agent
