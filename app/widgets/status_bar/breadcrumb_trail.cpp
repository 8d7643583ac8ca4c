#include "app/widgets/status_bar/breadcrumb_trail.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tavrio {

QStringList defaultBreadcrumbTrail(const QString &path)
{
    static const std::pair<const char *, QStringList> rules[] = {
        {"/ai", {QStringLiteral("AI 团队")}},
        {"/note/detail", {QStringLiteral("笔记"), QStringLiteral("详情")}},
        {"/note", {QStringLiteral("笔记")}},
        {"/doc", {QStringLiteral("文档")}},
        {"/task", {QStringLiteral("任务")}},
        {"/settings", {QStringLiteral("设置")}},
    };
    for (const auto &[prefix, trail] : rules) {
        if (path.startsWith(QLatin1String(prefix)))
            return trail;
    }
    return {QStringLiteral("Tavrio")};
}

BreadcrumbTrailView::BreadcrumbTrailView(const QStringList &trail, QWidget *parent) : QWidget(parent), _trail(trail)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 0, 0);
    row->setSpacing(0);
    for (qsizetype i = 0; i < trail.size(); ++i) {
        if (i > 0) {
            auto *chevron = new QLabel(QStringLiteral("chevron_right"), this);
            QFont icon(QStringLiteral("Material Icons"));
            icon.setPixelSize(14);
            chevron->setFont(icon);
            QPalette pal = chevron->palette();
            pal.setColor(QPalette::WindowText, tokens.neutralFaintColor());
            chevron->setPalette(pal);
            chevron->setObjectName(QStringLiteral("breadcrumbChevron"));
            row->addSpacing(6);
            row->addWidget(chevron);
            row->addSpacing(6);
            ++_chevrons;
        }
        const bool last = i == trail.size() - 1;
        auto *label = new QLabel(trail[i], this);
        QFont font = label->font();
        font.setPixelSize(11);
        font.setWeight(last ? QFont::Bold : QFont::Medium);
        label->setFont(font);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, last ? tokens.neutralTextColor() : tokens.neutralMutedColor());
        label->setPalette(pal);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        label->setMinimumWidth(0);
        label->setProperty("bold", last);
        label->setFixedWidth(label->fontMetrics().horizontalAdvance(trail[i]) + 2);
        row->addWidget(label);
    }
    row->addStretch(1);
}

} // namespace tavrio
