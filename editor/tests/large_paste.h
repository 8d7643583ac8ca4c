#pragma once

#include <QString>

namespace editor::test {

inline QString repeated(const QString &unit, int times)
{
    QString out;
    out.reserve(unit.size() * times);
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

// About `bytes` of UTF-8 HTML paragraphs with bold and italic runs, then a
// last paragraph "最后一段".
inline QString paragraphsHtml(int bytes)
{
    const QString unit = QStringLiteral("<p>这是一段粘贴来的文字，<b>加粗</b>和<i>斜体</i>都在。</p>\n");
    return QStringLiteral("<html><body>") + repeated(unit, bytes / int(unit.toUtf8().size()))
           + QStringLiteral("<p>最后一段</p></body></html>");
}

// An HTML table of numbered cells, then a last paragraph "最后一段".
inline QString tableHtml(int rows, int columns)
{
    QString out = QStringLiteral("<table>");
    for (int r = 0; r < rows; ++r) {
        out += QStringLiteral("<tr>");
        for (int c = 0; c < columns; ++c)
            out += QStringLiteral("<td>%1</td>").arg(c);
        out += QStringLiteral("</tr>");
    }
    return out + QStringLiteral("</table><p>最后一段</p>");
}

} // namespace editor::test
