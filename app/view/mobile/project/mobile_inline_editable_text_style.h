#pragma once

#include "app/view/desktop/ai/employee/employee_tab/inline_edit/inline_editable_text.h"

namespace tavrio {

// The click-to-edit box in the phone's colour scheme: a softer box, a larger
// pencil, and a filled field whose outline turns primary with the focus.
InlineEditableTextStyle mobileInlineEditableTextStyle();

} // namespace tavrio
