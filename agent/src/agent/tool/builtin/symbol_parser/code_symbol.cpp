#include "agent/src/agent/tool/builtin/symbol_parser/code_symbol.h"

#include <QHashFunctions>

namespace agent {
namespace {

QString orNull(const std::optional<QString> &value)
{
    return value ? *value : QStringLiteral("null");
}

} // namespace

bool CodeSymbol::operator==(const CodeSymbol &other) const
{
    return name == other.name && type == other.type && line == other.line && endLine == other.endLine;
}

QString CodeSymbol::toString() const
{
    return QStringLiteral("CodeSymbol(name: ") + name + QStringLiteral(", type: ") + type
        + QStringLiteral(", line: ") + QString::number(line) + QLatin1Char('-')
        + (endLine ? QString::number(*endLine) : QStringLiteral("null")) + QStringLiteral(", parent: ")
        + orNull(parent) + QStringLiteral(", access: ") + orNull(access) + QLatin1Char(')');
}

size_t qHash(const CodeSymbol &symbol, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, symbol.name);
    seed = combine(seed, symbol.type);
    seed = combine(seed, symbol.line);
    seed = combine(seed, symbol.endLine ? *symbol.endLine + 1 : 0);
    return seed;
}

} // namespace agent
