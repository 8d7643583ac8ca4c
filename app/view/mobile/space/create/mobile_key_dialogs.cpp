/*
 * Assembles the two dialogs from small self-painting widgets and wraps each in a
 * DesktopDialogHost. The create functions fill a Panel, hand it to a host and connect the buttons
 * to the host's dismiss; the show functions create a dialog and await it. Both tasks are void, so
 * a caller learns that the dialog is finished but gets no choice or scanned value back. The
 * window's size is read while a dialog is being created and is not followed afterwards.
 */
#include "app/view/mobile/space/create/mobile_key_dialogs.h"

#include "app/view/mobile/space/create/mobile_wizard_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio::MobileKeyDialogs {

namespace {

const QColor kOrange(0xFFFF9800);

// The dialogs' rounded surface, at most 400 wide and 64 narrower than the window.
class Panel final : public QWidget
{
public:
    Panel(QWidget *context, const QString &title)
    {
        setAccessibleName(title);
        // A window 360 wide gives a panel of 296, and one of 500 gives the full 400. With no
        // context the assumed 400 leads to 336.
        const int windowWidth = context && context->window() ? context->window()->width() : 400;
        setFixedWidth(qMin(400, windowWidth - 64));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // The half pixel inset leaves room for the 1 wide border, which is centred on the path.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
        const MobileKitStyle k = MobileKitStyle::current();
        p.fillPath(box, k.dark ? k.surfaceContainerHighest : k.surface);
        p.setPen(QPen(k.outlineVariant, 1));
        p.drawPath(box);
    }
};

class Icon final : public QWidget
{
public:
    Icon(QString icon, QColor colour, int size) : _icon(std::move(icon)), _colour(colour), _size(size)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        MobileKitStyle::drawIcon(p, QRectF(rect()), _icon, _size, _colour);
    }

private:
    QString _icon;
    QColor _colour;
    int _size;
};

// The dark square standing in for a camera view.
class ScanPanel final : public QWidget
{
public:
    ScanPanel()
    {
        setFixedSize(250, 250);
        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(16, 16, 16, 16);
        v->setSpacing(10);
        // Equal stretches above and below keep the icon and the two lines vertically centred in
        // the square.
        v->addStretch(1);
        v->addWidget(new Icon(QStringLiteral("qr_code_scanner"), QColor(255, 255, 255, 150), 80), 0, Qt::AlignHCenter);
        // Each text comes with its opacity, turned into an alpha of 0 to 255: 1.0 gives 255 and
        // 0.7 gives 178, so the second line looks dimmer.
        for (const auto &[text, alpha] : {std::pair{kScanPending, 1.0}, std::pair{kScanManual, 0.7}}) {
            auto *line = new MobileText(text, MobileKitStyle::font(14),
                                        MobileRole(QColor(255, 255, 255, int(255 * alpha))), 0);
            line->setAlignment(Qt::AlignHCenter);
            v->addWidget(line);
        }
        v->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // The border is 2 wide here, so the inset is 1 on each side to keep it whole.
        box.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
        p.fillPath(box, QColor(0xFF1E1E1E));
        p.setPen(QPen(MobileKitStyle::current().primary, 2));
        p.drawPath(box);
    }
};

// The warning's orange box, painted under its row.
class WarningBox final : public QWidget
{
public:
    // Adding the child to the layout also makes it a child of this box, which then owns it. The
    // margins are zero because the child brings its own padding. Qt paints a parent before its
    // children, so the tint ends up behind the text.
    explicit WarningBox(QWidget *child)
    {
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(child);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.fillPath(box, MobileKitStyle::withOpacity(kOrange, 0.12));
        p.setPen(QPen(MobileKitStyle::withOpacity(kOrange, 0.5), 1));
        p.drawPath(box);
    }
};

MobileText *paragraph(const QString &text, const QFont &font, MobileRole colour)
{
    return new MobileText(text, font, colour, 0);
}

} // namespace

DesktopDialogHost *createScan(QWidget *context)
{
    auto *panel = new Panel(context, kScanTitle);
    panel->setObjectName(QStringLiteral("mobileKeyScanDialog"));
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(20, 16, 20, 20);
    v->setSpacing(16);
    auto *title = new QHBoxLayout;
    // The member pointer names a theme colour rather than a value read now, unlike the fixed
    // colours used for the warning.
    title->addWidget(paragraph(kScanTitle, MobileKitStyle::font(18, QFont::Bold), &MobileKitStyle::onSurface), 1);
    auto *close = new MobileIconButton(QStringLiteral("close"), kClose);
    close->setObjectName(QStringLiteral("scanCloseIcon"));
    title->addWidget(close);
    v->addLayout(title);
    v->addWidget(new ScanPanel, 0, Qt::AlignHCenter);
    auto *ok = new MobileWizardButton(QString(), kClose, MobileWizardButton::Kind::filled);
    ok->setObjectName(QStringLiteral("scanCloseButton"));
    // Expanding lets the button span the panel's width, while its height stays at the size hint.
    ok->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    v->addWidget(ok);
    // The host is created last because it takes the finished panel, and the connections need it as
    // their receiver.
    auto *host = new DesktopDialogHost(context, panel, true);
    // The corner icon and the wide button end the dialog through the same slot, so neither carries
    // a different meaning.
    QObject::connect(close, &QAbstractButton::clicked, host, &DesktopDialogHost::dismiss);
    QObject::connect(ok, &QAbstractButton::clicked, host, &DesktopDialogHost::dismiss);
    return host;
}

