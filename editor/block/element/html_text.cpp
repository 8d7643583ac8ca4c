#include "editor/block/element/html_text.h"

namespace editor {

QString escapeHtmlText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case 0x00A0: out += QLatin1String("&nbsp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        default: out += c;
        }
    }
    return out;
}

QString escapeHtmlAttribute(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

QString colorToWebHex(qint64 argb)
{
    const QString hex = QString::number(quint32(argb), 16).toUpper().rightJustified(8, QLatin1Char('0'));
    return QLatin1Char('#') + hex.mid(2);
}

} // namespace editor
