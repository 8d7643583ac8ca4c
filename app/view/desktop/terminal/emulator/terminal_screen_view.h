#pragma once

#include "app/view/desktop/terminal/emulator/terminal_emulator.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <array>

namespace tavrio {

class TerminalViewController;

// Paints an emulator's cells on a transparent background, at most once per
// frame however fast output arrives; keys go to the emulator, drags select,
// the wheel scrolls back.
class TerminalScreenView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMargin = 16;
    static constexpr int kFontPx = 13;
    static constexpr double kLineHeight = 1.2;
    static constexpr int kFrameMs = 16;
    static constexpr int kWheelLines = 3;

    TerminalScreenView(TerminalEmulator *terminal, TerminalViewController *selection, QWidget *parent = nullptr);

    TerminalEmulator *terminal() const { return _terminal; }
    QSizeF cellSize() const { return _cell; }
    int scrollOffset() const { return _scrollOffset; }
    int paintCount() const { return _paints; }
    // The buffer position under a point of the widget.
    TerminalPos positionAt(const QPoint &point) const;
    // The lines on show, one per row without trailing blanks, as assistive
    // tools read them; and the shell's cursor as an offset into that text,
    // -1 while it is scrolled out of view.
    QString shownText() const;
    int shownCursorOffset() const;

    static QFont terminalFont();
    // Off: whatever lies behind shows (the full-screen page's black).
    void setPaintsBackground(bool paints) { _paintsBackground = paints; }

Q_SIGNALS:
    void rightPressed();
    void focusChanged(bool focused);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void scheduleFrame();
    // The width `text` takes in `font`, remembered per look.
    qreal advanceOf(const QFont &font, const QString &text);
    void fitToSize();
    int firstVisibleLine() const;

    QPointer<TerminalEmulator> _terminal;
    QPointer<TerminalViewController> _selection;
    QFont _font;
    QSizeF _cell;
    double _ascent = 0;
    int _scrollOffset = 0;
    bool _framePending = false;
    bool _paintsBackground = true;
    int _paints = 0;
    qint64 _lastPaintMs = 0;
    std::optional<TerminalPos> _dragAnchor;
    std::array<QHash<QString, qreal>, 8> _advances;
};

} // namespace tavrio
