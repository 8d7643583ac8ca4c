#include "html_import/src/styled_element.h"

#include "html_import/src/replaced_element.h"

#include <gumbo.h>

namespace html_import {

StyledElement::StyledElement(QString name, QString elementId, QStringList elementClasses,
                             StyledChildren children, Style style, const GumboInternalNode *node)
    : name(std::move(name)), elementId(std::move(elementId)), elementClasses(std::move(elementClasses)),
      children(std::move(children)), style(std::move(style)), node(node)
{}

StyledElement::~StyledElement() = default;

QHash<QString, QString> StyledElement::attributes() const
{
    QHash<QString, QString> out;
    if (!node || (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE))
        return out;
    const GumboVector &attributes = node->v.element.attributes;
    for (unsigned i = 0; i < attributes.length; ++i) {
        const auto *attribute = static_cast<const GumboAttribute *>(attributes.data[i]);
        out.insert(QString::fromUtf8(attribute->name), QString::fromUtf8(attribute->value));
    }
    return out;
}

std::optional<QString> StyledElement::attribute(const char *name) const
{
    if (!node || (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE))
        return std::nullopt;
    const GumboAttribute *found = gumbo_get_attribute(&node->v.element.attributes, name);
    if (!found)
        return std::nullopt;
    return QString::fromUtf8(found->value);
}

QString StyledElement::toString() const
{
    QString out = u'[' + name + QStringLiteral("] ") + QString::number(children.size()) + u' ';
    if (!elementClasses.isEmpty())
        out += QStringLiteral("C:[") + elementClasses.join(QStringLiteral(", ")) + u']';
    if (!elementId.isEmpty())
        out += QStringLiteral("ID: ") + elementId;
    for (const auto &child : children) {
        out += u'-';
        for (const QString &line : child->toString().split(u'\n'))
            out += QStringLiteral("\n-") + line;
    }
    return out;
}

TextContentElement::TextContentElement(QString text, const GumboInternalNode *node)
    : ReplacedElement(QStringLiteral("[text]"), kNoId, {}, {}, Style{}, node), text(std::move(text))
{}

QString TextContentElement::toString() const
{
    QString escaped = text;
    escaped.replace(u'\n', QStringLiteral("\\n"));
    return u'"' + escaped + u'"';
}

EmptyContentElement::EmptyContentElement(QString name)
    : ReplacedElement(std::move(name), kNoId, {}, {}, Style{}, nullptr)
{}

} // namespace html_import
