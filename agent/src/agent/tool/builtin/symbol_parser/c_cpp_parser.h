#pragma once

#include "agent/src/agent/tool/builtin/symbol_parser/symbol_parser.h"

namespace agent {

// One parser for C and C++ sources: patterns and brace counting, no preprocessing.
class CCppParser final : public SymbolParser
{
public:
    using SymbolParser::SymbolParser;

    QList<CodeSymbol> parse(const QString &symbolType, const std::optional<QString> &namePattern) override;

private:
    QList<CodeSymbol> _parseIncludes() const;
    QList<CodeSymbol> _parseDefines() const;
    QList<CodeSymbol> _parseTypedefs() const;
    QList<CodeSymbol> _parseUsings() const;
    QList<CodeSymbol> _parseBraced(const QRegularExpression &pattern, const char *type);
    QList<CodeSymbol> _parseFunctionsAndMethods(const QList<TypeRange> &ranges);
    QList<CodeSymbol> _parseVariables() const;
    QList<TypeRange> _collectTypeRanges();

    std::vector<bool> _commented;
};

} // namespace agent
