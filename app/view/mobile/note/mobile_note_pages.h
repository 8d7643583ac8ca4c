#pragma once

namespace tavrio {

// Installs the notes tab into the main screen and registers the page of the
// route "/mobile/note".
void registerMobileNotePages();

} // namespace tavrio
