/*
 * Turns parsed code symbols into one-line text descriptors, so that symbol parser tests compare
 * plain strings. outlineOf parses a source and describes the symbols in the order the parser
 * returned them; expectOutline checks one table row against that list. Its checks are non-fatal
 * gtest expectations, so one run reports all mismatches of a row.
 */
#include "agent/tests/tool/symbols/symbol_test_support.h"

#include <gtest/gtest.h>

namespace agent::test {

QString describe(const CodeSymbol &symbol)
{
    QString text = symbol.type + u' ' + symbol.name + u' ' + QString::number(symbol.line) + u'-'
        + (symbol.endLine ? QString::number(*symbol.endLine) : QStringLiteral("?"));
    if (symbol.parent)
        text += QStringLiteral(" <") + *symbol.parent + u'>';
    if (symbol.access)
        text += QStringLiteral(" (") + *symbol.access + u')';
    return text;
}

QStringList describeAll(const QList<CodeSymbol> &symbols)
{
    QStringList out;
    for (const CodeSymbol &symbol : symbols)
        out << describe(symbol);
    return out;
}

QStringList outlineOf(Language language, const QString &source, const QString &symbolType,
                      const std::optional<QString> &namePattern)
{
    return describeAll(createSymbolParser(language, source)->parse(symbolType, namePattern));
}

// gtest finds this overload through the namespace of OutlineCase and prints the label instead of
// the raw bytes of a row.
void PrintTo(const OutlineCase &row, std::ostream *out)
{
    *out << row.label;
}

void expectOutline(Language language, const OutlineCase &row)
{
    const QStringList outline = outlineOf(language, QString::fromUtf8(row.source));
    const QString shown = outline.join(QStringLiteral("\n  "));
    qsizetype from = 0;
    // Each search starts one past the previous match, so order counts but extra entries in between
    // are allowed: against a, b, c the row {a, c} passes and {c, a} fails on a. A missing entry
    // leaves `from` where it was, so the later ones are still checked.
    for (const QString &wanted : row.present) {
        const qsizetype at = outline.indexOf(wanted, from);
        EXPECT_GE(at, 0) << row.label << ": missing or out of order: " << wanted.toStdString() << "\noutline:\n  "
                         << shown.toStdString();
        if (at >= 0)
            from = at + 1;
    }
    for (const QString &unwanted : row.absent) {
        for (const QString &entry : outline) {
            // A prefix is enough, so an absent entry can leave out the line numbers; "method run"
            // also rejects "method runAll 3-5".
            EXPECT_FALSE(entry.startsWith(unwanted))
                << row.label << ": unexpected " << entry.toStdString() << "\noutline:\n  " << shown.toStdString();
        }
    }
}

} // namespace agent::test
