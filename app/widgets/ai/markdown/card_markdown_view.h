#pragma once

#include "app/widgets/ai/markdown/card_markdown_style.h"

#include <QTextDocument>
#include <QWidget>

#include <memory>
#include <optional>

class QTextBlock;
class QTextList;

namespace tavrio {

class CardMarkdownDocument;
class CardMarkdownParts;

// Chat Markdown in the card style: the parts of CardMarkdownParts one under
// the other, selectable by mouse and keyboard, with their code frames and
// quote bars painted under the text. Its height follows its width; a long
// text grows into it a part at a time, and only the parts in view paint.
class CardMarkdownView : public QWidget
{
    Q_OBJECT

public:
    // The accessible name: at most this many characters of the text's head.
    static constexpr int kAccessibleHead = 200;

    explicit CardMarkdownView(QWidget *parent = nullptr);
    ~CardMarkdownView() override;

    // Parts kept by the page's Markdown cache outlive this view, so a bubble
    // built again during streaming extends them instead of starting over.
    void setSharedDocument(std::shared_ptr<CardMarkdownParts> parts);

    // Rebuilds the parts only when the text or the style changed.
    void setMarkdown(const QString &markdown, const CardMarkdownStyle &style);
    const QString &markdown() const { return _markdown; }
    // The first part's document: the whole of a text shorter than a part.
    QTextDocument &document() const;
    // The last part shown, where a streamed text grows.
    CardMarkdownDocument &markdownDocument() const;
    CardMarkdownParts &markdownParts() const { return *_doc; }
    void setContentMargins(const QMargins &margins);
    // The width the body asks for (a short reply's bubble hugs its text); none fills.
    void setPreferredWidth(std::optional<int> width);

    // On by default: a new text repaints from its first changed line down.
    // Off, it repaints the whole view.
    void setRepaintsOnlyChangedLines(bool only) { _onlyChangedLines = only; }

    QString selectedText() const;
    void selectAll();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void linkActivated(const QString &href);
    // What the view draws changed: its text, style, margins or selection.
    // Whoever keeps a picture of the view draws it again.
    void renderChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void layoutTo(int width) const;
    int hitTest(const QPoint &point) const;
    QString anchorAt(const QPointF &point) const;
    void paintDecorations(QPainter &painter, int part, const QRectF &clip) const;
    void paintListNumber(QPainter &painter, const QTextBlock &block, QTextList *list) const;
    void watchDocument();
    void partsChanged(int part);
    // Repaints the view from a document line down to `bottom`, with the decorations around.
    void repaintDocumentPart(double top, double bottom);
    void setSelection(int anchor, int position);

    std::shared_ptr<CardMarkdownParts> _doc;
    CardMarkdownStyle _style;
    QString _markdown;
    QMargins _margins;
    std::optional<int> _preferredWidth;
    int _anchor = -1;
    int _position = -1;
    QString _pressedLink;
    QMetaObject::Connection _documentWatch;
    // An update of the text by this view, which works out its own repaint,
    // and the first part it touched.
    bool _ownEdit = false;
    std::optional<int> _ownTouched;
    bool _onlyChangedLines = true;
};

} // namespace tavrio
