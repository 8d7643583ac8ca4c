#include "app/view/desktop/doc/import/import_dialog_parts.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/import/import_run_controller.h"
#include "app/view/desktop/doc/import/lazy_row_list.h"
#include "app/view/desktop/doc/import/outlined_icon_button.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/desktop/desktop_icon_box.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace doc_import::parts {

using tavrio::DesktopLayoutTokens;
using tavrio::DesktopPanel;
using tavrio::DesktopPanelStyle;
using Space = DesktopLayoutTokens::Space;

namespace {

const DesktopLayoutTokens &tokens()
{
    return DesktopLayoutTokens::current();
}

QColor alpha(QColor colour, double a)
{
    colour.setAlphaF(float(a));
    return colour;
}

QWidget *figure(const QString &glyph, int value, const QColor &colour, const QString &label)
{
    auto *w = new QWidget;
    auto *column = new QVBoxLayout(w);
    column->setSpacing(Space::xs);
    column->addWidget(icon(glyph, 32, colour), 0, Qt::AlignHCenter);
    auto *number = text(QString::number(value), 24, colour, true);
    number->setAccessibleName(label + QLatin1Char(' ') + QString::number(value));
    column->addWidget(number, 0, Qt::AlignHCenter);
    column->addWidget(text(label, 12, tokens().neutralMutedColor()), 0, Qt::AlignHCenter);
    return w;
}

} // namespace

QColor successColour()
{
    return QColor(DesktopLayoutTokens::FileTypeColor::image);
}

QLabel *icon(const QString &glyph, int size, const QColor &colour)
{
    auto *label = new QLabel(glyph);
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(size);
    label->setFont(font);
    label->setFixedSize(size + 2, size + 2);
    label->setAlignment(Qt::AlignCenter);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->setAccessibleName(QString());
    return label;
}

QLabel *text(const QString &content, int px, const QColor &colour, bool bold)
{
    auto *label = new QLabel(content);
    label->setFont(tokens().font(px, bold ? QFont::Bold : QFont::Normal));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

QPushButton *button(const QString &content, bool primary, std::function<void()> onClick)
{
    auto *b = new tavrio::StyledPushButton(content,
                                           primary ? tokens().primaryButtonStyle() : tokens().secondaryButtonStyle());
    b->setAccessibleName(content);
    b->setCursor(Qt::PointingHandCursor);
    QObject::connect(b, &QPushButton::clicked, b, [onClick = std::move(onClick)] { onClick(); });
    return b;
}

QPushButton *iconButton(const QString &glyph, const QString &content, std::function<void()> onClick)
{
    auto *b = new OutlinedIconButton(glyph, content);
    QObject::connect(b, &QPushButton::clicked, b, [onClick = std::move(onClick)] { onClick(); });
    return b;
}

QWidget *badge(const QString &glyph, int size, const QColor &colour)
{
    tavrio::DesktopIconBox::Options options;
    options.glyph = glyph;
    options.boxSize = size;
    options.radius = size / 2;
    options.iconSize = size / 2;
    options.fill = alpha(colour, 0.14);
    options.outline = Qt::transparent;
    options.iconColor = colour;
    return new tavrio::DesktopIconBox(options);
}

QWidget *box(QWidget *child, const QColor &fill, const QColor &outline, int padding)
{
    DesktopPanelStyle style;
    style.fill = fill;
    style.outline = outline;
    style.radius = DesktopLayoutTokens::Radius::md;
    style.shadow = Qt::transparent;
    return new DesktopPanel(child, QMargins(padding, padding, padding, padding), style);
}

QWidget *titledPanel(const QString &title, QWidget *body)
{
    auto *w = new QWidget;
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Space::md);
    column->addWidget(text(title, 13, tokens().neutralTextColor(), true));
    column->addWidget(box(body, tokens().neutralSurfaceSoftColor(), tokens().neutralLineColor(0.12), Space::md), 1);
    return w;
}

QWidget *scrolling(QWidget *inner)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(inner);
    return scroll;
}

