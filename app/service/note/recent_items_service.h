/*
 * Declares the recent-items list and its stored form, with JSON conversion on the item and reading
 * and writing on the service.
 */
#pragma once

#include "base/date_time.h"
#include "base/json_util.h"

#include <QList>
#include <QString>

namespace tavrio {

// Stored by name, not by number, so the order of the enumerators does not affect saved lists.
enum class RecentItemType { note, doc };

// Filled by position in addNote and addDoc: swapping id and title would still compile.
struct RecentItem
{
    QString id;
    QString title;
    RecentItemType type = RecentItemType::note;
    base::DateTime lastOpenTime;

    base::Json toJson() const;
    static RecentItem fromJson(const base::Json &json);
};

// The notes and document repositories opened last in the current space,
// newest first, at most 20.
class RecentItemsService final
{
public:
    static constexpr int kMaxItems = 20;
    static RecentItemsService &instance();

    void addNote(const QString &noteId, const QString &title);
    void addDoc(const QString &repositoryId, const QString &title);
    void addRecentItem(const RecentItem &item);
    void removeRecentItem(const QString &id);
    QList<RecentItem> getRecentItems() const;
    QList<RecentItem> getRecentDocs(int count) const;

    static QString key();

private:
    void write(const QList<RecentItem> &items);
};

} // namespace tavrio
