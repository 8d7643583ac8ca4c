#pragma once

#include "agent/src/agent/tool/builtin/symbol_parser/code_symbol.h"
#include "agent/src/agent/tool/builtin/symbol_parser/type_range.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace agent {

class FirstAtMostIndex;
class LineBlockIndex;

// Regular expressions see at most this many characters of a line: declarations
// sit at the start of their line, and a long minified line must not cost a
// pattern quadratic time.
inline constexpr int kMaxScannedLineLength = 1000;

// The base of the per-language outline parsers. One parser serves one file and
// one parse; it never fails on any text.
class SymbolParser
{
public:
    explicit SymbolParser(QString content);
    virtual ~SymbolParser();
    SymbolParser(const SymbolParser &) = delete;
    SymbolParser &operator=(const SymbolParser &) = delete;

    virtual QList<CodeSymbol> parse(const QString &symbolType, const std::optional<QString> &namePattern) = 0;

    const QString &content() const { return _content; }
    int lineCount() const { return int(_lines.size()); }
    QStringView line(int index) const { return _lines[size_t(index)]; }

    // 1-based line of the brace that closes the block opening at or after `start`.
    std::optional<int> findBraceBlockEnd(int start);
    // 0-based line on which the parentheses counted from `start` balance, or -1.
    int findParenClose(int start);
    QString extractMultiLineSignature(int start, int end) const;
    int getIndent(int index) const;
    // 1-based last line of the indentation block of the line at `index`.
    std::optional<int> findIndentBlockEnd(int index);

protected:
    using Match = QRegularExpressionMatch;

    QStringView trimmedLine(int index) const { return _trimmed[size_t(index)]; }
    // The trimmed line as the patterns see it (bounded length).
    QStringView scannedLine(int index) const;
    // The text as the whole-text patterns see it: every line bounded as above.
    const QString &scannedText() const { return _scanned; }
    // 0-based line of an offset into scannedText().
    int lineIndexAt(qsizetype offset) const;
    // Calls `visit(match, lineIndex)` for every successive match in scannedText().
    void forEachMatch(const QRegularExpression &pattern, const std::function<void(const Match &, int)> &visit) const;

    std::vector<bool> findCommentedLineRanges() const;
    static QList<CodeSymbol> applyFilters(const QList<CodeSymbol> &symbols, const QString &symbolType,
                                          const std::optional<QString> &namePattern);
    // Texts longer than `limit` keep their first `limit` characters and "...".
    static QString cut(QStringView text, int limit = 100);

    // A symbol whose signature is the trimmed line it was found on.
    CodeSymbol symbolAt(int index, QString name, const char *type, std::optional<int> endLine) const;

private:
    QString _content;
    std::vector<QStringView> _lines;
    std::vector<QStringView> _trimmed;
    QString _scanned;
    std::vector<qsizetype> _scannedLineStarts;
    std::unique_ptr<LineBlockIndex> _braces;
    std::unique_ptr<LineBlockIndex> _parens;
    std::unique_ptr<FirstAtMostIndex> _indents;
};

// Patterns are compiled and JIT-optimised once; matching a const expression
// from several threads is safe.
QRegularExpression wholeTextPattern(const char *pattern);
QRegularExpression linePattern(const char *pattern);
bool startsWithAny(QStringView text, std::initializer_list<const char *> prefixes);

} // namespace agent
