/*
 * Declares the search hit for notes, which carries its own label and default name and keeps the
 * cloud record it came from.
 */
#pragma once

#include "app/service/search/search_result.h"
#include "cloud_client/src/protocol/note_records.h"

namespace tavrio::global_search {

class NoteSearchResult final : public SearchResult
{
public:
    static inline const QString kType = QStringLiteral("笔记");
    static inline const QString kDefaultName = QStringLiteral("未命名笔记");

    explicit NoteSearchResult(cloud_client::ZoltNote source);

    const cloud_client::ZoltNote source;
};

} // namespace tavrio::global_search
