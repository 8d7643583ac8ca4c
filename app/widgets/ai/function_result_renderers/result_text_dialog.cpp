/*
 * Builds a fixed-size text panel and shows it in a dialog host. The static open() measures the
 * context's window, creates the panel, ties its close signal to the host's dismissal and shows the
 * host. The constructor lays out header, divider and scrolling body, then settles the size once
 * from the window size and the wrapped text. The panel's rounded background is painted by hand, so
 * the scroll area above it has to stay transparent.
 */
#include "app/widgets/ai/function_result_renderers/result_text_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/clipboard_copy.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/nav/chrome_icon_button.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

ResultTextDialog::ResultTextDialog(Options options, QSize window, QWidget *parent)
    : QWidget(parent), _options(std::move(options))
{
    const auto &tokens = DesktopLayoutTokens::current();
    setAccessibleName(_options.title);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(8);
    auto *icon = new QLabel(materialGlyph(_options.icon), header);
    icon->setFont(materialIconFont(18));
    QPalette iconPalette = icon->palette();
    // A colour left unset in the options is an invalid QColor, and the theme's colour then takes
    // its place; title and body follow the same rule.
    iconPalette.setColor(QPalette::WindowText, _options.iconColor.isValid() ? _options.iconColor : tokens.mutedColor());
    iconPalette.setColor(QPalette::ButtonText, _options.iconColor.isValid() ? _options.iconColor : tokens.mutedColor());
    icon->setPalette(iconPalette);
    row->addWidget(icon);
    auto *title = new QLabel(_options.title, header);
    title->setObjectName(QStringLiteral("resultTextDialogTitle"));
    title->setFont(tokens.font(15, QFont::Bold));
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText,
                          _options.titleColor.isValid() ? _options.titleColor : tokens.neutralTextColor());
    title->setPalette(titlePalette);
    row->addWidget(title, 1);
    auto *copy = new ChromeIconButton(materialGlyph(QStringLiteral("content_copy_outlined")), 18,
                                      tokens.iconButtonStyle(), header);
    copy->setObjectName(QStringLiteral("resultTextDialogCopy"));
    copy->setToolTip(QStringLiteral("复制"));
    copy->setAccessibleLabel(QStringLiteral("复制"));
    // Copies the whole text, whatever part of the body is selected.
    connect(copy, &QAbstractButton::clicked, this,
            [this] { copyWithToast(this, _options.text, _options.copiedToast); });
    row->addWidget(copy);
    auto *close = new ChromeIconButton(QStringLiteral("close"), 18, tokens.iconButtonStyle(), header);
    close->setObjectName(QStringLiteral("resultTextDialogClose"));
    close->setToolTip(QStringLiteral("关闭"));
    close->setAccessibleLabel(QStringLiteral("关闭"));
    // The button only emits the signal; a caller that builds the dialog without open() must
    // connect it to something that closes it.
    connect(close, &QAbstractButton::clicked, this, &ResultTextDialog::closeRequested);
    row->addWidget(close);
    column->addWidget(header);

    auto *divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, tokens.line());
    divider->setPalette(dividerPalette);
    column->addWidget(divider);

    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it.
    auto *body = new QLabel(_options.text);
    body->setObjectName(QStringLiteral("resultTextDialogBody"));
    body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    body->setContentsMargins(16, 16, 16, 16);
    QFont bodyFont = _options.monospace ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : tokens.font(14);
    bodyFont.setPixelSize(_options.fontPx);
    body->setFont(bodyFont);
    QPalette bodyPalette = body->palette();
    bodyPalette.setColor(QPalette::WindowText,
                         _options.textColor.isValid() ? _options.textColor : tokens.neutralTextColor());
    body->setPalette(bodyPalette);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which turns the label's background filling on; left on, it
    // would cover the painted panel.
    body->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    const int maxWidth = int(window.width() * _options.maxWidthShare);
    const int maxHeight = int(window.height() * _options.maxHeightShare);
    // The share of the window counts only below 640: at 0.7, a 1200 wide window gives 840, so 640
    // is used, while an 800 wide one gives 560.
    const int width = std::min(maxWidth, 640);
    // Pins the label to the dialog's width while the wrapped height is measured.
    body->setFixedWidth(width);
    const int bodyHeight = body->heightForWidth(width);
    // The 1 is the divider. With a header of 50, a body of 300 and a limit of 560 the height is
    // 353; a body of 900 would need 953, so the dialog stops at 560 and the body scrolls.
    setFixedSize(width, std::min(maxHeight, header->sizeHint().height() + 1 + bodyHeight + 2));
    // Lifts the pinned width so that the resizable scroll area can narrow the label, and wrap it
    // again, when a vertical scroll bar takes room.
    body->setMinimumWidth(0);
    body->setMaximumWidth(QWIDGETSIZE_MAX);
}

void ResultTextDialog::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside the
    // widget, where it would otherwise be cut in half.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillPath(path, tokens.neutralSurfaceRaisedColor());
    p.setPen(QPen(tokens.neutralLineColor(0.12), 1));
    p.drawPath(path);
}

DesktopDialogHost *ResultTextDialog::open(QWidget *context, Options options)
{
    QWidget *window = context ? context->window() : nullptr;
    // Without a context there is no window to measure, so this size stands in and gives a dialog
    // 640 wide and at most 560 high.
    const QSize size = window ? window->size() : QSize(1200, 800);
    auto *dialog = new ResultTextDialog(std::move(options), size);
    auto *host = new DesktopDialogHost(context, dialog);
    connect(dialog, &ResultTextDialog::closeRequested, host, &DesktopDialogHost::dismiss);
    showDesktopDialog(host);
    return host;
}

} // namespace tavrio
