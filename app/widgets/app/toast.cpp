#include "app/widgets/app/toast.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace tavrio {

namespace {
QString &last()
{
    static QString text;
    return text;
}
// An open dialog covers its window (its host may even paint a still picture of
// it), so a toast for the window goes on the topmost dialog open over it.
QWidget *toastHost(QWidget *window)
{
    for (;;) {
        QWidget *top = nullptr;
        for (QObject *child : window->children())
            if (auto *dialog = qobject_cast<QDialog *>(child); dialog && dialog->isVisible() && dialog->isWindow())
                top = dialog;
        if (!top)
            return window;
        window = top;
    }
}
// Over the bottom of `host`; a dialog that closes while the toast shows hands
// it to what it covered, or the toast would go with the dialog.
void placeToast(QLabel *label, QWidget *host)
{
    using Space = DesktopLayoutTokens::Space;
    label->setParent(host);
    // A long message (a port already taken, with the system's reason) wraps
    // inside a phone-wide window instead of running past both of its edges.
    const QMargins margins = label->contentsMargins();
    const int natural = label->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), 0, label->text()).width()
                        + margins.left() + margins.right() + 2;
    const int room = std::max(1, host->width() - 2 * Space::lg);
    const int width = std::min(natural, room);
    label->resize(width, label->heightForWidth(width));
    label->move((host->width() - label->width()) / 2, host->height() - label->height() - 56);
    label->show();
    label->raise();
    auto *dialog = qobject_cast<QDialog *>(host);
    if (dialog && dialog->parentWidget())
        QObject::connect(
            dialog, &QDialog::finished, label,
            [label, below = QPointer<QWidget>(dialog->parentWidget()->window())] {
            if (below)
                placeToast(label, toastHost(below));
            },
            Qt::SingleShotConnection);
}
} // namespace

QString Toast::lastMessage()
{
    return last();
}

void Toast::show(QWidget *context, const QString &message)
{
    last() = message;
    qInfo().noquote() << "[Toast]" << message;
    QWidget *window = context ? context->window() : nullptr;
    if (!window)
        return;
    const auto &tokens = DesktopLayoutTokens::current();
    auto *label = new QLabel(message);
    label->setObjectName(QStringLiteral("toast"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, tokens.neutralTextColor());
    pal.setColor(QPalette::WindowText, tokens.neutralBackgroundColor());
    label->setPalette(pal);
    using Space = DesktopLayoutTokens::Space;
    label->setContentsMargins(Space::lg + Space::xxs, Space::md, Space::lg + Space::xxs, Space::md);
    label->setWordWrap(true);
    placeToast(label, toastHost(window));
    QPointer<QLabel> guard(label);
    QTimer::singleShot(kShowMs, label, [guard] {
        if (guard)
            guard->deleteLater();
    });
}

} // namespace tavrio
