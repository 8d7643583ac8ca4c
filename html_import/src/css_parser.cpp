/*
 * Reads the CSS of a style attribute and turns the few text properties the import uses into a
 * Style. inlineCssToStyle wraps the attribute in a rule, CssReader cuts it into declarations and
 * terms, DeclarationVisitor keeps the value terms by selector and property, and
 * declarationsToStyle maps those to colours, weights and decoration lines through
 * ExpressionMapping. The reader records a mistake and tries to carry on, but inlineCssToStyle
 * gives up the whole text once one is recorded. Terms hold copies of their text, so a sheet does
 * not depend on its input.
 */
#include "html_import/src/css_parser.h"

#include "html_import/src/utils.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace html_import {

// Decides what visitDeclaration keeps. Separators, quoted strings and `other` tokens are no
// values: a font-family of "Arial", serif keeps the keyword serif alone.
bool CssTerm::isValue() const
{
    switch (kind) {
    case CssTermKind::keyword:
    case CssTermKind::number:
    case CssTermKind::dimension:
    case CssTermKind::hexColor:
    case CssTermKind::function:
    case CssTermKind::url:
        return true;
    default:
        return false;
    }
}

namespace {

// Every character past ASCII counts, as in CSS, so a no-break space is part of a name and not a
// blank.
bool isNameStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u >= 0x80;
}

bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

bool isNameChar(QChar c) { return isNameStart(c) || isDigit(c) || c == u'-'; }

bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f';
}

// A hand-written reader of the CSS syntax the inline styles of pasted HTML
// use: rules, declarations and their value terms.
class CssReader
{
public:
    CssReader(QStringView text, std::vector<CssError> &errors) : _text(text), _errors(errors) {}

    // Reads rules until the text ends. Reading goes on after a mistake, except for a selector
    // without a block: skipToBlockStart has then used up the text.
    CssStyleSheet readSheet()
    {
        CssStyleSheet sheet;
        while (true) {
            skipSpace();
            if (atEnd())
                break;
            const QChar c = peek();
            if (c == u'}') {
                error(QStringLiteral("unexpected '}'"));
                ++_pos;
                continue;
            }
            if (c == u'@') {
                error(QStringLiteral("at-rules are not supported"));
                skipAtRule();
                continue;
            }
            const qsizetype start = _pos;
            if (!skipToBlockStart()) {
                error(QStringLiteral("expected '{'"));
                break;
            }
            CssRule rule;
            // skipToBlockStart leaves `_pos` on the brace, so the slice is the bare selector. The
            // step after it enters the block, and readDeclarations takes the closing brace.
            rule.selector = _text.mid(start, _pos - start).trimmed().toString();
            ++_pos;
            readDeclarations(rule);
            sheet.rules.push_back(std::move(rule));
        }
        return sheet;
    }

private:
    bool atEnd() const { return _pos >= _text.size(); }
    // Past the end this gives the null character, which matches none of the character tests, so
    // callers can look ahead without checking the length.
    QChar peek(qsizetype ahead = 0) const
    {
        return _pos + ahead < _text.size() ? _text[_pos + ahead] : QChar();
    }
    void error(const QString &message) { _errors.push_back({message, _pos}); }

    void skipSpace()
    {
        while (!atEnd()) {
            if (isSpace(peek())) {
                ++_pos;
            } else if (peek() == u'/' && peek(1) == u'*') {
                const qsizetype end = _text.indexOf(u"*/", _pos + 2);
                // An unclosed comment takes the rest of the text, closing brace included, so in an
                // inline style an "unclosed block" error follows.
                if (end < 0) {
                    error(QStringLiteral("unterminated comment"));
                    _pos = _text.size();
                } else {
                    _pos = end + 2;
                }
            } else {
                break;
            }
        }
    }

    bool identStartsHere() const
    {
        const QChar c = peek();
        if (isNameStart(c) || c == u'\\')
            return true;
        // A minus starts a name only before a name start, another minus or a backslash: -webkit-x
        // and --x are names, -5 is not.
        if (c == u'-') {
            const QChar n = peek(1);
            return isNameStart(n) || n == u'-' || n == u'\\';
        }
        return false;
    }

