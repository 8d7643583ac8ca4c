#pragma once

#include "app/widgets/ai/markdown/card_markdown_style.h"

#include <QTextDocument>
#include <QWidget>

#include <memory>
#include <optional>

namespace tavrio {

class CardMarkdownDocument;

// Chat Markdown in the card style: the document of CardMarkdownDocument,
// selectable by mouse and keyboard, with its code frames and quote bars
// painted under the text. Its height follows its width.
class CardMarkdownView : public QWidget
{
    Q_OBJECT

public:
    explicit CardMarkdownView(QWidget *parent = nullptr);
    ~CardMarkdownView() override;

    // A document kept by the page's Markdown cache outlives this view, so a
    // bubble built again during streaming extends it instead of starting over.
    void setSharedDocument(std::shared_ptr<CardMarkdownDocument> document);

    // Rebuilds the document only when the text or the style changed.
    void setMarkdown(const QString &markdown, const CardMarkdownStyle &style);
    const QString &markdown() const { return _markdown; }
    QTextDocument &document() const;
    CardMarkdownDocument &markdownDocument() const { return *_doc; }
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
    void paintDecorations(QPainter &painter) const;
    void watchDocument();
    void repaintLaidOut(const QRectF &rect);
    // Repaints the view from a document line down to `bottom`, with the decorations around.
    void repaintDocumentPart(double top, double bottom);
    void setSelection(int anchor, int position);

    std::shared_ptr<CardMarkdownDocument> _doc;
    CardMarkdownStyle _style;
    QString _markdown;
    QMargins _margins;
    std::optional<int> _preferredWidth;
    int _anchor = -1;
    int _position = -1;
    QString _pressedLink;
    QMetaObject::Connection _documentWatch;
    QMetaObject::Connection _layoutWatch;
    // An update of the text by this view, which works out its own repaint.
    bool _ownEdit = false;
    bool _onlyChangedLines = true;
};

} // namespace tavrio
