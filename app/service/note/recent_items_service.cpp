/*
 * Stores the recently opened items of the current space as one JSON array in the configuration
 * store. The service holds no list of its own: each change reads the array, edits the copy and
 * writes it back whole, so the stored text is the only state. Order in the array is the order of
 * opening, and lastOpenTime is carried along but not used for sorting.
 */
#include "app/service/note/recent_items_service.h"
#include "base/app_context.h"

#include "app/service/config/config_service_impl.h"
#include "app/utils/space_util.h"

#include <stdexcept>

namespace tavrio {

base::Json RecentItem::toJson() const
{
    base::Json json = base::Json::object();
    json["id"] = base::toStd(id);
    json["title"] = base::toStd(title);
    json["type"] = type == RecentItemType::doc ? "doc" : "note";
    json["lastOpenTime"] = base::toStd(lastOpenTime.toLocal().toIso8601());
    return json;
}

// Strict on id, title and time, which throw when absent or unparsable, but lenient on type:
// whatever is not "doc", a missing type included, becomes a note.
RecentItem RecentItem::fromJson(const base::Json &json)
{
    const auto id = base::stringMember(json, "id");
    const auto title = base::stringMember(json, "title");
    const auto time = base::stringMember(json, "lastOpenTime");
    if (!id || !title || !time)
        throw std::invalid_argument("recent item needs id, title and lastOpenTime");
    const auto parsed = base::DateTime::parse(*time);
    if (!parsed)
        throw std::invalid_argument("recent item time does not parse");
    RecentItem item;
    item.id = *id;
    item.title = *title;
    item.type = base::stringMember(json, "type") == QStringLiteral("doc") ? RecentItemType::doc : RecentItemType::note;
    item.lastOpenTime = *parsed;
    return item;
}

RecentItemsService &RecentItemsService::instance()
{
    base::AppContext::checkLookup("RecentItemsService");
    static RecentItemsService service;
    return service;
}

// Worked out at each call, so the one service instance follows a change of space without reloading
// anything.
QString RecentItemsService::key()
{
    return QStringLiteral("recent_items_") + SpaceUtil::getCurrentSpaceId();
}

// Failures do not reach the caller: an unreadable value, bad JSON or a single element that
// fromJson rejects yields an empty list, not a shortened one.
QList<RecentItem> RecentItemsService::getRecentItems() const
{
    try {
        const auto text = ConfigServiceImpl::instance().readConfig<QString>(key());
        if (!text || text->isEmpty())
            return {};
        const base::Json json = base::parseJson(*text);
        if (!json.is_array())
            return {};
        QList<RecentItem> items;
        for (const auto &element : json)
            items.append(RecentItem::fromJson(element));
        return items;
    } catch (const std::exception &) {
        return {};
    }
}

// Filters before counting: for note, doc, note, doc, doc and a count of 2 it returns the second
// and fourth items. A count of zero or less gives an empty list.
QList<RecentItem> RecentItemsService::getRecentDocs(int count) const
{
    QList<RecentItem> docs;
    for (const RecentItem &item : getRecentItems()) {
        if (docs.size() >= count)
            break;
        if (item.type == RecentItemType::doc)
            docs.append(item);
    }
    return docs;
}

void RecentItemsService::write(const QList<RecentItem> &items)
{
    base::Json array = base::Json::array();
    for (const RecentItem &item : items)
        array.push_back(item.toJson());
    ConfigServiceImpl::instance().writeConfig(key(), base::jsonToString(array));
}

void RecentItemsService::addRecentItem(const RecentItem &item)
{
    QList<RecentItem> items = getRecentItems();
    // Removing the old entry first makes reopening a move to the front. The match is on id alone,
    // whatever the type. With 20 items stored, a new id makes 21 and the oldest is cut, while a
    // known id stays at 20.
    items.removeIf([&item](const RecentItem &e) { return e.id == item.id; });
    items.prepend(item);
    if (items.size() > kMaxItems)
        items.resize(kMaxItems);
    write(items);
}

void RecentItemsService::addNote(const QString &noteId, const QString &title)
{
    addRecentItem(RecentItem{noteId, title, RecentItemType::note, base::DateTime::now()});
}

void RecentItemsService::addDoc(const QString &repositoryId, const QString &title)
{
    addRecentItem(RecentItem{repositoryId, title, RecentItemType::doc, base::DateTime::now()});
}

void RecentItemsService::removeRecentItem(const QString &id)
{
    QList<RecentItem> items = getRecentItems();
    items.removeIf([&id](const RecentItem &e) { return e.id == id; });
    write(items);
}

} // namespace tavrio
