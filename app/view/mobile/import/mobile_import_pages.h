#pragma once

namespace tavrio {

// The mobile import wizard, its account and progress pages, and the sync queue page.
void registerMobileImportPages();

} // namespace tavrio
