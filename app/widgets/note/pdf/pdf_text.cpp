#include "app/widgets/note/pdf/pdf_text.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

namespace tavrio {

QPaintDevice *pdfMetricsDevice()
{
    static QBuffer sink;
    static QPdfWriter writer(&sink);
    static const bool ready = [] {
        writer.setResolution(72);
        return true;
    }();
    Q_UNUSED(ready);
    return &writer;
}

QFont PdfTextStyle::font() const
{
    QFont font(family);
    font.setPointSizeF(size);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setUnderline(underline && !lineThrough);
    font.setStrikeOut(lineThrough);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Shaped digit runs come out as glyphs the PDF text map cannot name, so
    // "12" would copy as nothing; Han and Latin text needs no shaping.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

PdfText::PdfText(QString text, PdfTextStyle style, Qt::Alignment alignment)
    : _text(std::move(text)), _style(std::move(style)), _alignment(alignment)
{
    // The editor keeps soft line breaks as U+2028; QTextLayout breaks on them.
    _text.replace(u'\n', QChar::LineSeparator);
}

PdfText::~PdfText() = default;

void PdfText::layout(double width)
{
    _width = width;
    _layout = std::make_unique<QTextLayout>(_text, _style.font(), pdfMetricsDevice());
    QTextOption option(_alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    _layout->setTextOption(option);
    _layout->setCacheEnabled(true);
    double y = 0;
    _layout->beginLayout();
    for (;;) {
        QTextLine line = _layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    _layout->endLayout();
    _height = y;
}

double PdfText::naturalWidth() const
{
    double widest = 0;
    for (int i = 0; _layout && i < _layout->lineCount(); ++i)
        widest = std::max(widest, _layout->lineAt(i).naturalTextWidth());
    return widest;
}

int PdfText::lineCount() const { return _layout ? _layout->lineCount() : 0; }

std::vector<double> PdfText::breaks() const
{
    std::vector<double> offsets;
    for (int i = 1; _layout && i < _layout->lineCount(); ++i)
        offsets.push_back(_layout->lineAt(i).y());
    return offsets;
}

void PdfText::paint(QPainter &painter, QPointF origin, double from, double to) const
{
    if (!_layout)
        return;
    painter.save();
    painter.setPen(_style.color);
    for (int i = 0; i < _layout->lineCount(); ++i) {
        const QTextLine line = _layout->lineAt(i);
        if (!inBand(line.y(), from, to))
            continue;
        if (_style.background) {
            painter.fillRect(line.naturalTextRect().translated(origin), *_style.background);
        }
        line.draw(&painter, origin);
    }
    painter.restore();
}

} // namespace tavrio
