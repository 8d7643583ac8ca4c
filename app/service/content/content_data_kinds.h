#pragma once

namespace tavrio {

class DataKindRegistry;

// Each content area adds the synchronised kinds it owns.
void registerNoteDataKinds(DataKindRegistry &registry);
void registerDocDataKinds(DataKindRegistry &registry);
void registerTaskDataKinds(DataKindRegistry &registry);
void registerProjectDataKinds(DataKindRegistry &registry);
void registerLinkDataKinds(DataKindRegistry &registry);
void registerFileDataKinds(DataKindRegistry &registry);
void registerTagDataKinds(DataKindRegistry &registry);

} // namespace tavrio
