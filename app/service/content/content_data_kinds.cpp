/*
 * Registers the kinds of the seven content areas, then attaches the record forms, which come last
 * since they refer to kinds registered before.
 */
#include "app/service/content/content_data_kinds.h"
#include "app/service/content/kind_record_forms.h"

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
    setKindRecordForms(registry);
}

} // namespace tavrio
