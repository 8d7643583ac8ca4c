#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_full_content_dialog.h"

#include "app/theme/app_theme.h"
#include "app/widgets/ai/chat_cards/chat_card_palette.h"
#include "app/widgets/ai/markdown/card_markdown_style.h"
#include "app/widgets/ai/markdown/card_markdown_view.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>

namespace tavrio::spec_full_content {

QSize sizeFor(QSize window)
{
    return {window.width() * 92 / 100, window.height() * 92 / 100};
}

DesktopDialogHost *createHost(QWidget *context, const SpecItemData &spec)
{
    QWidget *window = context ? context->window() : nullptr;
    QSize area = window ? window->size() : QSize();
    if (area.isEmpty() && QGuiApplication::primaryScreen())
        area = QGuiApplication::primaryScreen()->availableSize();
    const QSize size = sizeFor(area);

    CardMarkdownStyle style = CardMarkdownStyle::forBubble(AppTheme::current(), false,
                                                           ChatCardPalette::current().onSurface);
    style.bodyFont.setPixelSize(14);
    auto *markdown = new CardMarkdownView;
    markdown->setAccessibleName(QStringLiteral("规格全文"));
    markdown->setMarkdown(spec.content, style);
    // The Markdown view's own scrolling; the frame adds none.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("specFullContent"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // On the frame's own background.
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent}"));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(markdown);
    // setWidget turned the fill on.
    markdown->setAutoFillBackground(false);
    scroll->setAccessibleName(kName);

    DesktopDialogFrameOptions options;
    options.title = spec.title;
    options.icon = QStringLiteral("article");
    options.width = size.width();
    options.height = size.height();
    auto *frame = new DesktopDialogFrame(scroll, options);
    frame->setAccessibleName(spec.title);
    auto *host = new DesktopDialogHost(context, frame, true);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

QCoro::Task<void> show(QWidget *context, SpecItemData spec)
{
    co_await showDesktopDialog(createHost(context, spec));
}

} // namespace tavrio::spec_full_content
