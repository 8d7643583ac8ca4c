#pragma once

#include "agent/src/agent/tool/builtin/symbol_parser/symbol_parser.h"

namespace agent {

// A rough outline for languages without a parser of their own.
class GenericParser final : public SymbolParser
{
public:
    using SymbolParser::SymbolParser;

    QList<CodeSymbol> parse(const QString &symbolType, const std::optional<QString> &namePattern) override;
};

} // namespace agent