    bool numberStartsHere() const
    {
        QChar c = peek();
        qsizetype i = 0;
        if (c == u'+' || c == u'-')
            c = peek(++i);
        if (isDigit(c))
            return true;
        return c == u'.' && isDigit(peek(i + 1));
    }

    QString readIdent()
    {
        const qsizetype start = _pos;
        while (!atEnd() && isNameChar(peek()))
            ++_pos;
        // Without a backslash the name is a plain slice of the text. Otherwise the loop below
        // builds the rest character by character, taking what follows a backslash as it stands,
        // even a brace or a colon.
        if (peek() != u'\\')
            return _text.mid(start, _pos - start).toString();
        QString out = _text.mid(start, _pos - start).toString();
        while (!atEnd()) {
            const QChar c = peek();
            if (c == u'\\' && _pos + 1 < _text.size()) {
                out += peek(1);
                _pos += 2;
            } else if (isNameChar(c)) {
                out += c;
                ++_pos;
            } else {
                break;
            }
        }
        return out;
    }

    QString readNumber()
    {
        const qsizetype start = _pos;
        if (peek() == u'+' || peek() == u'-')
            ++_pos;
        while (isDigit(peek()))
            ++_pos;
        if (peek() == u'.' && isDigit(peek(1))) {
            ++_pos;
            while (isDigit(peek()))
                ++_pos;
        }
        // An e is an exponent only when digits follow, with or without a sign, so 2em stays the
        // number 2 and its unit is left for readValue. In 1e-3 the jump of two passes the e and
        // the minus.
        if ((peek() == u'e' || peek() == u'E')
            && (isDigit(peek(1)) || ((peek(1) == u'+' || peek(1) == u'-') && isDigit(peek(2))))) {
            _pos += 2;
            while (isDigit(peek()))
                ++_pos;
        }
        return _text.mid(start, _pos - start).toString();
    }

    // Reads a quoted string starting at the quote; false when it is not closed.
    bool readString(QString &out)
    {
        const QChar quote = peek();
        ++_pos;
        while (!atEnd()) {
            const QChar c = peek();
            if (c == quote) {
                ++_pos;
                return true;
            }
            // A line break leaves the string unclosed. What was read so far stays in `out`, and
            // `_pos` stands on the break.
            if (c == u'\n')
                break;
            if (c == u'\\' && _pos + 1 < _text.size()) {
                out += peek(1);
                _pos += 2;
                continue;
            }
            out += c;
            ++_pos;
        }
        return false;
    }

    // Moves to the "{" that opens the rule's block; false at the end.
    bool skipToBlockStart()
    {
        while (!atEnd()) {
            const QChar c = peek();
            if (c == u'{')
                return true;
            // Strings are read whole, so a brace inside a quoted attribute value of the selector
            // does not open the block. An unclosed string is not reported here.
            if (c == u'"' || c == u'\'') {
                QString ignored;
                readString(ignored);
                continue;
            }
            ++_pos;
        }
        return false;
    }

    // Expects `_pos` on the opening brace. Nested pairs are counted: {a{b}c} goes 1, 2, 1, 0 and
    // ends behind the last brace.
    void skipBlock()
    {
        int depth = 0;
        while (!atEnd()) {
            const QChar c = peek();
            ++_pos;
            if (c == u'{') {
                ++depth;
            } else if (c == u'}') {
                if (--depth <= 0)
                    return;
            }
        }
    }

    // Ends behind the semicolon or the whole block, whichever comes first, so an @media rule goes
    // with all the rules in it.
    void skipAtRule()
    {
        while (!atEnd()) {
            const QChar c = peek();
            if (c == u';') {
                ++_pos;
                return;
            }
            if (c == u'{') {
                skipBlock();
                return;
            }
            ++_pos;
        }
    }

