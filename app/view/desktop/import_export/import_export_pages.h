#pragma once

namespace tavrio {

// Registers the data-import wizard and its progress page with the page registry.
void registerImportExportPages();

} // namespace tavrio