QWidget *rowList(const QList<QWidget *> &rows)
{
    auto *inner = new QWidget;
    auto *list = new QVBoxLayout(inner);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            auto *line = new QFrame;
            line->setFixedHeight(1);
            line->setAutoFillBackground(true);
            QPalette pal = line->palette();
            pal.setColor(QPalette::Window, tokens().neutralLineColor(0.1));
            line->setPalette(pal);
            list->addWidget(line);
        }
        list->addWidget(rows[i]);
    }
    list->addStretch(1);
    return box(scrolling(inner), tokens().neutralSurfaceColor(), tokens().neutralLineColor(0.16), 0);
}

QWidget *lazyRowList(int count, std::function<int(int)> kindOf, std::function<QWidget *(int)> make)
{
    return box(new LazyRowList(count, std::move(kindOf), std::move(make)), tokens().neutralSurfaceColor(),
               tokens().neutralLineColor(0.16), 0);
}

QWidget *emptyState(const QString &glyph, const QStringList &lines)
{
    QList<QWidget *> widgets{icon(glyph, 40, tokens().neutralFaintColor())};
    for (const QString &line : lines)
        widgets << text(line, 13, tokens().neutralMutedColor());
    return centred(widgets, Space::md);
}

QWidget *column(const QList<QWidget *> &children, const QList<int> &stretch)
{
    auto *w = new QWidget;
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Space::lg);
    for (int i = 0; i < children.size(); ++i)
        layout->addWidget(children[i], stretch.value(i, 0));
    return w;
}

QWidget *centred(const QList<QWidget *> &widgets, int spacing)
{
    auto *w = new QWidget;
    auto *column = new QVBoxLayout(w);
    column->setSpacing(spacing);
    column->addStretch(1);
    for (QWidget *child : widgets)
        column->addWidget(child, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return w;
}

QWidget *progressHeader(int processed, int total)
{
    auto *w = new QWidget;
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->addWidget(text(QStringLiteral("导入进度"), 13, tokens().neutralTextColor(), true));
    row->addStretch(1);
    auto *count = text(QString::number(processed) + QLatin1Char('/') + QString::number(total), 13,
                       tokens().neutralMutedColor());
    count->setObjectName(QStringLiteral("importProgressCount"));
    row->addWidget(count);
    column->addLayout(row);
    auto *bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("importProgressBar"));
    bar->setRange(0, 1000);
    bar->setValue(total > 0 ? int(1000.0 * processed / total) : 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    bar->setAccessibleName(QStringLiteral("导入进度"));
    column->addWidget(bar);
    return w;
}

QWidget *processingBox(const QString &content)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *ring = new tavrio::ProgressRing;
    ring->setFixedSize(16, 16);
    layout->addWidget(ring);
    auto *label = text(content, 13, tokens().neutralTextColor());
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("importProcessingText"));
    layout->addWidget(label, 1);
    return box(row, tokens().primarySoft(0.08), Qt::transparent, Space::ml);
}

QWidget *importingScreen(int processed, int total, const std::optional<QString> &current, QWidget *extra, QWidget *log)
{
    auto *w = new QWidget;
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Space::lg);
    column->addWidget(progressHeader(processed, total));
    if (current)
        column->addWidget(processingBox(QStringLiteral("正在处理: ") + *current));
    if (extra)
        column->addWidget(extra);
    column->addWidget(titledPanel(QStringLiteral("导入日志"), log), 1);
    return w;
}

bool updateImportingScreen(QWidget *screen, int processed, int total, const std::optional<QString> &current)
{
    if (!screen)
        return false;
    auto *count = screen->findChild<QLabel *>(QStringLiteral("importProgressCount"));
    auto *bar = screen->findChild<QProgressBar *>(QStringLiteral("importProgressBar"));
    auto *processing = screen->findChild<QLabel *>(QStringLiteral("importProcessingText"));
    if (!count || !bar || bool(processing) != bool(current))
        return false;
    count->setText(QString::number(processed) + QLatin1Char('/') + QString::number(total));
    bar->setValue(total > 0 ? int(1000.0 * processed / total) : 0);
    if (processing)
        processing->setText(QStringLiteral("正在处理: ") + *current);
    return true;
}

