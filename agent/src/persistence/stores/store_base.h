#pragma once

#include "agent/src/persistence/database_manager.h"

#include <QString>

namespace agent {

// What every store shares: the manager of its device id, and the access rule
// that refuses to touch the file before the manager finished initialising.
class StoreBase
{
public:
    DatabaseManager &manager() const { return *_manager; }

protected:
    StoreBase(DatabaseManager &manager, QString className) : _manager(&manager), _className(std::move(className)) {}

    // Throws the store's state error before the migrations completed.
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
    QString _className;
};

} // namespace agent
