/*
 * Declares a page that wraps a single document widget and overrides nothing but its building step.
 */
#pragma once

#include "app/view/mobile/privacy/mobile_privacy_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

namespace tavrio {

class MobileLegalDocument;

// The privacy policy page: fixed text on the wallpaper.
class MobilePrivacyPage final : public ui_kit::MvcView<MobilePrivacyController>
{
    Q_OBJECT

public:
    // Serves both as the document's heading and as the page's accessible name.
    static inline const QString kTitle = QStringLiteral("隐私政策");

    explicit MobilePrivacyPage(MobilePrivacyController *controller, QWidget *parent = nullptr);

    // Null until build has run; the page keeps ownership.
    MobileLegalDocument *document() const { return _document; }

protected:
    void build() override;

private:
    MobileLegalDocument *_document = nullptr;
};

} // namespace tavrio
