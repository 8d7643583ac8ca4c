#pragma once

#include "agent/src/persistence/store_merge_util.h"
#include "agent/src/skill/folder/skill_folders.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <QtGlobal>

#include <optional>

namespace agent {

// The delete state and update time of one side of a synchronised record.
struct RecordStamp
{
    int deleted = 0;
    std::optional<qint64> deleteTime;
    qint64 updateTime = 0;
};

// What to do with a record another device sent for a key stored here.
struct ReceivedMerge
{
    bool store = false;        // nothing changed when false
    bool takeReceived = false; // the received copy is newer; else the stored copy is kept
    MergeDeleteResult merged;  // the delete state the stored row ends with
};

ReceivedMerge mergeReceivedRecord(const RecordStamp &stored, const RecordStamp &received);

// The record to store for a received copy of a stored one, or nothing when
// neither its content nor its delete state is newer.
template <typename Entity, auto DeleteTime>
std::optional<Entity> mergedRecord(const Entity &stored, const Entity &received)
{
    const ReceivedMerge merge = mergeReceivedRecord({stored.deleted, stored.*DeleteTime, stored.updateTime},
                                                    {received.deleted, received.*DeleteTime, received.updateTime});
    if (!merge.store)
        return std::nullopt;
    Entity next = merge.takeReceived ? received : stored;
    next.deleted = merge.merged.deleted;
    next.*DeleteTime = merge.merged.deleteTime;
    return next;
}

// A folder skill as this device stores it: its folder path names its folder
// here, not where another device keeps it (see folderConfigHere).
template <typename Entity>
Entity withFolderHere(Entity skill, const QString &skillsDir, bool keepFoldersHere = false)
{
    if (skill.skillType != QLatin1String("folder"))
        return skill;
    std::optional<QString> originName;
    if constexpr (requires { skill.originName; })
        originName = skill.originName;
    if (std::optional<QString> config = folderConfigHere(skillsDir, skill.name, originName, skill.config,
                                                         keepFoldersHere))
        skill.config = std::move(config);
    return skill;
}

// Stores a skill another device sent: merged with the stored copy by their
// times, with its folder path this device's. A stored copy that is newer but
// names another device's folder (written so before) is mended on the way, its
// times kept; one naming a folder on this device (picked here) stays.
// `hold` sees the record before it is stored; a deleted record unknown here
// is stored only with `deletedToo`.
template <typename Entity, typename Manager, typename Hold>
QCoro::Task<void> storeReceivedSkill(Manager &skills, Entity skill, QString skillsDir, bool deletedToo, Hold hold)
{
    const std::optional<Entity> stored = co_await skills.getSkillIncludingDeleted(skill.uuid);
    std::optional<Entity> next;
    if (!stored) {
        if (skill.deleted == 1 && !deletedToo)
            co_return;
        next = withFolderHere(std::move(skill), skillsDir);
    } else if (std::optional<Entity> merged = mergedRecord<Entity, &Entity::deleteTime>(*stored, skill)) {
        next = withFolderHere(std::move(*merged), skillsDir);
    } else if (Entity mended = withFolderHere(*stored, skillsDir, true); mended.config != stored->config) {
        next = std::move(mended);
    } else {
        co_return;
    }
    hold(*next, stored);
    // Stored with the times it carries, and not over a write that came between the read and the store.
    co_await skills.storeMergedSkill(*next, stored ? std::optional<qint64>(stored->updateTime) : std::nullopt);
}

} // namespace agent