    void skipToDeclarationEnd()
    {
        while (!atEnd()) {
            const QChar c = peek();
            // The brace is left in place, because readDeclarations has to see it to close the
            // rule; a semicolon is used up.
            if (c == u'}')
                return;
            ++_pos;
            if (c == u';')
                return;
        }
    }

    // Starts behind the opening brace and ends behind the closing one. A declaration without a
    // proper name or colon is skipped to its end, and the next one is still read.
    void readDeclarations(CssRule &rule)
    {
        while (true) {
            skipSpace();
            if (atEnd()) {
                error(QStringLiteral("unclosed block"));
                return;
            }
            const QChar c = peek();
            if (c == u';') {
                ++_pos;
                continue;
            }
            if (c == u'}') {
                ++_pos;
                return;
            }
            QString property;
            if (c == u'*') {
                // Old-browser hack: the star stays part of the name.
                property = QStringLiteral("*");
                ++_pos;
            }
            if (!identStartsHere()) {
                error(QStringLiteral("expected a property name"));
                skipToDeclarationEnd();
                continue;
            }
            property += readIdent();
            skipSpace();
            if (peek() != u':') {
                error(QStringLiteral("expected ':'"));
                skipToDeclarationEnd();
                continue;
            }
            ++_pos;
            CssDeclaration declaration{property, {}};
            // Set by rejected tokens too, but not by the importance mark, so both "color:;" and
            // "color:!important" are reported as having no value.
            bool anyToken = false;
            readValue(declaration.terms, anyToken);
            if (!anyToken) {
                error(QStringLiteral("expected a value"));
                continue;
            }
            rule.declarations.push_back(std::move(declaration));
        }
    }

    void readValue(std::vector<CssTerm> &terms, bool &anyToken)
    {
        while (true) {
            skipSpace();
            if (atEnd())
                return;
            const QChar c = peek();
            if (c == u';' || c == u'}')
                return;
            // The importance mark is checked and then forgotten: it adds no term and gives the
            // declaration no more weight.
            if (c == u'!') {
                ++_pos;
                skipSpace();
                if (readIdent().compare(QLatin1String("important"), Qt::CaseInsensitive) != 0)
                    error(QStringLiteral("expected 'important'"));
                continue;
            }
            anyToken = true;
            if (c == u'{') {
                error(QStringLiteral("unexpected '{'"));
                skipBlock();
                continue;
            }
            if (c == u'(' || c == u')' || c == u'[' || c == u']') {
                error(QStringLiteral("unexpected bracket"));
                ++_pos;
                continue;
            }
            if (c == u',' || c == u'/') {
                terms.push_back({CssTermKind::separator, QString(c), {}});
                ++_pos;
                continue;
            }
            if (c == u'"' || c == u'\'') {
                CssTerm term{CssTermKind::string, {}, {}};
                if (!readString(term.text))
                    error(QStringLiteral("unterminated string"));
                terms.push_back(std::move(term));
                continue;
            }
            if (c == u'#') {
                ++_pos;
                QString digits;
                while (!atEnd() && isNameChar(peek()))
                    digits += _text[_pos++];
                if (digits.isEmpty())
                    terms.push_back({CssTermKind::other, QStringLiteral("#"), {}});
                else
                    terms.push_back({CssTermKind::hexColor, digits, {}});
                continue;
            }
            if (numberStartsHere()) {
                // The text is kept without its unit: 12px and 12% both become a dimension "12", so
                // the kind is all that tells them from a plain 12.
                CssTerm term{CssTermKind::number, readNumber(), {}};
                if (peek() == u'%') {
                    ++_pos;
                    term.kind = CssTermKind::dimension;
                } else if (identStartsHere()) {
                    readIdent();
                    term.kind = CssTermKind::dimension;
                }
                terms.push_back(std::move(term));
                continue;
            }
            if (identStartsHere()) {
                QString name = readIdent();
                // The bracket must follow at once. In "rgb (1,2,3)" the name becomes a keyword and
                // the bracket an error.
                if (peek() != u'(') {
                    terms.push_back({CssTermKind::keyword, std::move(name), {}});
                    continue;
                }
                ++_pos;
                if (name.compare(QLatin1String("url"), Qt::CaseInsensitive) == 0) {
                    terms.push_back(readUrl());
                    continue;
                }
                terms.push_back(readFunction(std::move(name)));
                continue;
            }
            terms.push_back({CssTermKind::other, QString(c), {}});
            ++_pos;
        }
    }

