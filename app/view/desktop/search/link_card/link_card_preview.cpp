/*
 * Builds the muted preview text of a link card and converts stored times for display.
 * linkCardPreview() creates a label that keeps the full text and breaks it into lines itself,
 * again on each resize, so the shown text follows the width. linkCardTime() passes an empty time
 * on as empty.
 */
#include "app/view/desktop/search/link_card/link_card_preview.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QLabel>
#include <QResizeEvent>

namespace tavrio {

namespace {

constexpr int kPreviewMaxLines = 4;

// Word-wrapped text held to four lines; the last shown line ends in "…".
class PreviewLabel final : public QLabel
{
public:
    PreviewLabel(QString text, QWidget *parent) : QLabel(parent), _full(std::move(text))
    {
        setWordWrap(false);
        setTextFormat(Qt::PlainText);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMaximumHeight(fontMetrics().lineSpacing() * kPreviewMaxLines + 2);
        setAccessibleName(_full);
        cut(400);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        cut(event->size().width());
    }

private:
    // Breaks between characters, not at spaces, and keeps at least one character per line so the
    // loop moves on even when a glyph is wider than room. An empty paragraph still gives a blank
    // line, because the body runs once.
    void cut(int width)
    {
        const QFontMetrics fm(font());
        const int room = std::max(40, width);
        QStringList lines;
        const QStringList paragraphs = _full.split(QLatin1Char('\n'));
        for (qsizetype p = 0; p < paragraphs.size() && lines.size() < kPreviewMaxLines; ++p) {
            QString rest = paragraphs[p];
            do {
                int n = int(rest.size());
                while (n > 1 && fm.horizontalAdvance(rest.left(n)) > room)
                    --n;
                const bool more = n < rest.size() || p + 1 < paragraphs.size();
                if (lines.size() == kPreviewMaxLines - 1 && more) {
                    // The mark is appended before eliding so that it shows even if the rest fits:
                    // with five short paragraphs a to e, the fourth line reads "d…".
                    lines << fm.elidedText(rest + QStringLiteral("…"), Qt::ElideRight, room);
                    rest.clear();
                    break;
                }
                lines << rest.left(n);
                rest = rest.mid(n);
            } while (!rest.isEmpty() && lines.size() < kPreviewMaxLines);
        }
        setText(lines.join(QLatin1Char('\n')));
    }

    QString _full;
};

} // namespace

QLabel *linkCardPreview(const QString &text, QWidget *parent)
{
    const auto &t = DesktopLayoutTokens::current();
    auto *label = new PreviewLabel(text, parent);
    label->setFont(t.font(12));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, t.mutedColor());
    label->setPalette(pal);
    // The constructor measured the height with the label's initial font; this repeats it for the
    // font set above.
    label->setMaximumHeight(QFontMetrics(label->font()).lineSpacing() * kPreviewMaxLines + 2);
    return label;
}

std::optional<QDateTime> linkCardTime(const std::optional<base::DateTime> &time)
{
    if (!time)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(time->ms());
}

} // namespace tavrio
