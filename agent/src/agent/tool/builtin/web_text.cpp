#include "agent/src/agent/tool/builtin/web_text.h"

#include "base/json_util.h"

#include <QRegularExpression>

namespace agent::web_text {
namespace {

// One pass over the text: a decoded "&" never starts another entity, so
// "&amp;lt;" reads "&lt;" rather than "<".
QString decodeEntities(const QString &text)
{
    static const std::pair<QLatin1String, QChar> entities[] = {
        {QLatin1String("&amp;"), u'&'}, {QLatin1String("&lt;"), u'<'},   {QLatin1String("&gt;"), u'>'},
        {QLatin1String("&quot;"), u'"'}, {QLatin1String("&#39;"), u'\''}, {QLatin1String("&nbsp;"), u' '}};
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        bool matched = false;
        if (text[i] == u'&') {
            for (const auto &[entity, ch] : entities) {
                if (QStringView(text).mid(i).startsWith(entity)) {
                    out += ch;
                    i += entity.size();
                    matched = true;
                    break;
                }
            }
        }
        if (!matched)
            out += text[i++];
    }
    return out;
}

const QRegularExpression &pattern(const char *source, QRegularExpression::PatternOptions options = {})
{
    // One compiled expression per pattern text for the life of the process.
    thread_local QHash<const char *, QRegularExpression> cache;
    auto it = cache.find(source);
    if (it == cache.end())
        it = cache.insert(source, QRegularExpression(QString::fromLatin1(source), options));
    return *it;
}

} // namespace

QString _extractHtmlText(const QString &html)
{
    const auto ci = QRegularExpression::CaseInsensitiveOption;
    QString text = html;
    text.remove(pattern(R"(<script[^>]*>[\s\S]*?</script>)", ci));
    text.remove(pattern(R"(<style[^>]*>[\s\S]*?</style>)", ci));
    text.remove(pattern(R"(<nav[^>]*>[\s\S]*?</nav>)", ci));
    text.remove(pattern(R"(<head[^>]*>[\s\S]*?</head>)", ci));
    text.replace(pattern(R"(<[^>]+>)"), QStringLiteral(" "));
    text = decodeEntities(text);
    text.replace(pattern(R"([ \t]+)"), QStringLiteral(" "));
    text.replace(pattern(R"(\n\s*\n+)"), QStringLiteral("\n\n"));
    return text.trimmed();
}

QString _formatJson(const QString &text)
{
    const auto parsed = base::tryParseJson(text);
    if (!parsed)
        return text;
    return base::jsonToString(*parsed, 2);
}

QString _stripHtmlTags(const QString &text)
{
    QString out = text;
    out.remove(pattern(R"(<[^>]*>)"));
    return decodeEntities(out).trimmed();
}

} // namespace agent::web_text
