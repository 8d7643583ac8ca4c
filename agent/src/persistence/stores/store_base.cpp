#include "agent/src/persistence/stores/store_base.h"

#include "agent/src/persistence/state_error.h"

namespace agent {

base::DbExecutor &StoreBase::_db() const
{
    if (_life.expired())
        throw StateError(_className % QStringLiteral(": 数据库已关闭"));
    if (!_manager->isInitialized())
        throw StateError(_className % QStringLiteral(": DatabaseManager 未初始化，请先调用 initialize()。"));
    return _manager->db();
}

} // namespace agent
