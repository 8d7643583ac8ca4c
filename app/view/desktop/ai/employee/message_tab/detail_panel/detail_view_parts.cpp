#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_view_parts.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/chat_cards/chat_card_palette.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"

#include <QBoxLayout>
#include <QLayoutItem>
#include <QProgressBar>

#include <algorithm>

namespace tavrio::detail_view {

namespace {
QString rgba(QColor c, double alpha)
{
    c.setAlphaF(alpha);
    return c.name(QColor::HexArgb);
}
} // namespace

QWidget *emptyState(const QString &glyph, const QString &text, QWidget *parent)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    auto *box = new QWidget(parent);
    auto *col = new QVBoxLayout(box);
    col->addStretch();
    auto *icon = new QLabel(materialGlyph(glyph), box);
    icon->setFont(materialIconFont(32));
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("color:%1").arg(rgba(t.mutedColor(), 0.3)));
    col->addWidget(icon);
    col->addSpacing(8);
    auto *label = muted(text, 12, 0.5, box);
    label->setAlignment(Qt::AlignCenter);
    col->addWidget(label);
    col->addStretch();
    box->setAccessibleName(text);
    return box;
}

QLabel *title(const QString &text, int px, bool done, QWidget *parent)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(px);
    f.setWeight(QFont::Medium);
    f.setStrikeOut(done);
    label->setFont(f);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color:%1").arg((done ? t.mutedColor() : t.textColor()).name()));
    label->setAccessibleName(text);
    return label;
}

QLabel *muted(const QString &text, int px, double alpha, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(px);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color:%1").arg(rgba(DesktopLayoutTokens::current().mutedColor(), alpha)));
    label->setAccessibleName(text);
    return label;
}

QWidget *progressBar(int done, int total, QWidget *parent)
{
    const ChatCardPalette palette = ChatCardPalette::current();
    const bool complete = total > 0 && done >= total;
    auto *bar = new QProgressBar(parent);
    bar->setRange(0, std::max(total, 1));
    bar->setValue(std::min(done, std::max(total, 1)));
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    bar->setAccessibleName(QStringLiteral("进度"));
    bar->setProperty("fillColor", complete ? palette.primary : palette.tertiary);
    bar->setStyleSheet(QStringLiteral("QProgressBar{background:%1;border:none;border-radius:2px}"
                                      "QProgressBar::chunk{background:%2;border-radius:2px}")
                           .arg(palette.line(0.1).name(QColor::HexArgb),
                                (complete ? palette.primary : palette.tertiary).name(QColor::HexArgb)));
    return bar;
}

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        // A nested layout's widgets belong to the view, not to the layout.
        if (QLayout *inner = item->layout())
            clearLayout(inner);
        if (QWidget *w = item->widget()) {
            // Hidden now: the deferred delete may wait for an outer event loop.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

} // namespace tavrio::detail_view
