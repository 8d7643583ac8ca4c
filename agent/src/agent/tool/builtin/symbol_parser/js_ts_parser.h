/*
 * Declares the parser shared by both languages; they differ only in which passes parse() runs.
 */
#pragma once

#include "agent/src/agent/tool/builtin/symbol_parser/symbol_parser.h"

namespace agent {

// JavaScript, and TypeScript when `isTypeScript` is set.
class JsTsParser final : public SymbolParser
{
public:
    JsTsParser(QString content, bool isTypeScript);

    QList<CodeSymbol> parse(const QString &symbolType, const std::optional<QString> &namePattern) override;

private:
    QList<CodeSymbol> _parseImports() const;
    QList<CodeSymbol> _parseWholeText(const QRegularExpression &pattern, const char *type, bool braceEnd,
                                      const QString &namePrefix = QString());
    QList<CodeSymbol> _parseVariables() const;

    // Fixed at construction; when false, the TypeScript-only passes are skipped, so a line such as
    // "interface Foo {" yields no symbol.
    bool _isTypeScript;
    // One flag per line, counted from 0, set by parse() before the passes read it.
    std::vector<bool> _commented;
};

} // namespace agent
