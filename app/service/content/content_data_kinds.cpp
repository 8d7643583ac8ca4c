#include "app/service/content/content_data_kinds.h"

#include "app/service/sync/data_kind_registry.h"

namespace tavrio {

void registerDataKinds(DataKindRegistry &registry)
{
    registerNoteDataKinds(registry);
    registerDocDataKinds(registry);
    registerTaskDataKinds(registry);
    registerProjectDataKinds(registry);
    registerLinkDataKinds(registry);
    registerFileDataKinds(registry);
    registerTagDataKinds(registry);
}

} // namespace tavrio
