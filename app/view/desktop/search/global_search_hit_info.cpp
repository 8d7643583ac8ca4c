/*
 * Works out what a card shows by casting a hit to its concrete result type and reading that type's
 * source record. Functions that don't know a type answer with a neutral value such as an empty
 * list or nullopt, so callers need no type check first. Nothing is stored between calls.
 */
#include "app/view/desktop/search/global_search_hit_info.h"

#include "app/service/search/doc_search_result.h"
#include "app/service/search/note_search_result.h"
#include "app/service/search/search_time.h"
#include "app/service/search/task_node_search_result.h"
#include "app/service/search/task_search_result.h"
#include "app/theme/desktop_layout_tokens.h"

#include <QVariant>

namespace tavrio::global_search_hit_info {

using namespace global_search;

namespace {

// Blank parts are dropped: "a, b,,c " gives a, b and c. Empty text splits into one empty part and
// so gives an empty list.
QStringList splitTags(const QString &text)
{
    QStringList tags;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            tags << name;
    }
    return tags;
}

// Two spellings count as a mind map; a missing type does not.
bool isMindType(const std::optional<QString> &type)
{
    return type && (*type == QStringLiteral("mindmap") || *type == QStringLiteral("mind"));
}

} // namespace

QStringList extractTags(const SearchResult &hit)
{
    if (const auto *task = dynamic_cast<const TaskSearchResult *>(&hit)) {
        const QVariant tags = task->source.value(QStringLiteral("tags"));
        // toList reads both list kinds. Names from a list are kept as they are, while comma text
        // is trimmed by splitTags. A map without the key holds an invalid value, matches neither
        // form and gives no tags.
        if (tags.typeId() == QMetaType::QStringList || tags.typeId() == QMetaType::QVariantList) {
            QStringList names;
            for (const QVariant &element : tags.toList()) {
                const QString name = element.toString();
                if (!name.isEmpty())
                    names << name;
            }
            return names;
        }
        if (tags.typeId() == QMetaType::QString)
            return splitTags(tags.toString());
        return {};
    }
    if (const auto *doc = dynamic_cast<const DocSearchResult *>(&hit))
        return splitTags(doc->source.tags.value_or(QString()));
    if (const auto *note = dynamic_cast<const NoteSearchResult *>(&hit))
        return splitTags(note->source.tags.value_or(QString()));
    return {};
}

// nullopt means the hit has no completion at all, and the card then shows no mark. A task whose
// flag is missing counts as not done, which is shown.
std::optional<bool> completion(const SearchResult &hit)
{
    if (const auto *task = dynamic_cast<const TaskSearchResult *>(&hit))
        return task->source.value(QStringLiteral("isCompleted")).toBool();
    if (const auto *item = dynamic_cast<const TaskNodeSearchResult *>(&hit))
        return item->source.isCompleted.value_or(false);
    return std::nullopt;
}

bool isMindMap(const SearchResult &hit)
{
    if (const auto *note = dynamic_cast<const NoteSearchResult *>(&hit))
        return isMindType(note->source.noteType);
    if (const auto *doc = dynamic_cast<const DocSearchResult *>(&hit))
        return isMindType(doc->source.docNodeType);
    return false;
}

// A document's textContent wins whenever it is set, even when it is empty; previewContent only
// stands in for a missing one. Likewise "{}" replaces only a missing value, so a set but empty
// text comes back empty, and the card then builds no preview.
QString mindMapContent(const SearchResult &hit)
{
    std::optional<QString> content;
    if (const auto *note = dynamic_cast<const NoteSearchResult *>(&hit))
        content = note->source.previewContent;
    else if (const auto *doc = dynamic_cast<const DocSearchResult *>(&hit))
        content = doc->source.textContent ? doc->source.textContent : doc->source.previewContent;
    return content.value_or(QStringLiteral("{}"));
}

std::optional<QDateTime> mindMapTime(const SearchResult &hit)
{
    if (const auto *note = dynamic_cast<const NoteSearchResult *>(&hit))
        return toLocalDateTime(note->source.updateTime);
    if (const auto *doc = dynamic_cast<const DocSearchResult *>(&hit))
        return toLocalDateTime(doc->source.updateTime);
    return std::nullopt;
}

bool isNote(const SearchResult &hit)
{
    return dynamic_cast<const NoteSearchResult *>(&hit) != nullptr;
}

// Compares the label shown on the hit, not its class. Tasks and task items share amber; labels not
// named here, the document's among them, get the primary colour.
QColor typeColor(const QString &type, const DesktopLayoutTokens &tokens)
{
    if (type == NoteSearchResult::kType)
        return tokens.blueColor();
    if (type == TaskSearchResult::kType || type == TaskNodeSearchResult::kType)
        return tokens.amberColor();
    return tokens.primaryColor();
}

} // namespace tavrio::global_search_hit_info
