/*
 * Builds the toast texts for edits that collided with another device's and emits them as signals,
 * after a console line that carries ids instead of titles. One process-wide object serves all
 * spaces, so each signal names its space. The two signals differ in whose version went to the
 * history, and the save path sends a text its caller made.
 */
#include "app/service/sync/sync_conflict_notices.h"
#include "base/app_context.h"

#include "base/console.h"

namespace tavrio {

SyncConflictNotices &SyncConflictNotices::instance()
{
    base::AppContext::checkLookup("SyncConflictNotices");
    static SyncConflictNotices notices;
    return notices;
}

QString SyncConflictNotices::message(const QStringList &titles)
{
    // value(0) is empty for an empty list too, so no titles and an untitled first note both read
    // 无标题. Three titles give the first one and the count 3, which includes it.
    const QString first = titles.value(0).isEmpty() ? QStringLiteral("无标题") : titles.value(0);
    if (titles.size() <= 1)
        return QStringLiteral("笔记「%1」在其他设备上也被修改，本机的版本已保存到它的历史记录").arg(first);
    return QStringLiteral("笔记「%1」等 %2 条在其他设备上也被修改，本机的版本已保存到各自的历史记录")
        .arg(first)
        .arg(titles.size());
}

QString SyncConflictNotices::receivedKeptMessage(const QString &title)
{
    return QStringLiteral("笔记「%1」在其他设备上也被修改，其他设备的版本已保存到它的历史记录")
        .arg(title.isEmpty() ? QStringLiteral("无标题") : title);
}

void SyncConflictNotices::reportReceivedKept(const QString &spaceId, const QString &noteId, const QString &title)
{
    const QString text = receivedKeptMessage(title);
    // The log names the note by its id: its title is the person's words.
    base::printLine(QStringLiteral("同步冲突: 其他设备的版本已保存到历史记录 (") + noteId + u')');
    emit receivedVersionKept(spaceId, noteId, text);
}

void SyncConflictNotices::reportSaveKept(const QString &spaceId, const QString &id, const QString &message)
{
    base::printLine(QStringLiteral("同步冲突: 保存时发现其他设备的修改，已保存到历史记录 (") + id + u')');
    emit receivedVersionKept(spaceId, id, message);
}

void SyncConflictNotices::report(const QString &spaceId, const QStringList &noteIds, const QStringList &titles)
{
    // An empty batch prints and emits nothing.
    if (noteIds.isEmpty())
        return;
    const QString text = message(titles);
    base::printLine(QStringLiteral("同步冲突: 本机的版本已保存到历史记录 (") + noteIds.join(u',') + u')');
    emit localVersionsKept(spaceId, noteIds, text);
}

} // namespace tavrio
