#include "app/widgets/app/window_frame.h"

#include "app/service/mcp/mcp_manager.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/app/toast.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {

// Painted over the page: clears what lies outside the rounded box and draws
// the border, so pages need not know about the corners.
class FrameCorners final : public QWidget
{
public:
    explicit FrameCorners(WindowFrame *frame) : QWidget(frame), _frame(frame)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!_frame->isRounded())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath outside;
        outside.addRect(QRectF(rect()));
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(rect()), WindowFrame::kRadius, WindowFrame::kRadius);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillPath(outside.subtracted(rounded), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const auto &tokens = DesktopLayoutTokens::current();
        p.setPen(QPen(tokens.neutralLineColor(0.16), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, WindowFrame::kRadius, WindowFrame::kRadius);
    }

private:
    WindowFrame *_frame;
};

} // namespace

WindowFrame::WindowFrame(QWidget *page, bool composited, QWidget *parent)
    : QWidget(parent), _page(page), _corners(nullptr), _composited(composited)
{
    _page->setParent(this);
    _corners = new FrameCorners(this);
    place();
    watchMcpServer();
}

void WindowFrame::watchMcpServer()
{
    // MCP clients would otherwise reach another process, or nothing, without a word.
    auto say = [this](const McpServerStatus &status) {
        if (status.state == McpServerStatus::State::failed)
            Toast::show(_page, kMcpFailed + status.error);
    };
    connect(&MCPManager::instance(), &MCPManager::statusChanged, this, say);
    if (MCPManager::instance().status().state == McpServerStatus::State::failed) {
        const McpServerStatus status = MCPManager::instance().status();
        QMetaObject::invokeMethod(this, [say, status] { say(status); }, Qt::QueuedConnection);
    }
}

void WindowFrame::setMaximised(bool maximised)
{
    if (_maximised == maximised)
        return;
    _maximised = maximised;
    place();
    update();
}

QRect WindowFrame::pageRect() const
{
    const int m = isRounded() ? kMargin : 0;
    return rect().adjusted(m, m, -m, -m);
}

void WindowFrame::place()
{
    _page->setGeometry(pageRect());
    _corners->setGeometry(pageRect());
    _corners->raise();
}

void WindowFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void WindowFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const auto &tokens = DesktopLayoutTokens::current();
    if (!isRounded()) {
        p.fillRect(rect(), tokens.neutralBackgroundColor());
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Black at 12 %, one pixel down, spread over about three pixels.
    const QRectF box = QRectF(pageRect()).translated(0, 1);
    for (int i = 3; i >= 1; --i) {
        QPainterPath path;
        path.addRoundedRect(box.adjusted(-i, -i, i, i), kRadius + i, kRadius + i);
        p.fillPath(path, QColor(0, 0, 0, int(0.12 * 255 / (i + 1))));
    }
    QPainterPath page;
    page.addRoundedRect(QRectF(pageRect()), kRadius, kRadius);
    p.fillPath(page, tokens.neutralBackgroundColor());
}

} // namespace tavrio
