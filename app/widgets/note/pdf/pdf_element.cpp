#include "app/widgets/note/pdf/pdf_element.h"

namespace tavrio {

PdfElement::~PdfElement() = default;

} // namespace tavrio
