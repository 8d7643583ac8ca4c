/*
 * Shows a sheet for entering a key and turns what the user does there into one awaited Outcome.
 * The sheet's buttons only emit signals and close nothing themselves. createHost connects those
 * signals to the host, which closes with a small map holding either "key" or "next", and show
 * awaits the host and reads the map back. The two map keys are therefore a contract between
 * createHost and show and have to change together.
 */
#include "app/view/mobile/space/create/mobile_key_import_sheet.h"

#include "app/view/mobile/space/create/mobile_wizard_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/bottom_sheet_host.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

constexpr double kMaxShare = 0.8;

class PasteIcon final : public QWidget
{
public:
    PasteIcon() { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        MobileKitStyle::drawIcon(p, QRectF(rect()), QStringLiteral("content_paste"), 20,
                                 MobileKitStyle::current().onSurfaceVariant);
    }
};

// The input's outline around the paste icon, the text and the scan button.
class InputFrame final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        // The scan button sits inside the frame too, so the outline is highlighted when either it
        // or the text input has the focus. Without a focused widget the test is false.
        const bool focused = isAncestorOf(QApplication::focusWidget());
        p.setPen(QPen(focused ? k.primary : k.outlineVariant, focused ? 2 : 1));
        p.drawPath(box);
    }
};

} // namespace

MobileKeyImportSheet::MobileKeyImportSheet(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mobileKeyImportSheet"));
    setAccessibleName(kTitle);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(20, 16, 20, 20);
    v->setSpacing(12);
    // The row collects its widgets before it belongs to any widget; addLayout below is what makes
    // the sheet their parent and so their owner.
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(new MobileText(kTitle, MobileKitStyle::font(18, QFont::Bold), &MobileKitStyle::onSurface), 1);
    _close = new MobileIconButton(QStringLiteral("close"), kClose);
    titleRow->addWidget(_close);
    v->addLayout(titleRow);

    v->addWidget(new MobileText(kLabel, MobileKitStyle::font(14, QFont::DemiBold), &MobileKitStyle::onSurface));
    auto *frame = new InputFrame;
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(10, 8, 6, 8);
    row->setSpacing(8);
    row->addWidget(new PasteIcon, 0, Qt::AlignTop);
    _input = new QPlainTextEdit;
    _input->setObjectName(QStringLiteral("importKeyInput"));
    _input->setPlaceholderText(kHint);
    _input->setAccessibleName(kLabel);
    // Tab moves on to the next control instead of putting a tab character into the key.
    _input->setTabChangesFocus(true);
    _input->setFrameShape(QFrame::NoFrame);
    _input->setInputMethodHints(Qt::ImhMultiLine | Qt::ImhNoPredictiveText);
    _input->setFont(MobileKitStyle::font(14));
    // Room for three lines in the font set just above, so the font has to come first: a line
    // spacing of 20 gives 20 * 3 + 12 = 72 pixels. A longer key scrolls.
    _input->setFixedHeight(QFontMetrics(_input->font()).lineSpacing() * 3 + 12);
    _input->viewport()->setAutoFillBackground(false);
    row->addWidget(_input, 1);
    _scan = new MobileIconButton(QStringLiteral("qr_code_scanner"), kScan);
    _scan->setToolTip(kScan);
    row->addWidget(_scan, 0, Qt::AlignTop);
    connect(_input, &QPlainTextEdit::textChanged, frame, qOverload<>(&QWidget::update));
    v->addWidget(frame);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    _cancel = new MobileWizardButton(QString(), kCancel, MobileWizardButton::Kind::outlined);
    _ok = new MobileWizardButton(QString(), kOk, MobileWizardButton::Kind::filled);
    buttons->addWidget(_cancel, 1);
    buttons->addWidget(_ok, 1);
    v->addLayout(buttons);
    _help = new MobileWizardButton(QStringLiteral("help_outline"), kHelp, MobileWizardButton::Kind::text);
    v->addWidget(_help, 0, Qt::AlignHCenter);

    connect(_close, &QAbstractButton::clicked, this, &MobileKeyImportSheet::closeRequested);
    connect(_cancel, &QAbstractButton::clicked, this, &MobileKeyImportSheet::closeRequested);
    connect(_ok, &QAbstractButton::clicked, this, [this] {
        // Pasted text often carries a line break: "abc\n" is handed over as "abc". Blanks alone
        // emit nothing, so the sheet stays open.
        const QString key = _input->toPlainText().trimmed();
        if (!key.isEmpty())
            Q_EMIT keyEntered(key);
    });
    connect(_scan, &QAbstractButton::clicked, this, [this] { Q_EMIT nextRequested(Next::scan); });
    connect(_help, &QAbstractButton::clicked, this, [this] { Q_EMIT nextRequested(Next::help); });
}

void MobileKeyImportSheet::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath sheet;
    const QRectF r(rect());
    // The path runs 20 pixels past the lower edge, as far as its corner radius. In a sheet 400
    // high it ends at 420 and its lower corners only start to curve at 400, so the visible bottom
    // is square.
    sheet.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, 20), 20, 20);
    // Lifted off a page of the same colour by its tone and an outline.
    p.fillPath(sheet, k.dark ? k.surfaceContainerHighest : k.surface);
    p.setPen(QPen(k.outlineVariant, 1));
    p.drawPath(sheet);
}

BottomSheetHost *MobileKeyImportSheet::createHost(QWidget *context, MobileKeyImportSheet *sheet)
{
    auto *host = BottomSheetHost::fitting(context, sheet, kMaxShare);
    connect(sheet, &MobileKeyImportSheet::closeRequested, host, &DesktopDialogHost::dismiss);
    connect(sheet, &MobileKeyImportSheet::keyEntered, host, [host](const QString &key) {
        host->closeWith(QVariantMap{{QStringLiteral("key"), key}});
    });
    connect(sheet, &MobileKeyImportSheet::nextRequested, host, [host](Next next) {
        host->closeWith(QVariantMap{{QStringLiteral("next"), int(next)}});
    });
    QPointer<QPlainTextEdit> input(sheet->input());
    // Focus is asked for on the next turn of the event loop, which lets the caller show the host
    // first. The timer is dropped if the sheet is destroyed before that.
    QTimer::singleShot(0, sheet, [input] {
        if (input)
            input->setFocus();
    });
    return host;
}

QCoro::Task<MobileKeyImportSheet::Outcome> MobileKeyImportSheet::show(QWidget *context)
{
    const auto result = co_await showDesktopDialog(createHost(context, new MobileKeyImportSheet));
    Outcome outcome;
    if (!result)
        co_return outcome;
    const QVariantMap map = result->toMap();
    // No result at all has already returned an empty Outcome. The number is an enum value cast
    // back: 1 is scan, 2 is help, and a missing entry reads as 0, which is none.
    if (map.contains(QStringLiteral("key")))
        outcome.key = map.value(QStringLiteral("key")).toString();
    else
        outcome.next = Next(map.value(QStringLiteral("next")).toInt());
    co_return outcome;
}

} // namespace tavrio
