#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_view_parts.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"

#include <QBoxLayout>
#include <QLayoutItem>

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

QToolButton *action(const QString &glyph, const QString &name, std::function<void()> onTap, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(materialGlyph(glyph));
    b->setFont(materialIconFont(14));
    b->setToolTip(name);
    b->setAccessibleName(name);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QToolButton{color:%1;border:none;padding:2px}")
                         .arg(rgba(DesktopLayoutTokens::current().mutedColor(), 0.7)));
    QObject::connect(b, &QToolButton::clicked, b, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
    return b;
}

void clearLayout(QBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Hidden now: the deferred delete may wait for an outer event loop.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

} // namespace tavrio::detail_view
