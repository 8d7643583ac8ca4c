#pragma once

#include <QtGlobal>

#include <optional>

namespace agent {

struct MergeDeleteResult
{
    int deleted = 0;
    std::optional<qint64> deleteTime; // ms since the epoch

    static const MergeDeleteResult &notDeleted();
    friend bool operator==(const MergeDeleteResult &, const MergeDeleteResult &) = default;
};

// The one rule by which a row from another device and the local row agree on
// their soft-delete state. Times are milliseconds since the epoch.
struct StoreMergeUtil final
{
    static MergeDeleteResult mergeDeleteState(std::optional<qint64> localDeleteTime, int localDeleted,
                                              qint64 localUpdateTime, std::optional<qint64> incomingDeleteTime,
                                              int incomingDeleted, qint64 incomingUpdateTime);
};

} // namespace agent
