/*
 * Declares the welcome page, a view without changing state that forwards its one button to the
 * controller.
 */
#pragma once

#include "app/view/desktop/settings/space/pages/desktop_user_welcome_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

namespace tavrio {

class DesktopAuthPrimaryButton;

// "/desktop/user/welcome": the product's welcome and the way to a first space.
class DesktopUserWelcomeView final : public ui_kit::MvcView<DesktopUserWelcomeController>
{
    Q_OBJECT

public:
    // Used for both the header and the app bar.
    static inline const QString kTitle = QStringLiteral("欢迎使用 Tavrio");
    static inline const QString kCreate = QStringLiteral("创建空间");

    explicit DesktopUserWelcomeView(DesktopUserWelcomeController *controller, QWidget *parent = nullptr);

    DesktopAuthPrimaryButton *createButton() const { return _create; }

protected:
    void build() override;

private:
    // Null until build() has run; the widget is owned by the page's widget tree.
    DesktopAuthPrimaryButton *_create = nullptr;
};

} // namespace tavrio
