/*
 * Builds, queries and prints the nodes of the styled tree. Constructors take strings, children and
 * style by value and move them in, while the attribute record is shared, so a text node can point
 * at its parent's. Look-ups read that record and come back empty when there is none. Printing
 * recurses through the virtual toString, so each child's dump is nested in its parent's.
 */
#include "html_import/src/styled_element.h"

#include "html_import/src/replaced_element.h"

namespace html_import {

StyledElement::StyledElement(QString name, QString elementId, QStringList elementClasses, StyledChildren children,
                             Style style, DomAttributesPtr dom)
    : name(std::move(name)), elementId(std::move(elementId)), elementClasses(std::move(elementClasses)),
      children(std::move(children)), style(std::move(style)), dom(std::move(dom))
{
}

StyledElement::~StyledElement() = default;

QHash<QString, QString> StyledElement::attributes() const
{
    QHash<QString, QString> out;
    if (!dom)
        return out;
    for (const auto &[name, value] : dom->values)
        out.insert(QString::fromUtf8(name), value);
    // If a name were listed twice its last value would stay here, while attribute() returns the
    // first match.
    return out;
}

std::optional<QString> StyledElement::attribute(const char *name) const
{
    if (!dom)
        return std::nullopt;
    // Names are matched without case, as gumbo's own look-up does.
    for (const auto &[own, value] : dom->values) {
        if (own.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QString StyledElement::toString() const
{
    QString out = u'[' + name + QStringLiteral("] ") + QString::number(children.size()) + u' ';
    if (!elementClasses.isEmpty())
        out += QStringLiteral("C:[") + elementClasses.join(QStringLiteral(", ")) + u']';
    if (!elementId.isEmpty())
        out += QStringLiteral("ID: ") + elementId;
    for (const auto &child : children) {
        // Depth shows as the number of dashes, since each level puts one more before every line of
        // its child's dump.
        out += u'-';
        for (const QString &line : child->toString().split(u'\n'))
            out += QStringLiteral("\n-") + line;
    }
    return out;
}

TextContentElement::TextContentElement(QString text, DomAttributesPtr dom)
    : ReplacedElement(QStringLiteral("[text]"), kNoId, {}, {}, Style{}, std::move(dom)), text(std::move(text))
{
}

QString TextContentElement::toString() const
{
    QString escaped = text;
    // A raw line break would be split into two dashed lines by the parent's toString.
    escaped.replace(u'\n', QStringLiteral("\\n"));
    return u'"' + escaped + u'"';
}

EmptyContentElement::EmptyContentElement(QString name)
    : ReplacedElement(std::move(name), kNoId, {}, {}, Style{}, nullptr)
{
}

} // namespace html_import
