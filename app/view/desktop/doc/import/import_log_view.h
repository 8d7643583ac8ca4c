#pragma once

#include <QPlainTextEdit>
#include <QStringList>

namespace doc_import {

// The import log: one line per entry in a small monospaced font, lines with
// "✓" green, with "✗" red, others in the text colour at 80 %; or all in the
// muted colour. It keeps its scroll position instead of following new lines.
class ImportLogView final : public QPlainTextEdit
{
    Q_OBJECT

public:
    enum class Colouring { markers, plain };

    explicit ImportLogView(Colouring colouring = Colouring::markers, QWidget *parent = nullptr);

    void setLines(const QStringList &lines);
    const QStringList &lines() const { return _lines; }
    // The colour a line is drawn in.
    QColor colourOf(const QString &line) const;

private:
    Colouring _colouring;
    QStringList _lines;
};

} // namespace doc_import
