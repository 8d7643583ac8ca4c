/*
 * Declares a view over MobileTermsController whose document is created in build(), not in the
 * member initialisers.
 */
#pragma once

#include "app/view/mobile/terms/mobile_terms_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

namespace tavrio {

class MobileLegalDocument;

// The user agreement page: fixed text on the wallpaper.
class MobileTermsPage final : public ui_kit::MvcView<MobileTermsController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("用户协议");

    explicit MobileTermsPage(MobileTermsController *controller, QWidget *parent = nullptr);

    MobileLegalDocument *document() const { return _document; }

protected:
    void build() override;

private:
    // Null until build() has run, so document() is too.
    MobileLegalDocument *_document = nullptr;
};

} // namespace tavrio
