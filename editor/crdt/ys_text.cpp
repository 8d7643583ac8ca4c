/*
 * Builds the maps and texts of new text blocks, taking both from the small-object pool. A new
 * block starts at level 0 with an empty text and takes over some style from a reference block, if
 * one is given.
 */
#include "editor/crdt/ys_text.h"

#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/small_pool.h"

namespace editor {

namespace {

// A reference map may be live or still preliminary.
crdt::Any referenceValue(const crdt::YMap &map, const QString &key)
{
    return map.doc ? map.get(key) : map.getPrelim(key);
}

} // namespace

std::shared_ptr<crdt::YMap> YsText::createEmptyTextYMap(const crdt::YMap *reference)
{
    auto map = createYMap();
    map->set(QStringLiteral("level"), qint64(0));
    const bool quote = reference && referenceValue(*reference, QStringLiteral("type")).toString() == QStringLiteral("quote");
    map->set(QStringLiteral("type"), quote ? QStringLiteral("quote") : QStringLiteral("text"));
    map->set(QStringLiteral("text"), createYText());
    if (reference) {
        // A key the reference lacks is left out rather than written as null, so a later
        // containsKey("itemType") finds no list kind on a plain paragraph.
        for (const QString &key : {QStringLiteral("indent"), QStringLiteral("itemType")}) {
            const crdt::Any value = referenceValue(*reference, key);
            if (!value.isNull())
                map->set(key, value);
        }
    }
    return map;
}

std::shared_ptr<crdt::YMap> YsText::createYMap()
{
    return crdt::makePooledShared<crdt::YMap>();
}

std::shared_ptr<crdt::YText> YsText::createYText()
{
    return crdt::makePooledShared<crdt::YText>(QString());
}

} // namespace editor
