#pragma once

namespace tavrio {

// Installs the mobile task detail page of "/mobile/task/detail/:taskId".
void registerMobileTaskDetailPages();

} // namespace tavrio
