#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

namespace editor {

class MobileToolbarController;

// Colours of the strip and its panes; roles of the kit's theme.
struct MobileToolbarStyle
{
    QColor surface;
    QColor surfaceVariant;
    QColor divider;
    QColor icon;
    QColor primary;
    QColor text;

    static MobileToolbarStyle fromTheme();
};

// A square tool of the strip: a Material icon, the tool's text as tooltip.
class MobileToolButton final : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MobileToolButton)

public:
    MobileToolButton(const QString &icon, const QString &tooltip, const MobileToolbarStyle &style,
                     QWidget *parent = nullptr);
    ~MobileToolButton() override;

    QString glyph() const { return _icon; }
    void setGlyph(const QString &glyph);
    // The icon in the primary colour.
    void setActive(bool active);
    bool active() const { return _active; }
    // A text face (the heading menu) in place of the icon.
    void setFace(const QString &face, int pixelSize);
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
    QString _face;
    int _faceSize = 0;
    bool _active = false;
    MobileToolbarStyle _style;
};

// The editor above a strip that sits on the on-screen keyboard; a pane can
// take the keyboard's place at the keyboard's height.
class MobileToolbar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MobileToolbar)

public:
    MobileToolbar(QWidget *child, QWidget *toolbar, QList<QWidget *> panes, int toolbarHeight, bool visible,
                  MobileToolbarController *controller, QWidget *parent = nullptr);
    ~MobileToolbar() override;

    void setToolbarVisible(bool visible);
    bool toolbarVisible() const { return _visible; }
    // The strip and pane box: 0 with neither keyboard nor pane.
    int boxHeight() const { return _boxHeight; }
    QWidget *child() const { return _child; }
    QWidget *toolbar() const { return _toolbar; }
    QWidget *shownPane() const;
    // Follows the bottom inset, the controller and the pane index.
    void relayout();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QWidget> _child;
    QPointer<QWidget> _toolbar;
    QList<QPointer<QWidget>> _panes;
    int _toolbarHeight;
    bool _visible;
    MobileToolbarController *_controller;
    int _boxHeight = 0;
};

} // namespace editor
