#pragma once

#include "agent/src/persistence/database_manager.h"

#include <QString>

#include <memory>

namespace agent {

// What every store shares: the manager of its device id, and the access rule
// that refuses to touch the file before the manager finished initialising or
// once it is gone.
//
// A store coroutine touches its store only before its first wait: the store
// may be a member of a service that goes while the file's thread answers (a
// space closed, the app ending). One that needs the store again after a wait
// works on a copy made before it; a copy holds the manager only weakly, so a
// call on it after the manager went fails with the state error.
class StoreBase
{
public:
    DatabaseManager &manager() const { return *_manager; }

protected:
    // Touches nothing of the manager: a reference kept past its end (a
    // device's services gone under a pull) makes a store that fails cleanly.
    StoreBase(DatabaseManager &manager, QString className)
        : _manager(&manager), _life(DatabaseManager::lifeAt(&manager)), _className(std::move(className))
    {
    }

    // Throws the store's state error before the migrations completed or
    // after the manager went.
    base::DbExecutor &_db() const;

    // One job on the file's thread. Called from inside the store's coroutines,
    // so a state error fails the returned task rather than the call.
    template<typename F>
    auto run(F fn) const
    {
        return _db().run(std::move(fn));
    }

private:
    DatabaseManager *_manager;
    std::weak_ptr<const int> _life;
    QString _className;
};

} // namespace agent
