#include "agent/src/persistence/store_merge_util.h"

namespace agent {

const MergeDeleteResult &MergeDeleteResult::notDeleted()
{
    static const MergeDeleteResult live{};
    return live;
}

MergeDeleteResult StoreMergeUtil::mergeDeleteState(std::optional<qint64> localDeleteTime, int localDeleted,
                                                   qint64 localUpdateTime, std::optional<qint64> incomingDeleteTime,
                                                   int incomingDeleted, qint64 incomingUpdateTime)
{
    if (!localDeleteTime && !incomingDeleteTime)
        return MergeDeleteResult::notDeleted();
    // A live copy edited strictly after the other side's deletion brings the row back.
    if (!incomingDeleteTime && incomingDeleted == 0 && localDeleteTime && localDeleted == 1
        && incomingUpdateTime > localUpdateTime)
        return MergeDeleteResult::notDeleted();
    if (!localDeleteTime && localDeleted == 0 && incomingDeleteTime && incomingDeleted == 1
        && localUpdateTime > incomingUpdateTime)
        return MergeDeleteResult::notDeleted();
    if (!localDeleteTime)
        return {incomingDeleted, incomingDeleteTime};
    if (!incomingDeleteTime)
        return {localDeleted, localDeleteTime};
    if (*localDeleteTime > *incomingDeleteTime)
        return {localDeleted, localDeleteTime};
    return {incomingDeleted, incomingDeleteTime};
}

} // namespace agent