    // Starts behind the "(". An unquoted address runs to the next blank or ")"; if something else
    // stands before the ")", the url counts as unclosed and `_pos` stays there for readValue.
    CssTerm readUrl()
    {
        skipSpace();
        CssTerm term{CssTermKind::url, {}, {}};
        if (peek() == u'"' || peek() == u'\'') {
            if (!readString(term.text))
                error(QStringLiteral("unterminated string"));
            skipSpace();
        } else {
            const qsizetype start = _pos;
            while (!atEnd() && peek() != u')' && !isSpace(peek()))
                ++_pos;
            term.text = _text.mid(start, _pos - start).toString();
            skipSpace();
        }
        if (peek() != u')')
            error(QStringLiteral("unclosed url"));
        else
            ++_pos;
        return term;
    }

    // After the "(": the argument text runs from the first argument up to
    // and including the matching ")".
    CssTerm readFunction(QString name)
    {
        skipSpace();
        const qsizetype start = _pos;
        // Starts at 1 for the bracket readValue has passed, so an inner pair does not end the
        // arguments: "a(b)c)" goes 1, 2, 1, 0.
        int depth = 1;
        while (!atEnd()) {
            const QChar c = peek();
            if (c == u'"' || c == u'\'') {
                QString ignored;
                if (!readString(ignored))
                    error(QStringLiteral("unterminated string"));
                continue;
            }
            if (c == u'{' || c == u'}' || c == u';')
                break;
            ++_pos;
            if (c == u'(') {
                ++depth;
            } else if (c == u')' && --depth == 0) {
                return {CssTermKind::function, std::move(name), _text.mid(start, _pos - start).toString()};
            }
        }
        error(QStringLiteral("unclosed function"));
        return {CssTermKind::function, std::move(name), _text.mid(start, _pos - start).toString()};
    }

    QStringView _text;
    std::vector<CssError> &_errors;
    qsizetype _pos = 0;
};

quint32 channelFromFraction(double fraction)
{
    const double value = std::round(fraction * 255.0);
    // Written as a negation so that a NaN, which fails every such comparison, becomes 0 as well. A
    // fraction of 0.5 gives 127.5, rounded to 128.
    if (!(value > 0))
        return 0;
    return value >= 255 ? 255u : quint32(value);
}

std::optional<double> parseDouble(QStringView text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

quint32 lowByte(double value)
{
    const double truncated = std::trunc(value);
    // Casting a double outside qint64's range is undefined. The largest qint64 is about 9.22e18,
    // so the value is held to 9.2e18 first.
    constexpr double limit = 9.2e18;
    const qint64 whole = truncated > limit ? qint64(limit) : truncated < -limit ? -qint64(limit) : qint64(truncated);
    return quint32(whole) & 0xFFu;
}

// The argument text without ")" and spaces, cut at every ",".
struct FunctionParts
{
    // `parts` are views into `compact`, so they are cut only once it is complete, and it must not
    // change afterwards. "1, 2, 3)" gives 1, 2 and 3, while "1 2 3)" gives the single part 123.
    // Two commas in a row leave an empty part, which parseDouble refuses.
    explicit FunctionParts(const QString &arguments)
    {
        compact.reserve(arguments.size());
        for (QChar c : arguments) {
            if (c != u')' && c != u' ')
                compact += c;
        }
        for (QStringView part : QStringView(compact).tokenize(u','))
            parts.push_back(part);
    }
    QString compact;
    QVarLengthArray<QStringView, 8> parts;
};
} // namespace

