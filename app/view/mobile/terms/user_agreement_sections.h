#pragma once

#include "app/view/mobile/widgets/mobile_legal_document.h"

namespace tavrio {

// The sections of the user agreement, in order.
QList<MobileLegalDocument::Section> userAgreementSections();

} // namespace tavrio
