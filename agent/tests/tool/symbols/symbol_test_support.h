#pragma once

#include "agent/src/agent/tool/builtin/symbol_parser/language.h"

#include <QString>
#include <QStringList>

#include <ostream>

namespace agent::test {

// "type name line-end <parent> (access)", the end "?" when absent; parent and
// access only when present.
QString describe(const CodeSymbol &symbol);
QStringList describeAll(const QList<CodeSymbol> &symbols);
QStringList outlineOf(Language language, const QString &source, const QString &symbolType = QStringLiteral("all"),
                      const std::optional<QString> &namePattern = std::nullopt);

// One table row: every `present` descriptor is in the outline, in this order;
// no descriptor of the outline starts with an `absent` entry.
struct OutlineCase
{
    const char *label;
    const char *source;
    QStringList present;
    QStringList absent;
};

void PrintTo(const OutlineCase &row, std::ostream *out);
void expectOutline(Language language, const OutlineCase &row);

} // namespace agent::test
