#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>

namespace tavrio {

class GlyphChipButton;
class MarkdownContentLoader;

// The reader of a local text file: a header with the title, copy and close,
// and the file shown as read-only Markdown below it.
class MarkdownReaderPage final : public QWidget
{
    Q_OBJECT

public:
    MarkdownReaderPage(QString title, QString filePath, QWidget *parent = nullptr);

    // Opens the reader over `context`'s window; completes when it closes.
    static QCoro::Task<void> showAsDialog(QWidget *context, QString title, QString filePath);

    MarkdownContentLoader *loader() const { return _loader; }
    GlyphChipButton *copyButton() const { return _copy; }
    GlyphChipButton *closeButton() const { return _close; }
    QCoro::Task<void> copySource();

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _filePath;
    MarkdownContentLoader *_loader;
    GlyphChipButton *_copy;
    GlyphChipButton *_close;
};

} // namespace tavrio
