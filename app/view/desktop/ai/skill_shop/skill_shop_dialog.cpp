#include "app/view/desktop/ai/skill_shop/skill_shop_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_body.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_controller.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace tavrio {

namespace {

// Keeps the dialog at its size rule while the window under it is resized.
class ShopDialogFollower final : public QObject
{
public:
    ShopDialogFollower(QWidget *window, DesktopDialogHost *host, QWidget *frame)
        : QObject(host), _window(window), _host(host), _frame(frame)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _window && event->type() == QEvent::Resize && _host && _frame) {
            const QSize size = SkillShopDialog::sizeFor(_window->size());
            _frame->setFixedSize(size);
            _host->setGeometry(_window->geometry());
        }
        return false;
    }

private:
    QPointer<QWidget> _window;
    QPointer<DesktopDialogHost> _host;
    QPointer<QWidget> _frame;
};

} // namespace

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
    // The whole frame, header included; the body takes what the header leaves.
    options.height = size.height();
    options.contentPadding = QMargins(0, 0, 0, 0);
    options.headerPadding = QMargins(18, 12, 12, 12);
    auto *frame = new DesktopDialogFrame(body, options);
    if (frame->titleLabel())
        frame->titleLabel()->setFont(DesktopLayoutTokens::current().font(18, QFont::Bold));
    auto *host = new DesktopDialogHost(context, frame, true);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    if (window)
        new ShopDialogFollower(window, host, frame);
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
