/*
 * Holds the text model and scanning helpers shared by the outline parsers. The constructor splits
 * the text once into line views, trimmed views and a text with bounded lines; whole-text patterns
 * run on the latter, and lineIndexAt maps their offsets back to lines. Block ends are answered by
 * indexes built on first use, one each for braces, parentheses and indentation. Line indices
 * passed in are 0-based, while the line numbers put into symbols are 1-based.
 */
#include "agent/src/agent/tool/builtin/symbol_parser/symbol_parser.h"

#include "agent/src/agent/tool/builtin/symbol_parser/first_at_most_index.h"
#include "agent/src/agent/tool/builtin/symbol_parser/line_block_index.h"

#include <algorithm>
#include <climits>

namespace agent {
namespace {

// The scanner state at a line end: the open string's quote (none, double,
// single) and, independently, whether a block comment is open: a "/*" inside a
// string opens a comment and the string resumes after it.
constexpr std::uint8_t kBraceStates = 6;

// Runs the scanner over one line. The entry state packs two facts: entry % 3 is the open quote,
// and 3 is added while a block comment is open, so 4 means a double-quoted string with a comment
// open. For "} else {" entered in state 0 the delta is -1 + 1 = 0 with open set.
LineStep braceStep(QStringView text, std::uint8_t entry)
{
    int quoteKind = entry % 3; // 0 none, 1 double, 2 single
    bool inComment = entry >= 3;
    LineStep result;
    const qsizetype length = text.size();
    for (qsizetype j = 0; j < length; ++j) {
        const QChar c = text[j];
        const QChar n = j + 1 < length ? text[j + 1] : QChar();
        if (inComment) {
            if (c == u'*' && n == u'/') {
                ++j;
                inComment = false;
            }
            continue;
        }
        if (c == u'/' && n == u'*') {
            ++j;
            inComment = true;
            continue;
        }
        if (c == u'/' && n == u'/')
            break;
        if (quoteKind != 0) {
            if (c == u'\\')
                ++j;
            else if (c == (quoteKind == 1 ? u'"' : u'\''))
                quoteKind = 0;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quoteKind = c == u'"' ? 1 : 2;
            continue;
        }
        if ((c == u'r' || c == u'R') && (n == u'"' || n == u'\'')) {
            ++j;
            quoteKind = n == u'"' ? 1 : 2;
            continue;
        }
        if (c == u'{') {
            ++result.delta;
            result.open = true;
        } else if (c == u'}') {
            --result.delta;
        }
    }
    result.exit = std::uint8_t(quoteKind + (inComment ? 3 : 0));
    return result;
}

// Counts parentheses wherever they stand, also in strings and comments. Nothing carries over
// between lines, so exit stays 0 and one state is enough.
LineStep parenStep(QStringView text)
{
    LineStep result;
    for (const QChar c : text) {
        if (c == u'(') {
            ++result.delta;
            result.open = true;
        } else if (c == u')') {
            --result.delta;
        }
    }
    return result;
}

} // namespace

SymbolParser::SymbolParser(QString content) : _content(std::move(content))
{
    // _lines and _trimmed are views into _content, so _content must not change after this. A text
    // ending in a newline yields a last empty line, and an empty text yields one empty line.
    const QStringView text(_content);
    qsizetype start = 0;
    bool anyLong = false;
    std::vector<qsizetype> starts;
    while (true) {
        const qsizetype end = text.indexOf(u'\n', start);
        const QStringView piece = text.mid(start, (end < 0 ? text.size() : end) - start);
        starts.push_back(start);
        _lines.push_back(piece);
        _trimmed.push_back(piece.trimmed());
        anyLong = anyLong || piece.size() > kMaxScannedLineLength;
        if (end < 0)
            break;
        start = end + 1;
    }
    if (!anyLong) {
        _scanned = _content;
        _scannedLineStarts = std::move(starts);
        return;
    }
    // Cutting a line shifts the offsets of the lines after it, so the starts are counted anew:
    // after a first line of 1500 characters the second starts at 1001 here, not at 1501.
    _scanned.reserve(_content.size());
    for (size_t i = 0; i < _lines.size(); ++i) {
        _scannedLineStarts.push_back(_scanned.size());
        _scanned += _lines[i].left(kMaxScannedLineLength);
        if (i + 1 < _lines.size())
            _scanned += u'\n';
    }
}

// Defined here because the header only forward-declares the index classes, and unique_ptr needs
// their full types to delete them.
SymbolParser::~SymbolParser() = default;

QStringView SymbolParser::scannedLine(int index) const
{
    // Trimmed before it is cut, so indentation does not use up the limit.
    return _trimmed[size_t(index)].left(kMaxScannedLineLength);
}

int SymbolParser::lineIndexAt(qsizetype offset) const
{
    const auto it = std::upper_bound(_scannedLineStarts.begin(), _scannedLineStarts.end(), offset);
    return std::max(0, int(it - _scannedLineStarts.begin()) - 1);
}

void SymbolParser::forEachMatch(const QRegularExpression &pattern,
                                const std::function<void(const Match &, int)> &visit) const
{
    QRegularExpressionMatchIterator it = pattern.globalMatch(_scanned);
    while (it.hasNext()) {
        const Match match = it.next();
        visit(match, lineIndexAt(match.capturedStart(0)));
    }
}

std::optional<int> SymbolParser::findBraceBlockEnd(int start)
{
    if (!_braces) {
        _braces = std::make_unique<LineBlockIndex>(lineCount(), kBraceStates, [this](int index, std::uint8_t state) {
            return braceStep(_lines[size_t(index)], state);
        });
    }
    // A block that opens and closes on the start line ends there: "fn f() {}" at index 7 gives
    // close 7 and result 8.
    const int close = _braces->firstClose(start);
    return close < 0 ? std::nullopt : std::optional<int>(close + 1);
}

int SymbolParser::findParenClose(int start)
{
    if (!_parens) {
        _parens = std::make_unique<LineBlockIndex>(lineCount(), 1, [this](int index, std::uint8_t) {
            return parenStep(_lines[size_t(index)]);
        });
    }
    return _parens->firstClose(start);
}

QString SymbolParser::extractMultiLineSignature(int start, int end) const
{
    if (start < 0 || start >= lineCount())
        return QString();
    end = std::clamp(end, 0, lineCount() - 1);
    // Callers cut the result to 100 characters, so joining stops once it is longer.
    QString joined;
    // The length is tested before a line is added, so the result can pass 200 by that last line.
    // With end below start the loop does not run and the text is empty.
    for (int i = start; i <= end && joined.size() <= 200; ++i) {
        if (i > start)
            joined += u' ';
        joined += _trimmed[size_t(i)];
    }
    return joined;
}

int SymbolParser::getIndent(int index) const
{
    if (index < 0 || index >= lineCount())
        return 0;
    const QStringView text = _lines[size_t(index)];
    int count = 0;
    while (count < text.size() && text[count].isSpace())
        ++count;
    return count;
}

std::optional<int> SymbolParser::findIndentBlockEnd(int index)
{
    if (index < 0 || index >= lineCount())
        return std::nullopt;
    if (!_indents) {
        // Blank lines keep INT_MAX so that they do not end a block.
        std::vector<int> indents(size_t(lineCount()), INT_MAX);
        for (int i = 0; i < lineCount(); ++i) {
            if (!_trimmed[size_t(i)].isEmpty())
                indents[size_t(i)] = getIndent(i);
        }
        _indents = std::make_unique<FirstAtMostIndex>(std::move(indents));
    }
    const int next = _indents->find(index + 1, getIndent(index));
    return next < 0 ? lineCount() : next;
}

std::vector<bool> SymbolParser::findCommentedLineRanges() const
{
    std::vector<bool> commented(_lines.size(), false);
    bool inBlock = false;
    for (size_t i = 0; i < _lines.size(); ++i) {
        const QStringView text = _lines[i];
        const qsizetype length = text.size();
        qsizetype j = 0;
        while (j < length) {
            if (j + 1 < length) {
                const QChar a = text[j];
                const QChar b = text[j + 1];
                if (!inBlock) {
                    if (a == u'/' && b == u'*') {
                        commented[i] = true;
                        inBlock = true;
                        j += 2;
                        continue;
                    }
                    if (a == u'/' && b == u'/') {
                        commented[i] = true;
                        break;
                    }
                } else if (a == u'*' && b == u'/') {
                    inBlock = false;
                    j += 2;
                    continue;
                }
            }
            ++j;
        }
        if (inBlock)
            commented[i] = true;
    }
    return commented;
}

QList<CodeSymbol> SymbolParser::applyFilters(const QList<CodeSymbol> &symbols, const QString &symbolType,
                                             const std::optional<QString> &namePattern)
{
    std::optional<QRegularExpression> pattern;
    // An unset, empty or invalid pattern leaves only the type filter in force. The match is not
    // anchored, so "get" also keeps "widget".
    if (namePattern && !namePattern->isEmpty()) {
        // The match limit keeps a pattern with nested quantifiers from running away
        // on a long name; a pattern that fails to run filters nothing.
        pattern.emplace(QStringLiteral("(*LIMIT_MATCH=200000)") + *namePattern);
        if (!pattern->isValid())
            pattern.reset();
    }
    QList<CodeSymbol> kept;
    kept.reserve(symbols.size());
    for (const CodeSymbol &symbol : symbols) {
        if (symbolType != QLatin1String("all") && symbolType != symbol.type)
            continue;
        if (pattern) {
            const QRegularExpressionMatch match = pattern->match(symbol.name);
            // isValid() is false when the engine gave up, which keeps the symbol.
            if (match.isValid() && !match.hasMatch())
                continue;
        }
        kept << symbol;
    }
    return kept;
}

QString SymbolParser::cut(QStringView text, int limit)
{
    if (text.size() <= limit)
        return text.toString();
    return text.left(limit).toString() + QStringLiteral("...");
}

CodeSymbol SymbolParser::symbolAt(int index, QString name, const char *type, std::optional<int> endLine) const
{
    CodeSymbol symbol;
    symbol.name = std::move(name);
    symbol.type = QLatin1String(type);
    symbol.line = index + 1;
    symbol.endLine = endLine;
    symbol.signature = trimmedLine(index).toString();
    return symbol;
}

QRegularExpression wholeTextPattern(const char *pattern)
{
    // ANYCRLF: a carriage return ends a line for "^", "$" and "." as in ECMAScript.
    QRegularExpression expression(QStringLiteral("(*ANYCRLF)") + QLatin1String(pattern),
                                  QRegularExpression::MultilineOption);
    expression.optimize();
    return expression;
}

// Without multiline mode "^" matches only at the start of the text it is given, which suits single
// trimmed lines.
QRegularExpression linePattern(const char *pattern)
{
    QRegularExpression expression{QString::fromLatin1(pattern)};
    expression.optimize();
    return expression;
}

bool startsWithAny(QStringView text, std::initializer_list<const char *> prefixes)
{
    for (const char *prefix : prefixes) {
        if (text.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

} // namespace agent
