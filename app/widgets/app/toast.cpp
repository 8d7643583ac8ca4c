#include "app/widgets/app/toast.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QDialog>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPointer>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>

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

// Sizes the toast for its text in the font it paints with now; stackToasts places it.
void fitToast(QLabel *label)
{
    QWidget *host = label->parentWidget();
    if (!host)
        return;
    using Space = DesktopLayoutTokens::Space;
    // A long message (a port already taken, with the system's reason) wraps
    // inside a phone-wide window instead of running past both of its edges.
    const QMargins margins = label->contentsMargins();
    const QFontMetricsF metrics(label->font(), label);
    // Measured as the label lays the text out to paint it too: a width the
    // metrics' own rounding finds just enough could still wrap the last
    // character onto a line the toast has no room for.
    QTextLayout layout(label->text(), label->font(), label);
    layout.beginLayout();
    double laidOut = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(1e6);
        laidOut = std::max(laidOut, line.naturalTextWidth());
    }
    layout.endLayout();
    const double text = std::max(laidOut, metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), 0, label->text()).width());
    const int natural = int(std::ceil(text)) + margins.left() + margins.right() + 2;
    const int room = std::max(1, host->width() - 2 * Space::lg);
    const int width = std::min(natural, room);
    label->resize(width, label->heightForWidth(width));
}

// The toast's label: a font that changes while it shows (the theme's, or the screen's
// resolution when the window moves) sizes it again, so the message never runs past it.
class ToastLabel final : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange) {
            fitToast(this);
            stackToasts(parentWidget());
        }
    }
};

// Over the bottom of `host`; a dialog that closes while the toast shows hands
// it to what it covered, or the toast would go with the dialog.
void placeToast(QLabel *label, QWidget *host)
{
    label->setParent(host);
    // Measured in the font it paints with: the style's polish may change it.
    label->ensurePolished();
    fitToast(label);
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

ToastEvents &ToastEvents::instance()
{
    static ToastEvents events;
    return events;
}

void Toast::show(QWidget *context, const QString &message)
{
    last() = message;
    qInfo().noquote() << "[Toast] shown," << message.size() << "characters";
    Q_EMIT ToastEvents::instance().shown(message);
    QWidget *window = context ? context->window() : nullptr;
    if (!window)
        return;
    const auto &tokens = DesktopLayoutTokens::current();
    auto *label = new ToastLabel(message);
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
