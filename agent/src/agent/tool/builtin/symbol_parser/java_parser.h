/*
 * Declares the Java parser: parse() drives the private passes, which share the comment flags,
 * while the constructor test keeps its compiled patterns between lines.
 */
#pragma once

#include "agent/src/agent/tool/builtin/symbol_parser/symbol_parser.h"

#include <QHash>

namespace agent {

class JavaParser final : public SymbolParser
{
public:
    using SymbolParser::SymbolParser;

    QList<CodeSymbol> parse(const QString &symbolType, const std::optional<QString> &namePattern) override;

private:
    QList<CodeSymbol> _parseImports() const;
    QList<CodeSymbol> _parseWholeText(const QRegularExpression &pattern, const char *type, bool braceEnd,
                                      const QString &namePrefix = QString());
    QList<CodeSymbol> _parseMethodsAndConstructors(const QList<TypeRange> &ranges);
    QList<CodeSymbol> _parseFields() const;
    QList<TypeRange> _collectTypeRanges();
    bool _isConstructorDeclaration(QStringView line, const QString &typeName);

    // One flag per line, counted from 0; refilled at the start of parse().
    std::vector<bool> _commented;
    // Keyed by type name; an entry is added when a line is first tested against that type.
    QHash<QString, QRegularExpression> _constructorPatterns;
};

} // namespace agent
