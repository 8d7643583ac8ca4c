/*
 * Lays a message over the bottom of a window as a label and keeps the latest text in one static
 * string. The window owns the label, and a timer deletes it after the given time.
 */
#include "app/view/mobile/theme/mobile_snack_bar.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace tavrio {

namespace {
QString &last()
{
    static QString text;
    return text;
}
} // namespace

QString MobileSnackBar::lastMessage()
{
    return last();
}

void MobileSnackBar::resetForTesting()
{
    last().clear();
}

void MobileSnackBar::show(QWidget *context, const QString &message, int ms)
{
    // Recorded before the window check, so a call with a null context still changes lastMessage().
    last() = message;
    QWidget *host = context ? context->window() : nullptr;
    if (!host)
        return;
    const MobileKitStyle k = MobileKitStyle::current();
    auto *label = new QLabel(message, host);
    label->setObjectName(QStringLiteral("mobileSnackBar"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAutoFillBackground(true);
    label->setFont(MobileKitStyle::font(14));
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, k.onSurface);
    pal.setColor(QPalette::WindowText, k.surface);
    label->setPalette(pal);
    label->setContentsMargins(16, 14, 16, 14);
    label->setFixedWidth(host->width() - 24);
    // The height must be settled first, because the move below measures up from the bottom edge.
    label->adjustSize();
    label->move(12, host->height() - label->height() - 12);
    label->show();
    label->raise();
    QPointer<QLabel> guard(label);
    // With the label as the timer's context, the callback is dropped if the window destroys the
    // label first.
    QTimer::singleShot(ms, label, [guard] {
        if (guard)
            guard->deleteLater();
    });
}

} // namespace tavrio
