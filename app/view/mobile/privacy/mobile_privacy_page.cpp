/*
 * Fills the page with one document widget that shows the policy's title and sections. The
 * constructor names the page and then starts it, which leads to build.
 */
#include "app/view/mobile/privacy/mobile_privacy_page.h"

#include "app/view/mobile/privacy/privacy_policy_sections.h"
#include "app/view/mobile/widgets/mobile_legal_document.h"

#include <QVBoxLayout>

namespace tavrio {

MobilePrivacyPage::MobilePrivacyPage(MobilePrivacyController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobilePrivacyPage"));
    setAccessibleName(kTitle);
    initialize();
}

void MobilePrivacyPage::build()
{
    _document = new MobileLegalDocument(kTitle, privacyPolicySections());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The layout gives the document to the page, which deletes it along with itself.
    outer->addWidget(_document);
}

} // namespace tavrio
