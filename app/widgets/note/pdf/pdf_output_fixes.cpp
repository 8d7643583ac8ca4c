#include "app/widgets/note/pdf/pdf_output_fixes.h"

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QRegularExpression>

namespace tavrio {

namespace {

constexpr char32_t kRadicalsFirst = 0x2E80;
constexpr char32_t kRadicalsLast = 0x2FDF;

// Radical code point → the unified ideograph drawn with the same glyph.
QHash<char32_t, char32_t> radicalIdeographs(const QString &family)
{
    QHash<char32_t, char32_t> map;
    QFont font(family);
    font.setPixelSize(32);
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return map;
    QString ideographs;
    for (char32_t c = 0x4E00; c <= 0x9FFF; ++c)
        ideographs += QChar(char16_t(c));
    const QList<quint32> ideographGlyphs = raw.glyphIndexesForString(ideographs);
    QHash<quint32, char32_t> byGlyph;
    for (qsizetype i = 0; i < ideographGlyphs.size(); ++i)
        if (ideographGlyphs[i] != 0 && !byGlyph.contains(ideographGlyphs[i]))
            byGlyph.insert(ideographGlyphs[i], char32_t(0x4E00 + i));
    QString radicals;
    for (char32_t c = kRadicalsFirst; c <= kRadicalsLast; ++c)
        radicals += QChar(char16_t(c));
    const QList<quint32> radicalGlyphs = raw.glyphIndexesForString(radicals);
    for (qsizetype i = 0; i < radicalGlyphs.size(); ++i)
        if (const auto found = byGlyph.constFind(radicalGlyphs[i]); radicalGlyphs[i] != 0 && found != byGlyph.cend())
            map.insert(char32_t(kRadicalsFirst + i), *found);
    return map;
}

void replaceHex(QByteArray &pdf, qsizetype at, char32_t value)
{
    const QByteArray hex = QByteArray::number(uint(value), 16).toUpper().rightJustified(4, '0');
    std::copy(hex.begin(), hex.end(), pdf.begin() + at);
}

// The Unicode side of each entry: the third hex of a range line, or every hex
// of its [...] list; the second hex of a char line.
void fixTextMaps(QByteArray &pdf, const QHash<char32_t, char32_t> &map)
{
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]{4})>"));
    const auto fixLine = [&](qsizetype start, qsizetype end, int firstTarget) {
        const QString line = QString::fromLatin1(pdf.mid(start, end - start));
        int index = 0;
        for (auto it = hex.globalMatch(line); it.hasNext(); ++index) {
            const auto match = it.next();
            if (index < firstTarget)
                continue;
            const char32_t code = char32_t(match.captured(1).toUInt(nullptr, 16));
            if (const auto found = map.constFind(code); found != map.cend())
                replaceHex(pdf, start + match.capturedStart(1), *found);
        }
    };
    for (const auto &[open, close, firstTarget] :
         {std::tuple{QByteArrayLiteral("beginbfrange"), QByteArrayLiteral("endbfrange"), 2},
          std::tuple{QByteArrayLiteral("beginbfchar"), QByteArrayLiteral("endbfchar"), 1}}) {
        for (qsizetype from = pdf.indexOf(open); from >= 0; from = pdf.indexOf(open, from)) {
            const qsizetype to = pdf.indexOf(close, from);
            if (to < 0)
                break;
            for (qsizetype line = pdf.indexOf('\n', from) + 1; line > 0 && line < to;) {
                qsizetype end = pdf.indexOf('\n', line);
                if (end < 0 || end > to)
                    end = to;
                fixLine(line, end, firstTarget);
                line = end + 1;
            }
            from = to;
        }
    }
}

} // namespace

QByteArray fixPdfOutput(QByteArray pdf, QSizeF pageSize, const QString &fontFamily)
{
    const QByteArray rounded = "/MediaBox [0 0 " + QByteArray::number(qRound(pageSize.width())) + ".000000 "
        + QByteArray::number(qRound(pageSize.height())) + ".000000]";
    const QByteArray exact = "/MediaBox [0 0 " + QByteArray::number(pageSize.width(), 'f', 6) + ' '
        + QByteArray::number(pageSize.height(), 'f', 6) + ']';
    if (rounded.size() == exact.size())
        pdf.replace(rounded, exact);

    static const QHash<char32_t, char32_t> map = radicalIdeographs(fontFamily);
    if (!map.isEmpty())
        fixTextMaps(pdf, map);
    return pdf;
}

} // namespace tavrio
