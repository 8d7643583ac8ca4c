/*
 * Keeps unsaved note text in the configuration store as two entries per uuid, built from one
 * prefix. Reading consults the flag first and fetches the text only when it is set, so text left
 * behind by a save comes back as an empty Copy.
 */
#include "app/view/desktop/task/detail/notes/task_note_cache.h"

#include "app/service/config/config_service_impl.h"

namespace tavrio {

QString TaskNoteCache::flagKey(const QString &uuid) const
{
    return _prefix + QStringLiteral(".upload.") + uuid;
}

QString TaskNoteCache::contentKey(const QString &uuid) const
{
    return _prefix + QStringLiteral(".content.") + uuid;
}

TaskNoteCache::Copy TaskNoteCache::read(const QString &uuid) const
{
    auto &config = ConfigServiceImpl::instance();
    Copy copy;
    // A flag that is missing or gives no value counts as not flagged.
    copy.flagged = config.readConfig<bool>(flagKey(uuid), false).value_or(false);
    if (copy.flagged)
        copy.content = config.readConfig<QString>(contentKey(uuid), QString()).value_or(QString());
    return copy;
}

void TaskNoteCache::write(const QString &uuid, const QString &content) const
{
    auto &config = ConfigServiceImpl::instance();
    config.writeConfig(flagKey(uuid), QVariant(true));
    config.writeConfig(contentKey(uuid), QVariant(content));
}

void TaskNoteCache::markSaved(const QString &uuid) const
{
    ConfigServiceImpl::instance().writeConfig(flagKey(uuid), QVariant(false));
}

} // namespace tavrio
