#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;

namespace tavrio {

// One row of the chat thread: its content at most 720 pixels wide, centred.
// The key and signature let a rebuild keep the row when nothing changed.
class ThreadItem final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 720;
    static constexpr int kSidePadding = 20;
    static constexpr int kRowGap = 14;

    ThreadItem(QString key, size_t signature, QWidget *content, QWidget *parent = nullptr);

    const QString &key() const { return _key; }
    size_t signature() const { return _signature; }
    QWidget *content() const { return _content; }
    // Swaps what the row shows in place, so the list measures this row again
    // without rebuilding the others.
    void replaceContent(size_t signature, QWidget *content);
    // A row whose entry is gone keeps nothing of it while the list holds the
    // row for reuse: the next build of a row makes its content anew.
    void releaseContent();
    // What the row shows changed inside its content (a streamed text grown in place).
    void setSignature(size_t signature) { _signature = signature; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // Measures the content again at the row's own width and keeps the
    // result: the height the row will take.
    int remeasure();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    QRect contentRect(int width) const;
    int measure(int width) const;

    QString _key;
    size_t _signature;
    QWidget *_content;
    // The list asks for the height of every laid-out row on each frame; a
    // bubble's text layout is worth doing once per width.
    mutable int _measuredWidth = -1;
    mutable int _measuredHeight = 0;
};

// A fixed empty room: the space under the last row that the composer covers.
class ThreadSpacer final : public QWidget
{
public:
    explicit ThreadSpacer(int height, QWidget *parent = nullptr) : QWidget(parent), _height(height) {}
    int spacerHeight() const { return _height; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return _height; }
    QSize sizeHint() const override { return {0, _height}; }

private:
    int _height;
};

} // namespace tavrio
