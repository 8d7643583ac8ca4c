#pragma once

#include "agent/src/agent/tool/builtin/symbol_parser/symbol_parser.h"

namespace agent {

class DartParser final : public SymbolParser
{
public:
    using SymbolParser::SymbolParser;

    QList<CodeSymbol> parse(const QString &symbolType, const std::optional<QString> &namePattern) override;

private:
    QList<CodeSymbol> _parseImports() const;
    QList<CodeSymbol> _parseLibrary() const;
    QList<CodeSymbol> _parsePartDirectives() const;
    QList<CodeSymbol> _parseWholeText(const QRegularExpression &pattern, const char *type, bool braceEnd);
    QList<CodeSymbol> _parseExtensions();
    QList<CodeSymbol> _parseFunctionsAndMethods();
    QList<CodeSymbol> _parseVariables() const;
    QList<TypeRange> _collectTypeRanges();
    std::optional<int> _findFunctionEnd(int index);

    std::vector<bool> _commented;
};

} // namespace agent
