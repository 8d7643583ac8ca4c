/*
 * Brings an open item up to date when its stored version changes elsewhere. A change from the hub
 * sets flags and starts follow(), which runs followOnce() in rounds until no new change has come
 * in. A round shows the stored version, leaves it to the next save when there are unsaved edits,
 * or waits for loadFinished(). The flags are plain members without a lock, so the calls belong on
 * one thread.
 */
#include "app/view/desktop/note/received_version_follower.h"

#include "app/service/content/content_support.h"
#include "app/service/sync/data_change_hub.h"
#include "app/view/desktop/note/note_item_provider.h"
#include "base/async_mutex.h"

#include <QPointer>
#include <QScopeGuard>

namespace tavrio {

ReceivedVersionFollower::ReceivedVersionFollower(Editor editor, QObject *parent)
    : QObject(parent), _editor(std::move(editor))
{
}

ReceivedVersionFollower::~ReceivedVersionFollower() = default;

void ReceivedVersionFollower::listen()
{
    if (_listening)
        return;
    _listening = true;
    connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, this, &ReceivedVersionFollower::onChange);
}

// Ends only the connection: a follow already running goes on to its end.
void ReceivedVersionFollower::stop()
{
    if (!_listening)
        return;
    _listening = false;
    disconnect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, this, &ReceivedVersionFollower::onChange);
}

void ReceivedVersionFollower::onChange(const DataKindChange &change)
{
    const NoteItemProvider *provider = _editor.provider();
    if (!provider || provider->itemId().isEmpty() || !provider->mayConcern(change))
        return;
    // Set before follow() is called, and never cleared here: if a follow is running, its next
    // round picks the flag up.
    if (change.flags.testFlag(DataChangeFlag::receivedFromSync))
        _received = true;
    content::startDetached(follow(), QStringLiteral("同步笔记失败"));
}

void ReceivedVersionFollower::loadFinished()
{
    if (std::exchange(_afterLoad, false))
        content::startDetached(follow(), QStringLiteral("同步笔记失败"));
}

QCoro::Task<void> ReceivedVersionFollower::follow()
{
    // A call during a running follow returns at once and only asks for one more round; three such
    // calls still make a single extra round.
    if (_following) {
        _again = true;
        co_return;
    }
    QPointer<ReceivedVersionFollower> self(this);
    _following = true;
    const auto done = qScopeGuard([self] {
        if (!self)
            return;
        self->_following = false;
        Q_EMIT self->followed();
    });
    do {
        _again = false;
        // The follower may be destroyed during this await, so the loop condition tests self before
        // it reads _again.
        co_await followOnce();
    } while (self && _again);
}

QCoro::Task<void> ReceivedVersionFollower::followOnce()
{
    QPointer<ReceivedVersionFollower> self(this);
    // Changes that come while this one runs are the next round's.
    const VersionSource source = std::exchange(_received, false) ? VersionSource::otherDevice
                                                                 : VersionSource::thisDevice;
    const auto followAfterLoad = [this, source] {
        _afterLoad = true;
        _received = _received || source == VersionSource::otherDevice;
    };
    NoteItemProvider *provider = _editor.provider();
    if (!provider || provider->isDeleted())
        co_return;
    if (_editor.isLoading() || !provider->hasContent()) {
        followAfterLoad();
        co_return;
    }
    // Every key counts, the ones still waiting for the cache too: the next save
    // would otherwise write over the other version and tell nobody. The save
    // itself tells only a version it did not write.
    if (_editor.hasUnsavedChange()) {
        provider->keepReceivedOnSave(source);
        co_return;
    }
    // The shared pointer keeps the mutex alive across the awaits, even if the provider goes.
    const std::shared_ptr<base::AsyncMutex> lock = provider->itemLock();
    auto held = co_await lock->scopedLock();
    if (!self || _editor.provider() != provider)
        co_return;
    const bool differs = co_await provider->storedVersionDiffers();
    if (!self || _editor.provider() != provider || !differs)
        co_return;
    // Loading and typing may have begun during the two awaits, so both are asked again before the
    // editor's content is replaced.
    if (_editor.isLoading()) {
        followAfterLoad();
        co_return;
    }
    if (_editor.hasUnsavedChange()) {
        provider->keepReceivedOnSave(source);
        co_return;
    }
    held.unlock();
    const auto base = provider->baseTime();
    const bool typedOver = co_await _editor.showStored();
    if (!self)
        co_return;
    // Keys typed while the new version was read went over it: that edit started from the old one.
    if (NoteItemProvider *now = _editor.provider(); typedOver && now)
        now->keepReceivedOnSave(source, base);
}

} // namespace tavrio
