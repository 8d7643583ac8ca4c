#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tavrio::global_search {

// One hit of the global search. Kinds are told apart by their class, never by
// `type`, which is only the card's label. Hits are shared by pointer and
// compare by identity: no kind defines equality.
class SearchResult
{
public:
    virtual ~SearchResult();

    SearchResult(const SearchResult &) = delete;
    SearchResult &operator=(const SearchResult &) = delete;

    const QString uuid;
    const QString name;
    const QString description;
    const QString type;
    const std::optional<QDateTime> createTime;

protected:
    SearchResult(QString uuid, QString name, QString description, QString type,
                 std::optional<QDateTime> createTime);
};

} // namespace tavrio::global_search
