/*
 * Declares the Rust outline parser, whose passes share the comment flags that parse() computes
 * before it starts them.
 */
#pragma once

#include "agent/src/agent/tool/builtin/symbol_parser/symbol_parser.h"

namespace agent {

class RustParser final : public SymbolParser
{
public:
    using SymbolParser::SymbolParser;

    QList<CodeSymbol> parse(const QString &symbolType, const std::optional<QString> &namePattern) override;

private:
    QList<CodeSymbol> _parseUses() const;
    QList<CodeSymbol> _parseWholeText(const QRegularExpression &pattern, const char *type, bool braceEnd,
                                      bool publicTest);
    QList<CodeSymbol> _parseStructs();
    QList<CodeSymbol> _parseImpls();
    QList<CodeSymbol> _parseFunctionsAndMethods(const QList<TypeRange> &ranges);
    QList<CodeSymbol> _parseMacros();
    QList<CodeSymbol> _parseVariables() const;
    QList<TypeRange> _collectImplRanges();
    void _publicTest(CodeSymbol &symbol, int index) const;

    // One flag per line, indexed from 0 and filled at the start of parse(); the passes read it
    // without a bounds check, so they must not run earlier.
    std::vector<bool> _commented;
};

} // namespace agent
