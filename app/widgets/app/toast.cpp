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
const char *const kShownAt = "toastShownAt";
constexpr int kBottom = 56;

// Toasts shown together stand one over another, the newest at the bottom, so
// none hides another; as one goes, those above it move down.
void stackToasts(QWidget *host)
{
    if (!host)
        return;
    QList<QLabel *> shown;
    for (QLabel *toast : host->findChildren<QLabel *>(QStringLiteral("toast"), Qt::FindDirectChildrenOnly))
        if (toast->isVisible())
            shown << toast;
    std::stable_sort(shown.begin(), shown.end(), [](const QLabel *a, const QLabel *b) {
        return a->property(kShownAt).toULongLong() > b->property(kShownAt).toULongLong();
    });
    int bottom = host->height() - kBottom;
    for (QLabel *toast : std::as_const(shown)) {
        toast->move((host->width() - toast->width()) / 2, bottom - toast->height());
        bottom = toast->y() - DesktopLayoutTokens::Space::sm;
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
    label->show();
    label->raise();
    stackToasts(host);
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
    static quint64 shownCount = 0;
    label->setProperty(kShownAt, ++shownCount);
    placeToast(label, toastHost(window));
    QPointer<QLabel> guard(label);
    QTimer::singleShot(kShowMs, label, [guard] {
        if (!guard)
            return;
        guard->hide();
        stackToasts(guard->parentWidget());
        guard->deleteLater();
    });
}

} // namespace tavrio
