#pragma once

namespace tavrio {

// The employee detail page's skills and MCP tabs and their edit pages.
void registerMobileMcpSkillPages();

} // namespace tavrio
