#pragma once

#include <QColor>
#include <QWidget>

namespace tavrio {

// Wrapped text cut with an ellipsis after a number of lines; its height
// follows its width. The accessible name is the whole text.
class ElidedTextLabel : public QWidget
{
    Q_OBJECT

public:
    explicit ElidedTextLabel(QString text = {}, QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return _text; }
    // 0: every line.
    void setMaxLines(int lines);
    int maxLines() const { return _maxLines; }
    void setColor(const QColor &color);
    const QColor &color() const { return _color; }
    void setTextFont(const QFont &font);
    void setAlignment(Qt::Alignment alignment);
    // The text as painted at this width: the lines shown, the last one cut.
    QStringList visibleLines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString _text;
    int _maxLines = 0;
    QColor _color;
    Qt::Alignment _alignment = Qt::AlignLeft;
};

} // namespace tavrio
