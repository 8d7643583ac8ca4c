/*
 * Declares the Go parser: parse() runs the private passes, which share the two per-line tables
 * below.
 */
#pragma once

#include "agent/src/agent/tool/builtin/symbol_parser/symbol_parser.h"

namespace agent {

class GoParser final : public SymbolParser
{
public:
    using SymbolParser::SymbolParser;

    QList<CodeSymbol> parse(const QString &symbolType, const std::optional<QString> &namePattern) override;

private:
    QList<CodeSymbol> _parsePackage() const;
    QList<CodeSymbol> _parseImports() const;
    QList<CodeSymbol> _parseTypes();
    QList<CodeSymbol> _parseVarsAndConsts() const;
    QList<CodeSymbol> _parseFunctionsAndMethods();
    bool _iotaBlockFollows(int index);

    std::vector<bool> _commented;
    // Per line, the nearest line from there on that is ")" or names iota, or -1; built on first
    // use by _iotaBlockFollows.
    std::vector<int> _blockStops;
};

} // namespace agent
