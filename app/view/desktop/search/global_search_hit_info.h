#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrio {

namespace global_search {
class SearchResult;
}
class DesktopLayoutTokens;

// What a hit's card shows beyond the record's own fields, read from its source.
namespace global_search_hit_info {

// The tag chips: a task map's list or comma text, a note's or document's
// comma text; none for a task item.
QStringList extractTags(const global_search::SearchResult &hit);
// None for notes and documents; the completion of a task or task item.
std::optional<bool> completion(const global_search::SearchResult &hit);
// A note or document stored as a mind map.
bool isMindMap(const global_search::SearchResult &hit);
// The map's content for the preview ("{}" when it has none) and its time.
QString mindMapContent(const global_search::SearchResult &hit);
std::optional<QDateTime> mindMapTime(const global_search::SearchResult &hit);
bool isNote(const global_search::SearchResult &hit);
// The badge and tab colour of a type label.
QColor typeColor(const QString &type, const DesktopLayoutTokens &tokens);

} // namespace global_search_hit_info

} // namespace tavrio
