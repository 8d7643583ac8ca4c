#pragma once

#include <QColor>
#include <QFont>
#include <QTextLayout>
#include <QWidget>

#include <memory>

namespace tavrio {

// A block of text that wraps to its width, with a line height, an alignment,
// character formats (a highlight background, say) and an optional line limit
// past which the last shown line ends in an ellipsis. Assistive tools read it
// as static text holding the whole text.
class DesktopTextBlock : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        Options(QString text = {}, QFont font = {}, QColor color = {}, double lineHeight = 0,
                Qt::Alignment alignment = Qt::AlignLeft, int maxLines = 0)
            : text(std::move(text)), font(std::move(font)), color(std::move(color)), lineHeight(lineHeight),
              alignment(alignment), maxLines(maxLines)
        {
        }

        QString text;
        QFont font;
        QColor color;
        double lineHeight = 0; // times the font's pixel size; 0: the font's own
        Qt::Alignment alignment = Qt::AlignLeft;
        int maxLines = 0; // 0: no limit
        QList<QTextLayout::FormatRange> formats;
    };

    explicit DesktopTextBlock(Options options, QWidget *parent = nullptr);
    ~DesktopTextBlock() override;

    void setText(const QString &text, QList<QTextLayout::FormatRange> formats = {});
    // The font and colour of a new theme.
    void setLook(const QFont &font, const QColor &color);
    const QString &text() const { return _options.text; }
    const Options &options() const { return _options; }

    // The lines as shown at the current width, the ellipsis included.
    QStringList shownLines() const;
    bool isElided() const;
    int lineAdvance() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Laid;
    const Laid &laidOut(int width) const;

    Options _options;
    mutable std::unique_ptr<Laid> _laid;
};

} // namespace tavrio
