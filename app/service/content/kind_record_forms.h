#pragma once

namespace tavrio {

class DataKindRegistry;

// Gives every kind with a table the record its rows are read as and the
// form its service pushes them in.
void setKindRecordForms(DataKindRegistry &registry);

} // namespace tavrio
