#pragma once

#include "app/view/mobile/widgets/mobile_legal_document.h"

namespace tavrio {

// The sections of the privacy policy, in order.
QList<MobileLegalDocument::Section> privacyPolicySections();

} // namespace tavrio
