#pragma once

#include "crdt/structs/item.h"
#include "crdt/types/abstract_type.h"

#include <QString>

namespace crdt::test {

// The list chain of a type as text: "abc" for strings, [k=v] for formats,
// <embed> for embeds, {n} for other content; deleted items prefixed with ~.
inline QString chainDump(const AbstractType &type)
{
    QStringList parts;
    for (const Item *n = type.start; n; n = n->right) {
        QString part;
        const ContentRef c = n->content();
        if (auto *s = c.as<ContentString>())
            part = QString(QLatin1Char('"') + s->text + QLatin1Char('"'));
        else if (auto *f = c.as<ContentFormat>())
            part = QString(QLatin1Char('[') + f->key() + QLatin1Char('=') + f->value().debugString()
                           + QLatin1Char(']'));
        else if (auto *e = c.as<ContentEmbed>())
            part = QString(QLatin1Char('<') + e->embed.debugString() + QLatin1Char('>'));
        else
            part = QString(QLatin1Char('{') + QString::number(n->length) + QLatin1Char('}'));
        if (n->deleted())
            part.prepend(QLatin1Char('~'));
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

inline Attributes attrs(std::initializer_list<std::pair<const char *, Any>> list)
{
    Attributes a;
    for (const auto &e : list)
        a.set(QString::fromUtf8(e.first), e.second);
    return a;
}

} // namespace crdt::test