QWidget *completedScreenOf(const ImportRunController &run, const QString &failedTitle, QWidget *extra, QWidget *log)
{
    CompletedScreen screen;
    screen.successCount = run.successCount();
    screen.failCount = run.failCount();
    screen.results = run.results();
    screen.failedTitle = failedTitle;
    screen.extra = extra;
    screen.log = log;
    return completedScreen(screen);
}

QStringList failedLines(const QList<ImportResult> &results, int failCount)
{
    QStringList lines;
    for (const auto &result : results) {
        if (lines.size() == 3)
            break;
        if (!result.success)
            lines << QStringLiteral("• ") + result.name;
    }
    if (failCount > 3)
        lines << QStringLiteral("...还有 ") + QString::number(failCount - 3) + QStringLiteral(" 个");
    return lines;
}

QStringList cutLines(const QList<ImportResult> &results)
{
    QStringList cuts;
    for (const auto &result : results)
        if (result.success)
            cuts += result.cuts;
    QStringList lines;
    for (qsizetype i = 0; i < std::min<qsizetype>(3, cuts.size()); ++i)
        lines << QStringLiteral("• ") + cuts.at(i);
    if (cuts.size() > 3)
        lines << QStringLiteral("...还有 ") + QString::number(cuts.size() - 3) + QStringLiteral(" 条");
    return lines;
}

QWidget *completedScreen(const CompletedScreen &screen)
{
    auto *w = new QWidget;
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Space::lg);
    column->addWidget(badge(QStringLiteral("check"), 64, successColour()), 0, Qt::AlignHCenter);
    column->addWidget(text(QStringLiteral("导入完成！"), 18, tokens().neutralTextColor(), true), 0, Qt::AlignHCenter);
    if (screen.extra)
        column->addWidget(screen.extra);
    auto *figures = new QHBoxLayout;
    figures->addStretch(1);
    figures->addWidget(
        figure(QStringLiteral("check_circle"), screen.successCount, successColour(), QStringLiteral("成功")));
    figures->addSpacing(Space::huge * 2);
    figures->addWidget(
        figure(QStringLiteral("error"), screen.failCount, tokens().errorColor(), QStringLiteral("失败")));
    figures->addStretch(1);
    column->addLayout(figures);
    if (screen.failCount > 0) {
        auto *failed = new QWidget;
        auto *list = new QVBoxLayout(failed);
        list->setContentsMargins(0, 0, 0, 0);
        auto *head = new QHBoxLayout;
        head->addWidget(icon(QStringLiteral("warning"), 18, tokens().errorColor()));
        head->addWidget(text(screen.failedTitle, 13, tokens().errorColor(), true), 1);
        list->addLayout(head);
        for (const QString &line : failedLines(screen.results, screen.failCount)) {
            auto *label = text(line, 12, tokens().errorColor());
            label->setTextFormat(Qt::PlainText);
            list->addWidget(label);
        }
        column->addWidget(box(failed, alpha(tokens().errorColor(), 0.08), alpha(tokens().errorColor(), 0.3)));
    }
    if (const QStringList cuts = cutLines(screen.results); !cuts.isEmpty()) {
        const QColor warning = tokens().amberColor();
        auto *cut = new QWidget;
        auto *list = new QVBoxLayout(cut);
        list->setContentsMargins(0, 0, 0, 0);
        auto *head = new QHBoxLayout;
        head->addWidget(icon(QStringLiteral("warning"), 18, warning));
        head->addWidget(text(kCutTitle, 13, warning, true), 1);
        list->addLayout(head);
        for (const QString &line : cuts) {
            auto *label = text(line, 12, tokens().neutralTextColor());
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            list->addWidget(label);
        }
        column->addWidget(box(cut, alpha(warning, 0.08), alpha(warning, 0.3)));
    }
    column->addWidget(titledPanel(QStringLiteral("详细日志"), screen.log), 1);
    return w;
}

} // namespace doc_import::parts
