#pragma once

#include <QPointer>
#include <QWidget>

namespace tavrio {

// The box every page sits in. Where the window system composes, an unmaximised
// window gets a transparent 8-pixel margin, rounded corners, a hairline border
// and a soft shadow; otherwise the frame is square and fills the whole window
// with the theme's background, so no pixel is left undefined.
class WindowFrame final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMargin = 8;
    static constexpr int kRadius = 8;

    explicit WindowFrame(QWidget *page, bool composited, QWidget *parent = nullptr);

    void setMaximised(bool maximised);
    bool isComposited() const { return _composited; }
    bool isRounded() const { return _composited && !_maximised; }
    // Width of the band along the window edge that resizes the window.
    int resizeEdge() const { return _maximised ? 6 : 12; }
    QRect pageRect() const;

    // Said over the page when the in-app MCP server could not start.
    static inline const QString kMcpFailed = QStringLiteral("MCP服务未能启动: ");

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    void watchMcpServer();

    QWidget *_page;
    QWidget *_corners;
    bool _composited;
    bool _maximised = false;
};

} // namespace tavrio
