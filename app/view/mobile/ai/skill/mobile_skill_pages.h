#pragma once

namespace tavrio {

// The global skill library page and its edit page.
void registerMobileSkillPages();

} // namespace tavrio
