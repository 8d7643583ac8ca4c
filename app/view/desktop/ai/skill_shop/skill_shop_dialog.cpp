#include "app/view/desktop/ai/skill_shop/skill_shop_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_body.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_controller.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <algorithm>

namespace tavrio {

QSize SkillShopDialog::sizeFor(QSize screen)
{
    return {std::clamp(screen.width() - 64, 360, 980), std::clamp(screen.height() - 96, 420, 680)};
}

DesktopDialogHost *SkillShopDialog::createHost(QWidget *context, SkillShopController *controller)
{
    QWidget *window = context ? context->window() : nullptr;
    const QSize screen = window ? window->size()
                                : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size()
                                                                    : QSize(1280, 800));
    const QSize size = sizeFor(screen);
    auto *body = new SkillShopBody(controller);
    body->setObjectName(QStringLiteral("skillShopBody"));
    body->setProperty("inDialog", true);
    DesktopDialogFrameOptions options;
    options.title = kTitle;
    options.icon = QStringLiteral("storefront");
    options.width = size.width();
    // The frame's header is 56 high; the body takes the rest.
    options.height = size.height() - 56;
    options.contentPadding = QMargins(0, 0, 0, 0);
    options.headerPadding = QMargins(18, 12, 12, 12);
    auto *frame = new DesktopDialogFrame(body, options);
    if (frame->titleLabel())
        frame->titleLabel()->setFont(DesktopLayoutTokens::current().font(18, QFont::Bold));
    auto *host = new DesktopDialogHost(context, frame, true);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

SkillShopBody *SkillShopDialog::bodyOf(DesktopDialogHost *host)
{
    return host ? host->findChild<SkillShopBody *>(QStringLiteral("skillShopBody")) : nullptr;
}

QCoro::Task<void> SkillShopDialog::show(QWidget *context)
{
    co_await showDesktopDialog(createHost(context, new SkillShopController));
}

} // namespace tavrio
