/*
 * Switches TAVRIO_HOME before resetting the stores; the destructor resets them first, while the
 * variable still names the temporary folder, and then restores or unsets it.
 */
#include "base/testing/temp_home.h"

#include "base/box/box_store.h"
#include "base/protected_store.h"

namespace base::test {

TempHome::TempHome()
    : _previous(qgetenv("TAVRIO_HOME")), _hadPrevious(qEnvironmentVariableIsSet("TAVRIO_HOME"))
{
    qputenv("TAVRIO_HOME", _dir.path().toUtf8());
    ProtectedStore::resetForTesting();
    BoxStore::resetForTesting();
}

TempHome::~TempHome()
{
    BoxStore::resetForTesting();
    ProtectedStore::resetForTesting();
    if (_hadPrevious)
        qputenv("TAVRIO_HOME", _previous);
    else
        qunsetenv("TAVRIO_HOME");
}

} // namespace base::test
