#pragma once

#include "app/widgets/note/pdf/pdf_element.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>
#include <vector>

class QPaintDevice;
class QTextLayout;

namespace tavrio {

struct PdfTextStyle
{
    QString family;
    double size = 14;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool lineThrough = false;
    QColor color = Qt::black;
    // A rectangle of this colour behind each line of the text.
    std::optional<QColor> background;

    QFont font() const;
    bool operator==(const PdfTextStyle &) const = default;
};

// A paragraph in one style, broken into lines by QTextLayout; a page may end
// before any of its lines.
class PdfText final : public PdfElement
{
public:
    PdfText(QString text, PdfTextStyle style, Qt::Alignment alignment = Qt::AlignLeft);
    ~PdfText() override;

    const QString &text() const { return _text; }
    const PdfTextStyle &style() const { return _style; }
    // The widest line, for markers that take only the room they need.
    double naturalWidth() const;
    int lineCount() const;

    void layout(double width) override;
    std::vector<double> breaks() const override;
    void paint(QPainter &painter, QPointF origin, double from, double to) const override;

private:
    QString _text;
    PdfTextStyle _style;
    Qt::Alignment _alignment;
    double _width = 0;
    std::unique_ptr<QTextLayout> _layout;
};

// The device the text is measured on: 72 dots per inch, so one unit is one point.
QPaintDevice *pdfMetricsDevice();

} // namespace tavrio
