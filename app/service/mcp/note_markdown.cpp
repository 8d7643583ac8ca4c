/*
 * Translates Markdown line by line into a JSON array of elements with a type, a level and a text
 * or url, and writes such an array back as Markdown. The way back is not exact: image descriptions
 * are dropped and paragraph lines have lost their indentation.
 */
#include "app/service/mcp/note_markdown.h"

#include <QRegularExpression>

#include <stdexcept>

namespace tavrio {

namespace {

base::Json element(const char *type, int level, const QString &text)
{
    return base::Json{{"type", type}, {"level", level}, {"text", base::toStd(text)}};
}

bool isTextType(const std::string &type)
{
    return type == "text" || type == "title" || type == "quote";
}

} // namespace

base::Json NoteMarkdown::toElements(const QString &markdown)
{
    // Needs whitespace after one to six #: "## A" is a level 2 title, "#A" stays paragraph text.
    static const QRegularExpression heading(QStringLiteral("^(#{1,6})\\s+(.*)$"));
    // The address ends at the first space or closing bracket, so ![a](p.png "T") yields p.png. An
    // image within a line of text doesn't match and stays in the paragraph.
    static const QRegularExpression image(QStringLiteral("^!\\[([^\\]]*)\\]\\(([^)\\s]+)[^)]*\\)$"));
    base::Json out = base::Json::array();
    QStringList paragraph;
    // Has to run before another kind of element is added and once after the loop, or the paragraph
    // collected so far would come out in the wrong place or be lost.
    const auto flush = [&] {
        if (!paragraph.isEmpty())
            out.push_back(element("text", 0, paragraph.join(u'\n')));
        paragraph.clear();
    };
    for (const QString &raw : markdown.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) {
            flush();
            continue;
        }
        if (const auto m = heading.match(line); m.hasMatch()) {
            flush();
            out.push_back(element("title", int(m.captured(1).size()), m.captured(2).trimmed()));
            continue;
        }
        if (const auto m = image.match(line); m.hasMatch()) {
            flush();
            out.push_back(base::Json{{"type", "image"}, {"level", 0}, {"url", base::toStd(m.captured(2))}});
            continue;
        }
        // Quote lines aren't gathered like paragraph lines: two in a row give two elements.
        if (line.startsWith(u'>')) {
            flush();
            out.push_back(element("quote", 0, line.mid(1).trimmed()));
            continue;
        }
        paragraph << raw.trimmed();
    }
    flush();
    return out;
}

std::optional<QString> NoteMarkdown::toNoteJson(const QString &markdown)
{
    const base::Json elements = toElements(markdown);
    if (elements.empty())
        return std::nullopt;
    return base::fromStd(elements.dump());
}

QStringList NoteMarkdown::previewTexts(const base::Json &elements, int limit)
{
    QStringList texts;
    for (const auto &e : elements) {
        if (texts.size() >= limit)
            break;
        if (!isTextType(e.value("type", std::string())))
            continue;
        const QString text = base::fromStd(e.value("text", std::string()));
        // Empty texts don't use up the limit.
        if (!text.isEmpty())
            texts << text;
    }
    return texts;
}

QString NoteMarkdown::toMarkdown(const QString &noteJson)
{
    // With exceptions off a parse failure gives a discarded value, so it and a non-array share one
    // error.
    const base::Json elements = base::Json::parse(noteJson.toStdString(), nullptr, false);
    if (elements.is_discarded() || !elements.is_array())
        throw std::runtime_error("FormatException: 笔记内容不是有效的 JSON");
    QString out;
    for (const auto &e : elements) {
        if (!e.is_object())
            continue;
        const std::string type = e.value("type", std::string());
        const QString text = base::fromStd(e.value("text", std::string()));
        QString rendered;
        // A level of 0 or less is written as one #, as is a missing level.
        if (type == "title")
            rendered = QString(qMax(1, e.value("level", 1)), u'#') + u' ' + text;
        else if (type == "quote")
            rendered = QStringLiteral("> ") + text;
        else if (type == "image")
            rendered = QStringLiteral("![](") + base::fromStd(e.value("url", std::string())) + u')';
        else
            rendered = text;
        if (!rendered.isEmpty())
            out += rendered;
        out += QStringLiteral("\n\n");
    }
    return out.trimmed();
}

} // namespace tavrio
