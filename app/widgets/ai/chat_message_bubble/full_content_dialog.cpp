#include "app/widgets/ai/chat_message_bubble/full_content_dialog.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/chat_message_bubble/bubble_styles.h"
#include "app/widgets/ai/chat_message_bubble/bubble_text_rules.h"
#include "app/widgets/ai/function_result_renderers/clipboard_copy.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/markdown/markdown_content_viewer_view.h"
#include "app/widgets/ai/markdown/markdown_viewer_controller.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/nav/chrome_icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace {

constexpr QRgb kIconColour = 0xFF0F6D61;
constexpr int kMaxWidth = 760;

QLabel *tinted(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

FullContentDialogView::FullContentDialogView(std::shared_ptr<MarkdownViewerController> controller, QWidget *parent)
    : QWidget(parent), _controller(std::move(controller)), _viewer(new MarkdownContentViewerView(_controller, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->addWidget(_viewer);
    column->addStretch(1);
}

FullContentDialog::FullContentDialog(const ChatMessage &message, const QColor &textColor, QSize window, QWidget *parent)
    : QWidget(parent), _text(BubbleTextRules::fullText(message))
{
    const auto &tokens = DesktopLayoutTokens::current();
    const auto &scheme = AppTheme::current().scheme;
    const bool user = message.role == ChatMessageRole::user;
    const QString title = user ? kMine : kReply;
    setAccessibleName(title);
    _controller = std::make_shared<MarkdownViewerController>(_text, textColor, tokens.fontPx(14), message.isStreaming);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(10);
    auto *icon = new QLabel(materialGlyph(user ? QStringLiteral("person") : QStringLiteral("smart_toy")), header);
    icon->setFont(materialIconFont(20));
    row->addWidget(tinted(icon, QColor::fromRgba(kIconColour)));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *titleLabel = new QLabel(title, header);
    titleLabel->setObjectName(QStringLiteral("fullContentTitle"));
    titleLabel->setFont(tokens.font(15, QFont::Bold));
    titles->addWidget(tinted(titleLabel, toQColor(scheme.onSurface)));
    QColor faint = toQColor(scheme.onSurface);
    faint.setAlphaF(0.6f);
    auto *time = new QLabel(BubbleStyles::formatTime(message.createdAt), header);
    time->setObjectName(QStringLiteral("fullContentTime"));
    time->setFont(tokens.font(12));
    titles->addWidget(tinted(time, faint));
    row->addLayout(titles, 1);
    auto *copy = new ChromeIconButton(materialGlyph(QStringLiteral("content_copy_outlined")), 18,
                                      tokens.iconButtonStyle(), header);
    copy->setObjectName(QStringLiteral("fullContentCopy"));
    copy->setToolTip(kCopy);
    copy->setAccessibleLabel(kCopy);
    connect(copy, &QAbstractButton::clicked, this, [this] { copyWithToast(this, _text, kCopied); });
    row->addWidget(copy);
    auto *close = new ChromeIconButton(QStringLiteral("close"), 18, tokens.iconButtonStyle(), header);
    close->setObjectName(QStringLiteral("fullContentClose"));
    close->setToolTip(kClose);
    close->setAccessibleLabel(kClose);
    connect(close, &QAbstractButton::clicked, this, &FullContentDialog::closeRequested);
    row->addWidget(close);
    column->addWidget(header);
    auto *divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, tokens.line());
    divider->setPalette(dividerPalette);
    column->addWidget(divider);

    _body = new FullContentDialogView(_controller);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(_body);
    scroll->viewport()->setAutoFillBackground(false);
    _body->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    const int width = std::min(int(window.width() * 0.85), kMaxWidth);
    const int height = int(window.height() * 0.85);
    setFixedSize(width, height);
    // The body grows with the measured document up to the dialog's height; a
    // text shown in parts is longer than any dialog and takes all of it at once.
    connect(_controller.get(), &MarkdownViewerController::viewUpdated, this, [this, header, height] {
        const int body = _controller->showsInParts() ? height : _body->sizeHint().height();
        setFixedHeight(std::min(height, header->sizeHint().height() + 1 + body + 8));
    });
}

void FullContentDialog::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillPath(path, tokens.neutralBackgroundColor());
    p.setPen(QPen(tokens.neutralLineColor(0.12), 1));
    p.drawPath(path);
}

DesktopDialogHost *FullContentDialog::open(QWidget *context, const ChatMessage &message, const QColor &textColor)
{
    QWidget *window = context ? context->window() : nullptr;
    const QSize size = window ? window->size() : QSize(1200, 800);
    auto *dialog = new FullContentDialog(message, textColor, size);
    auto *host = new DesktopDialogHost(context, dialog);
    connect(dialog, &FullContentDialog::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

QCoro::Task<void> FullContentDialog::showFullContentDialog(QWidget *context, ChatMessage message, QColor textColor)
{
    QPointer<DesktopDialogHost> host = open(context, message, textColor);
    co_await showDesktopDialog(host);
}

} // namespace tavrio