CssStyleSheet parseStyleSheet(QStringView text, std::vector<CssError> &errors)
{
    return CssReader(text, errors).readSheet();
}

// Finds or adds an entry by a linear search. Entries keep the order in which their properties
// first appeared, and declarationsToStyle goes through them in that order.
std::vector<CssTerm> &DeclarationMap::operator[](const QString &property)
{
    for (Entry &entry : _entries) {
        if (entry.first == property)
            return entry.second;
    }
    _entries.emplace_back(property, std::vector<CssTerm>{});
    return _entries.back().second;
}

const std::vector<CssTerm> *DeclarationMap::find(const QString &property) const
{
    for (const Entry &entry : _entries) {
        if (entry.first == property)
            return &entry.second;
    }
    return nullptr;
}

DeclarationVisitor::Result DeclarationVisitor::getDeclarations(const CssStyleSheet &sheet)
{
    for (const CssRule &rule : sheet.rules)
        visitRule(rule);
    // The result is moved out, so one visitor serves one sheet.
    return std::move(_result);
}

void DeclarationVisitor::visitRule(const CssRule &rule)
{
    _selector = rule.selector;
    for (const CssDeclaration &declaration : rule.declarations)
        visitDeclaration(declaration);
    // A selector seen before adds its terms behind the stored ones, property by property; a new
    // one takes the whole map over.
    auto stored = std::find_if(_result.begin(), _result.end(),
                               [&](const auto &entry) { return entry.first == _selector; });
    if (stored == _result.end()) {
        _result.emplace_back(_selector, std::move(_currentDeclarations));
    } else {
        for (const auto &[property, terms] : _currentDeclarations.entries()) {
            auto &target = stored->second[property];
            target.insert(target.end(), terms.begin(), terms.end());
        }
    }
    // After the move the map's state is unspecified, and after the merge it is still full; either
    // way the next rule must start empty.
    _currentDeclarations.clear();
}

void DeclarationVisitor::visitDeclaration(const CssDeclaration &declaration)
{
    _property = declaration.property;
    auto &terms = _currentDeclarations[_property];
    // Within a rule the last declaration wins: color:red;color:blue leaves blue alone. If the last
    // has no value terms, the property stays with an empty list, which declarationsToStyle skips.
    terms.clear();
    for (const CssTerm &term : declaration.terms) {
        if (term.isValue())
            terms.push_back(term);
    }
}

// Function names are compared with regard to case. A malformed rgb() gives no colour, while a
// malformed hsl() gives opaque black.
std::optional<quint32> ExpressionMapping::expressionToColor(const CssTerm *term)
{
    if (!term)
        return std::nullopt;
    switch (term->kind) {
    case CssTermKind::hexColor:
        return stringToColor(term->text);
    case CssTermKind::function:
        if (term->text == QLatin1String("rgba") || term->text == QLatin1String("rgb"))
            return rgbOrRgbaToColor(term->arguments);
        if (term->text == QLatin1String("hsla") || term->text == QLatin1String("hsl"))
            return hslToRgbToColor(term->arguments);
        return std::nullopt;
    case CssTermKind::keyword:
    case CssTermKind::number:
    case CssTermKind::dimension:
    case CssTermKind::url:
        return namedColorToColor(term->text);
    default:
        return std::nullopt;
    }
}

// Takes the digits with or without a "#". "f00" is doubled to "ff0000"; `value` starts as 0xFF,
// and six shifts of four bits move that up to the alpha byte, giving 0xFFFF0000.
std::optional<quint32> ExpressionMapping::stringToColor(const QString &text)
{
    const qsizetype hash = text.indexOf(u'#');
    QVarLengthArray<char16_t, 24> digits;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i != hash)
            digits.push_back(text[i].unicode());
    }
    const auto isHex = [](char16_t c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    if (digits.size() == 3) {
        QVarLengthArray<char16_t, 24> doubled;
        for (char16_t c : digits) {
            doubled.push_back(c);
            if (isHex(c))
                doubled.push_back(c);
        }
        digits = doubled;
    }
    // Fewer than seven digits are an opaque colour.
    quint64 value = digits.size() < 7 ? 0xFFu : 0u;
    for (char16_t c : digits) {
        if (!isHex(c))
            return std::nullopt;
        // The shift below would push set bits out of the 64, so a text this long is refused.
        if (value >> 60)
            return std::nullopt;
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = (value << 4) | quint64(digit);
    }
    return quint32(value & 0xFFFFFFFFull);
}

