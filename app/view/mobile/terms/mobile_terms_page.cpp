/*
 * Fills the page edge to edge with a single legal document built from the agreement's sections.
 */
#include "app/view/mobile/terms/mobile_terms_page.h"

#include "app/view/mobile/terms/user_agreement_sections.h"
#include "app/view/mobile/widgets/mobile_legal_document.h"

#include <QVBoxLayout>

namespace tavrio {

MobileTermsPage::MobileTermsPage(MobileTermsController *controller, QWidget *parent) : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileTermsPage"));
    setAccessibleName(kTitle);
    initialize();
}

void MobileTermsPage::build()
{
    _document = new MobileLegalDocument(kTitle, userAgreementSections());
    // Installed on the page, this layout makes the parentless document a child of the page when it
    // is added.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_document);
}

} // namespace tavrio
