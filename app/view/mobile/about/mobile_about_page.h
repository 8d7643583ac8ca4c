/*
 * Declares the mobile about page as an MVC view over MobileAboutController. The page's own widgets
 * are only forward declared, which is enough for pointer members and getters; code that calls into
 * a returned widget needs that widget's own header. The build and rebuild overrides are protected,
 * so outside code reaches them through the view base.
 */
#pragma once

#include "app/view/mobile/about/mobile_about_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QScrollArea;

namespace tavrio {

class MobileCheckUpdateButton;
class MobileGlassCard;
class MobileTopBar;
class MobileVersionText;

// The about page: logo, the version card with the update check, the website
// card and a line on the product, on the wallpaper.
class MobileAboutPage final : public ui_kit::MvcView<MobileAboutController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("关于");
    static inline const QString kVersion = QStringLiteral("版本");
    static inline const QString kVersionHint = QStringLiteral("当前版本号");
    static inline const QString kWebsite = QStringLiteral("官方网站");
    static inline const QString kWebsiteHint = QStringLiteral("访问 Tavrio 官网了解更多");
    static inline const QString kBlurb = QStringLiteral(
        "Tavrio 是一个强大的笔记和任务管理应用，帮助您更好地组织和管理您的生活。");

    explicit MobileAboutPage(MobileAboutController *controller, QWidget *parent = nullptr);

    MobileTopBar *topBar() const { return _bar; }
    MobileVersionText *versionText() const { return _version; }
    MobileCheckUpdateButton *checkButton() const { return _check; }
    MobileGlassCard *websiteCard() const { return _website; }

protected:
    void build() override;
    void rebuild() override;

private:
    // All four pointers start null and the getters return them unchecked, so a caller that may run
    // before they are assigned has to test the result.
    MobileTopBar *_bar = nullptr;
    MobileVersionText *_version = nullptr;
    MobileCheckUpdateButton *_check = nullptr;
    MobileGlassCard *_website = nullptr;
};

} // namespace tavrio
