#include "app/view/desktop/doc/import/import_log_view.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace doc_import {

using tavrio::DesktopLayoutTokens;

ImportLogView::ImportLogView(Colouring colouring, QWidget *parent) : QPlainTextEdit(parent), _colouring(colouring)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setAccessibleName(QStringLiteral("导入日志"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(DesktopLayoutTokens::current().fontPx(10) + 2);
    setFont(mono);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, DesktopLayoutTokens::current().neutralSurfaceSoftColor());
    setPalette(pal);
}

QColor ImportLogView::colourOf(const QString &line) const
{
    const auto &tokens = DesktopLayoutTokens::current();
    if (_colouring == Colouring::plain)
        return tokens.neutralMutedColor();
    if (line.contains(QStringLiteral("✓")))
        return QColor(DesktopLayoutTokens::FileTypeColor::image);
    if (line.contains(QStringLiteral("✗")))
        return tokens.errorColor();
    // Imported, but not all of it: a warning, not a failure.
    if (line.contains(QStringLiteral("⚠")))
        return tokens.amberColor();
    QColor text = tokens.neutralTextColor();
    text.setAlphaF(0.8f);
    return text;
}

void ImportLogView::setLines(const QStringList &lines)
{
    if (lines == _lines)
        return;
    const int scroll = verticalScrollBar()->value();
    const bool appended = lines.size() > _lines.size() && lines.mid(0, _lines.size()) == _lines;
    if (!appended)
        clear();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    for (qsizetype i = appended ? _lines.size() : 0; i < lines.size(); ++i) {
        QTextCharFormat format;
        format.setForeground(colourOf(lines.at(i)));
        if (!document()->isEmpty())
            cursor.insertBlock();
        cursor.insertText(lines.at(i), format);
    }
    _lines = lines;
    verticalScrollBar()->setValue(appended ? scroll : 0);
}

} // namespace doc_import
