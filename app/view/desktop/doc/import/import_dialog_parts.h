#pragma once

#include "app/view/desktop/doc/import/import_log.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QWidget;

namespace doc_import {

class ImportRunController;

// The pieces the three import dialogs share, drawn from the desktop tokens.
namespace parts {

// The green of a success; the tokens' palette has none of its own.
QColor successColour();

// A Material icon glyph.
QLabel *icon(const QString &glyph, int size, const QColor &colour);
QLabel *text(const QString &text, int px, const QColor &colour, bool bold = false);
QPushButton *button(const QString &text, bool primary, std::function<void()> onClick);
// An outlined button with a leading icon.
QPushButton *iconButton(const QString &glyph, const QString &text, std::function<void()> onClick);
// A round badge with an icon in its middle.
QWidget *badge(const QString &glyph, int size, const QColor &colour);
// A rounded box around a child, tinted or outlined.
QWidget *box(QWidget *child, const QColor &fill, const QColor &outline, int padding = 12);
// "标题" over a box that holds `body` and fills the rest of the height.
QWidget *titledPanel(const QString &title, QWidget *body);
// A scroll area around a widget, without a frame of its own.
QWidget *scrolling(QWidget *inner);
// Rows in a bordered box, thin dividers between them, scrolling.
QWidget *rowList(const QList<QWidget *> &rows);
// The same for a list that may be long: `make` makes the row at an index as it
// comes in sight; rows of one kind (`kindOf`) are of one height.
QWidget *lazyRowList(int count, std::function<int(int)> kindOf, std::function<QWidget *(int)> make);
// An icon over muted lines, centred: the empty list.
QWidget *emptyState(const QString &glyph, const QStringList &lines);
// Widgets over one another at the large spacing, each with its stretch (0 where none is given).
QWidget *column(const QList<QWidget *> &children, const QList<int> &stretch = {});
// A centred column of widgets.
QWidget *centred(const QList<QWidget *> &widgets, int spacing = 12);

// "导入进度" with processed/total and a bar under it.
QWidget *progressHeader(int processed, int total);
// A tinted box with a small spinner and a text.
QWidget *processingBox(const QString &text);

// The importing screen: the progress header, "正在处理: " with the current
// item while there is one, an optional extra box and "导入日志" over `log`.
QWidget *importingScreen(int processed, int total, const std::optional<QString> &current, QWidget *extra, QWidget *log);
// Shows new figures in a screen importingScreen built; false when it cannot,
// because the current item came or went since, and the screen must be built anew.
bool updateImportingScreen(QWidget *screen, int processed, int total, const std::optional<QString> &current);

// The completed screen: badge, "导入完成！", the two figures, the first three
// failures under `failedTitle`, optional extra box, and "详细日志" over `log`.
struct CompletedScreen
{
    int successCount = 0;
    int failCount = 0;
    QList<ImportResult> results;
    QString failedTitle;
    QWidget *extra = nullptr;
    QWidget *log = nullptr;
};
QWidget *completedScreen(const CompletedScreen &screen);
// The completed screen of a finished run.
QWidget *completedScreenOf(const ImportRunController &run, const QString &failedTitle, QWidget *extra, QWidget *log);
// "• name" for the first three failures and "...还有 N 个" for the rest.
QStringList failedLines(const QList<ImportResult> &results, int failCount);
// What imported files left out: the first three messages and "...还有 N 条".
QStringList cutLines(const QList<ImportResult> &results);
inline const QString kCutTitle = QStringLiteral("部分内容未导入");

} // namespace parts

} // namespace doc_import