// "255, 0, 0, 0.5)" gives an alpha of 128 and so 0x80FF0000. A part that is no plain number, such
// as 50%, refuses the whole colour.
std::optional<quint32> ExpressionMapping::rgbOrRgbaToColor(const QString &arguments)
{
    const FunctionParts split(arguments);
    QVarLengthArray<double, 8> numbers;
    for (QStringView part : split.parts) {
        const auto number = parseDouble(part);
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    if (numbers.size() != 3 && numbers.size() != 4)
        return std::nullopt;
    const quint32 alpha = numbers.size() == 4 ? channelFromFraction(numbers[3]) : 255u;
    return (alpha << 24) | (lowByte(numbers[0]) << 16) | (lowByte(numbers[1]) << 8) | lowByte(numbers[2]);
}

// For "120, 100%, 50%)" saturation is 1 and lightness 0.5, so chroma is 1 while x and m are 0. A
// hue of 120 falls in the third branch, g is 1 and b is 0, and the colour is 0xFF00FF00.
quint32 ExpressionMapping::hslToRgbToColor(const QString &arguments)
{
    const FunctionParts split(arguments);
    QVarLengthArray<double, 8> values;
    bool gap = false;
    for (qsizetype i = 0; i < split.parts.size(); ++i) {
        const QStringView part = split.parts[i];
        if (part.contains(u'%')) {
            QString bare = part.toString();
            bare.remove(u'%');
            if (const auto number = parseDouble(bare)) {
                values.push_back(*number * 0.01);
                continue;
            }
        }
        const auto number = parseDouble(part);
        // Only the hue may exceed 1 without a percent sign: a bare saturation of 50 ends in black,
        // as does a hue with a unit.
        if (!number || (i > 0 && *number > 1)) {
            gap = true;
            break;
        }
        values.push_back(*number);
    }
    constexpr quint32 black = 0xFF000000u;
    if (gap || (values.size() != 3 && values.size() != 4))
        return black;
    const double hue = values[0], saturation = values[1], lightness = values[2];
    const double alpha = values.size() == 4 ? values[3] : 1.0;
    const double chroma = (1 - std::abs(2 * lightness - 1)) * saturation;
    double sector = std::fmod(hue / 60, 2);
    if (sector < 0)
        sector += 2;
    const double x = chroma * (1 - std::abs(sector - 1));
    const double m = lightness - chroma / 2;
    double r = 0, g = 0, b = 0;
    if (hue < 60) {
        r = chroma, g = x;
    } else if (hue < 120) {
        r = x, g = chroma;
    } else if (hue < 180) {
        g = chroma, b = x;
    } else if (hue < 240) {
        g = x, b = chroma;
    } else if (hue < 300) {
        r = x, b = chroma;
    } else {
        r = chroma, b = x;
    }
    return (channelFromFraction(alpha) << 24) | (channelFromFraction(r + m) << 16)
        | (channelFromFraction(g + m) << 8) | channelFromFraction(b + m);
}

std::optional<quint32> ExpressionMapping::namedColorToColor(const QString &name)
{
    for (const auto &[colorName, hex] : namedColors()) {
        if (colorName.compare(name, Qt::CaseInsensitive) == 0)
            return stringToColor(hex);
    }
    return std::nullopt;
}

FontWeight ExpressionMapping::expressionToFontWeight(const CssTerm &term)
{
    if (term.kind == CssTermKind::number) {
        static const QStringList weights{"100", "200", "300", "400", "500", "600", "700", "800", "900"};
        // The text must match exactly: "700" is at index 6 and gives 700, while "450" or "700.0"
        // is not found and gives w400. The cast relies on each FontWeight having its hundred as
        // its value.
        const qsizetype index = weights.indexOf(term.text);
        return index >= 0 ? FontWeight((index + 1) * 100) : FontWeight::w400;
    }
    if (term.text == QLatin1String("bold"))
        return FontWeight::w700;
    if (term.text == QLatin1String("bolder"))
        return FontWeight::w900;
    if (term.text == QLatin1String("lighter"))
        return FontWeight::w200;
    return FontWeight::w400;
}

TextDecoration ExpressionMapping::expressionToTextDecorationLine(const std::vector<CssTerm> &terms)
{
    TextDecoration lines;
    // One term that is no line name, "none" included, undoes the lines found before it.
    for (const CssTerm &term : terms) {
        if (term.text == QLatin1String("overline"))
            lines.add(DecorationLine::overline);
        else if (term.text == QLatin1String("underline"))
            lines.add(DecorationLine::underline);
        else if (term.text == QLatin1String("line-through"))
            lines.add(DecorationLine::lineThrough);
        else
            return TextDecoration::none();
    }
    return lines;
}

std::optional<Style> inlineCssToStyle(const QString &attribute)
{
    // The attribute holds bare declarations, so it is wrapped in a rule whose selector is looked
    // for below. One error refuses the whole text: in "color:red; 5px" the red is lost too. An
    // empty attribute is no error and gives an empty Style.
    const QString text = QStringLiteral("*{") + attribute + QStringLiteral("}");
    std::vector<CssError> errors;
    const CssStyleSheet sheet = parseStyleSheet(text, errors);
    if (!errors.empty())
        return std::nullopt;
    const auto declarations = DeclarationVisitor().getDeclarations(sheet);
    // A closing brace inside the attribute can start further rules: "color:red} p{color:blue"
    // makes one for `*` and one for p, and only the first is used.
    for (const auto &[selector, map] : declarations) {
        if (selector == QLatin1String("*"))
            return declarationsToStyle(map);
    }
    return Style{};
}

Style declarationsToStyle(const DeclarationMap &declarations)
{
    Style style;
    for (const auto &[property, terms] : declarations.entries()) {
        if (terms.empty())
            continue;
        if (property == QLatin1String("color")) {
            // An unreadable colour leaves the field unset, whereas an unknown font-style or
            // font-weight below sets the normal value.
            if (const auto color = ExpressionMapping::expressionToColor(&terms.front()))
                style.color = color;
        } else if (property == QLatin1String("font-style")) {
            const CssTerm &first = terms.front();
            const bool slanted = first.kind == CssTermKind::keyword
                && (first.text == QLatin1String("italic") || first.text == QLatin1String("oblique"));
            style.fontStyle = slanted ? FontStyle::italic : FontStyle::normal;
        } else if (property == QLatin1String("font-weight")) {
            style.fontWeight = ExpressionMapping::expressionToFontWeight(terms.front());
        } else if (property == QLatin1String("text-decoration")) {
            std::vector<CssTerm> lines;
            // The shorthand may also carry a line style and a colour. Unfiltered, "underline
            // dotted red" would give no line at all, as "dotted" is no line name.
            for (const CssTerm &term : terms) {
                if (term.kind == CssTermKind::keyword
                    && (term.text == QLatin1String("none") || term.text == QLatin1String("overline")
                        || term.text == QLatin1String("underline")
                        || term.text == QLatin1String("line-through")))
                    lines.push_back(term);
            }
            style.textDecoration = ExpressionMapping::expressionToTextDecorationLine(lines);
        } else if (property == QLatin1String("text-decoration-line")) {
            // Not filtered: here a foreign word does mean no line. This writes the same field as
            // the shorthand, so the later entry of the two decides.
            style.textDecoration = ExpressionMapping::expressionToTextDecorationLine(terms);
        }
    }
    return style;
}

} // namespace html_import
