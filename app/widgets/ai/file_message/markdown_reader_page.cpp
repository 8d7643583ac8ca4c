/*
 * Builds a rounded panel with a header above a MarkdownContentLoader, and can show it in a dialog
 * host. The loader reads the file for display, while copySource reads it again, so the clipboard
 * gets the file as it is at that moment, even if the display is still loading or has failed. The
 * close button just emits closeRequested; showAsDialog connects that to the host's dismiss, and a
 * page used in another way needs its own handler.
 */
#include "app/widgets/ai/file_message/markdown_reader_page.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/file_message/file_card_parts.h"
#include "app/widgets/ai/file_message/markdown_content_loader.h"
#include "app/widgets/ai/file_message/utf8_text_file.h"
#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/function_result_renderers/tool_call_colors.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/error.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

namespace parts = file_card_parts;

namespace {

// A rule one pixel high between header and text. It asks for the colour at each paint, so a
// repaint after a theme change picks up the new one.
class HeaderLine final : public QWidget
{
public:
    explicit HeaderLine(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().line()); }
};

} // namespace

MarkdownReaderPage::MarkdownReaderPage(QString title, QString filePath, QWidget *parent)
    : QWidget(parent), _filePath(std::move(filePath))
{
    const ToolCallColors c = ToolCallColors::current();
    setAccessibleName(title);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(18, 12, 10, 12);
    row->setSpacing(10);
    row->addWidget(new GlyphView(QStringLiteral("article"), 20, c.primary, header), 0, Qt::AlignVCenter);
    auto *name = new ElidedTextLabel(title, header);
    name->setMaxLines(1);
    name->setColor(c.onSurface);
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(QFont::Bold);
    name->setTextFont(f);
    // The stretch of 1 gives the title all the spare width, which keeps the buttons at the right
    // edge; a long title is cut to one line instead of pushing them out.
    row->addWidget(name, 1, Qt::AlignVCenter);
    _copy = parts::iconButton(QStringLiteral("content_copy"), QStringLiteral("复制原文"), c.onSurfaceVariant, header);
    _close = parts::iconButton(QStringLiteral("close"), QStringLiteral("关闭"), c.onSurfaceVariant, header);
    connect(_copy, &QAbstractButton::clicked, this, [this] { copySource(); });
    connect(_close, &QAbstractButton::clicked, this, &MarkdownReaderPage::closeRequested);
    row->addWidget(_copy);
    row->addWidget(_close);
    column->addWidget(header);
    column->addWidget(new HeaderLine(this));
    // Creating the loader already starts the read, so no further call is needed.
    _loader = new MarkdownContentLoader(_filePath, this);
    column->addWidget(_loader, 1);
}

QCoro::Task<void> MarkdownReaderPage::copySource()
{
    QPointer<MarkdownReaderPage> self(this);
    try {
        const QString text = co_await readUtf8TextFile(_filePath);
        // The text is copied even if the page was closed during the read; just the toast needs the
        // page, hence the check after this line and not before it.
        QGuiApplication::clipboard()->setText(text);
        if (self)
            Toast::show(self, QStringLiteral("已复制 Markdown 原文"));
    } catch (const std::exception &e) {
        if (self)
            Toast::show(self, QStringLiteral("复制失败: ") + base::errorMessage(e));
    }
}

void MarkdownReaderPage::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(tokens.line(), 1));
    p.setBrush(tokens.neutralBackgroundColor());
    const int radius = tokens.popupMenuPanelStyle(200).radius;
    // A pen one pixel wide is centred on its path, so the half-pixel inset keeps the border whole
    // and inside the widget: at width 100 the path runs from 0.5 to 99.5 and the stroke covers 0
    // to 100.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

QCoro::Task<void> MarkdownReaderPage::showAsDialog(QWidget *context, QString title, QString filePath)
{
    auto *page = new MarkdownReaderPage(title, filePath);
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(context, page);
    // Connected before the wait below, since the coroutine does not go on until the dialog is
    // over.
    QObject::connect(page, &MarkdownReaderPage::closeRequested, host, &DesktopDialogHost::dismiss);
    const QSize window = host->size();
    // The size is taken once from the host, so the page does not follow a later resize. A host of
    // 1200x800 gives a page of 1020x680.
    page->setFixedSize(int(window.width() * 0.85), int(window.height() * 0.85));
    co_await showDesktopDialog(host);
}

} // namespace tavrio