DesktopDialogHost *createHelp(QWidget *context)
{
    auto *panel = new Panel(context, kHelpTitle);
    panel->setObjectName(QStringLiteral("mobileKeyHelpDialog"));
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(20, 18, 20, 18);
    v->setSpacing(14);
    auto *title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(new Icon(QStringLiteral("help_outline"), MobileKitStyle::current().primary, 24));
    // The stretch gives the title the rest of the row and keeps the icon at the left.
    title->addWidget(paragraph(kHelpTitle, MobileKitStyle::font(18, QFont::Bold), &MobileKitStyle::onSurface), 1);
    v->addLayout(title);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QFont bold = MobileKitStyle::font(15, QFont::Bold);
    const QFont text = MobileKitStyle::font(14);
    column->addWidget(paragraph(kHelpKeyTitle, bold, &MobileKitStyle::onSurface));
    column->addWidget(paragraph(kHelpKeyText, text, &MobileKitStyle::onSurfaceVariant));
    column->addSpacing(6);
    column->addWidget(paragraph(kHelpSecretTitle, bold, &MobileKitStyle::onSurface));
    column->addWidget(paragraph(kHelpSecretText, text, &MobileKitStyle::onSurfaceVariant));
    column->addSpacing(6);
    // This inner widget holds the row and its 12 padding; the orange background comes from the
    // WarningBox that wraps it below.
    auto *warning = new QWidget;
    warning->setObjectName(QStringLiteral("keyHelpWarning"));
    auto *row = new QHBoxLayout(warning);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    // Aligned to the top, the icon stays beside the first line when the warning wraps.
    row->addWidget(new Icon(QStringLiteral("warning"), kOrange, 22), 0, Qt::AlignTop);
    // On a light theme darker(140) takes orange's value from 255 to about 182, for contrast with
    // the pale tint. On a dark theme the value is already at its maximum, so lighter(120) lowers
    // the saturation and gives a paler orange.
    row->addWidget(paragraph(kHelpWarning, text,
                             MobileRole(MobileKitStyle::current().dark ? kOrange.lighter(120) : kOrange.darker(140))),
                   1);
    column->addWidget(new WarningBox(warning));
    auto *scroll = new QScrollArea;
    // The keyboard scrolls the text from here, a Tab stop read as the help it holds.
    scroll->setAccessibleName(kHelpTitle);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width, so long texts wrap. With the horizontal bar switched
    // off, a wider body would be cut with no visible way to reach the rest.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both the viewport and the body have to stop filling their background, or the panel's colour
    // would be covered.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(body);
    // setWidget fills the body; the panel shows through instead.
    body->setAutoFillBackground(false);
    // With no window to measure, a height of 800 is assumed, which limits the scroll area to 800 -
    // 48 - 160 = 592.
    const int windowHeight = context && context->window() ? context->window()->height() : 800;
    scroll->setMaximumHeight(windowHeight - 48 - 160);
    // The texts wrap to the panel's width; the box scrolls only when they do not fit.
    const int textHeight = body->layout()->heightForWidth(panel->width() - 40);
    // Takes the larger of the wrapped height and the size hint, which also covers a layout that
    // reports -1 for no height-for-width. In an 800 high window, texts needing 300 get 300 and do
    // not scroll, while texts needing 700 get 592 and do. The cap repeats the maximum set above,
    // so the minimum cannot exceed it.
    scroll->setMinimumHeight(qMin(qMax(textHeight, body->sizeHint().height()), windowHeight - 48 - 160));
    // The scroll area is the one item with stretch, so spare height goes to it and not to the
    // title or button.
    v->addWidget(scroll, 1);

    auto *ok = new MobileWizardButton(QString(), kHelpOk, MobileWizardButton::Kind::filled);
    ok->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    v->addWidget(ok);
    auto *host = new DesktopDialogHost(context, panel, true);
    QObject::connect(ok, &QAbstractButton::clicked, host, &DesktopDialogHost::dismiss);
    return host;
}

// A QCoro task starts running at once, so the dialog is created during the call itself. This
// coroutine uses context only before it first suspends.
QCoro::Task<void> showScan(QWidget *context)
{
    co_await showDesktopDialog(createScan(context));
}

// Follows the same path as showScan; the caller awaits the task if later steps must wait for the
// help to be finished.
QCoro::Task<void> showHelp(QWidget *context)
{
    co_await showDesktopDialog(createHelp(context));
}

} // namespace tavrio::MobileKeyDialogs
