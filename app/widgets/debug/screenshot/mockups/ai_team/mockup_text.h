#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

namespace tavrio {

// A painted text: one line cut with an ellipsis, or wrapped lines at a given
// line height, at most `maxLines` of them with an ellipsis on the last.
class MockupText final : public QWidget
{
    Q_OBJECT

public:
    struct Look
    {
        QFont font;
        QColor colour;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        bool wrap = false;
        int maxLines = 0;        // 0: no limit (wrapped text only)
        double lineHeight = 0;   // times the type size; 0: the font's own
        bool takesWidth = false; // grows into the free width and is cut there
    };

    MockupText(QString text, Look look, QWidget *parent = nullptr);

    const QString &text() const { return _text; }
    const Look &look() const { return _look; }
    // The lines as painted at the current width.
    QStringList visibleLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return _look.wrap; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double lineStep() const;
    QStringList layoutLines(int width) const;

    QString _text;
    Look _look;
};

} // namespace tavrio
