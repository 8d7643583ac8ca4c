/*
 * Builds the two confirmation dialogs and turns their outcome into a bool. Each create function
 * fills a content column and passes it to alertHost(), which adds the buttons, the frame and the
 * host. The confirm functions give that host to ask(), which shows it and waits for it to close.
 * The answer is yes only when the host was closed with true.
 */
#include "app/view/desktop/settings/space/pane/space_alerts.h"

#include "app/view/desktop/settings/space/pane/space_card.h"
#include "app/view/desktop/settings/space/pane/space_settings_texts.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrio {

namespace paneTexts = space_settings_texts;

namespace {

// Wraps and allows mouse selection, so a long storage path stays readable and can be copied. The
// colour goes into the label's own palette, leaving other widgets alone.
QLabel *label(const QString &text, int px, const QColor &colour, QFont::Weight weight = QFont::Normal)
{
    auto *l = new QLabel(text);
    l->setWordWrap(true);
    l->setFont(DesktopLayoutTokens::current().font(px, weight));
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QPushButton *button(const QString &text, const char *variant)
{
    auto *b = new QPushButton(text);
    b->setProperty("tavrioVariant", QString::fromLatin1(variant));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(DesktopLayoutTokens::Control::button);
    // Qt makes buttons inside a dialog auto-default unless told otherwise; with this off, Enter
    // does not fall to a button just because it sits in one.
    b->setAutoDefault(false);
    return b;
}

// The red box of the delete question.
class WarningBox final : public QWidget
{
public:
    explicit WarningBox(const QString &text)
    {
        const auto &t = DesktopLayoutTokens::current();
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(8);
        auto *icon = new QLabel(QStringLiteral("warning"));
        QFont glyph(desktop_kit::kIconFamily);
        glyph.setPixelSize(18);
        icon->setFont(glyph);
        QPalette palette = icon->palette();
        palette.setColor(QPalette::WindowText, t.errorColor());
        icon->setPalette(palette);
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addWidget(label(text, 13, t.errorColor(), QFont::DemiBold), 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &t = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Half a pixel in on every side, so the one-pixel outline, centred on the path, lies
        // inside the widget instead of being cut at its edge.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.fillPath(shape, desktop_kit::withAlpha(t.errorColor(), 0.08));
        p.strokePath(shape, QPen(desktop_kit::withAlpha(t.errorColor(), 0.5), 1));
    }
};

DesktopDialogHost *alertHost(QWidget *context, const QString &title, QWidget *content, const QString &confirmText,
                             const char *confirmVariant)
{
    QPushButton *cancel = button(paneTexts::kCancel, "text");
    QPushButton *confirm = button(confirmText, confirmVariant);
    DesktopDialogFrameOptions options;
    options.title = title;
    options.width = 420;
    options.actions = {cancel, confirm};
    auto *frame = new DesktopDialogFrame(content, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    QObject::connect(cancel, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    QObject::connect(confirm, &QPushButton::clicked, host, [host] { host->closeWith(true); });
    return host;
}

// A missing result and a false one both mean no, so a dialog closed without a choice cannot pass
// as consent.
QCoro::Task<bool> ask(DesktopDialogHost *created)
{
    QPointer<DesktopDialogHost> host(created);
    const auto result = co_await showDesktopDialog(host);
    co_return result && result->toBool();
}

} // namespace

DesktopDialogHost *SpaceAlerts::createSwitchHost(QWidget *context, const SpaceConfig &space)
{
    const auto &t = DesktopLayoutTokens::current();
    // A space without a path and one with an empty path are treated alike: both show the not-set
    // text.
    const QString path = space.storagePath.value_or(QString());
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(label(paneTexts::kNameLabel + spaceDisplayName(space), 14, t.textColor()));
    column->addWidget(label(paneTexts::kPathLabel + (path.isEmpty() ? paneTexts::kNotSet : path), 12, t.mutedColor()));
    return alertHost(context, paneTexts::kSwitchTitle, content, paneTexts::kSwitch, "filled");
}

DesktopDialogHost *SpaceAlerts::createDeleteHost(QWidget *context, const SpaceConfig &space)
{
    const auto &t = DesktopLayoutTokens::current();
    const QString path = space.storagePath.value_or(QString());
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // For a space named Work the name appears as "Work", quotes included, between the two texts;
    // an unnamed space gets the fallback from spaceDisplayName().
    column->addWidget(
        label(paneTexts::kDeleteQuestionStart + u'"' + spaceDisplayName(space) + u'"' + paneTexts::kDeleteQuestionEnd,
              14, t.textColor()));
    column->addWidget(new WarningBox(paneTexts::kDeleteWarning));
    // Unlike the switch dialog, this one drops the path line when there is no path, as there is
    // then no folder to speak of.
    if (!path.isEmpty())
        column->addWidget(label(paneTexts::kFolderLabel + path, 12, t.mutedColor()));
    return alertHost(context, paneTexts::kDeleteTitle, content, paneTexts::kConfirmDelete, "danger");
}

// Takes the space by value, so the coroutine keeps its own copy however long the dialog stays
// open; a reference could dangle once the caller moves on.
QCoro::Task<bool> SpaceAlerts::confirmSwitch(QWidget *context, SpaceConfig space)
{
    co_return co_await ask(createSwitchHost(context, space));
}

// Asks the question and nothing more: removing the space is left to the caller once this yields
// true.
QCoro::Task<bool> SpaceAlerts::confirmDelete(QWidget *context, SpaceConfig space)
{
    co_return co_await ask(createDeleteHost(context, space));
}

} // namespace tavrio
