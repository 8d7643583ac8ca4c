#include "app/view/desktop/note/mind_map_card.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/utils/zolt_date_utils.h"
#include "base/json_util.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <tuple>

namespace tavrio {

MindMapCard::MindMapCard(const QString &content, const QString &title, std::optional<QDateTime> updateTime,
                         QWidget *parent)
    : QWidget(parent), _updateTime(std::move(updateTime))
{
    std::tie(_root, _children) = outline(content, title.isEmpty() ? kDefaultTitle : title);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(_root);
    const int rows = std::max(1, int(std::min<qsizetype>(_children.size(), 4)));
    setFixedHeight(std::clamp(rows * 24 + 24, 96, 150));
}

void MindMapCard::paintEvent(QPaintEvent *)
{
        const auto &t = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(t.neutralSurfaceColor());
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        const QFont font = t.font(11, QFont::DemiBold);
        p.setFont(font);
        const QFontMetrics fm(font);
        const int rootWidth = std::min(fm.horizontalAdvance(_root) + 16, width() / 2 - 12);
        const QRect root(12, height() / 2 - 12, rootWidth, 24);
        p.setBrush(t.primaryColor());
        p.drawRoundedRect(root, 6, 6);
        p.setPen(t.onPrimaryColor());
        p.drawText(root, Qt::AlignCenter, fm.elidedText(_root, Qt::ElideRight, root.width() - 8));
        const int shown = int(std::min<qsizetype>(_children.size(), 4));
        const int left = root.right() + 28;
        for (int i = 0; i < shown; ++i) {
            const int y = height() / 2 - shown * 12 + i * 24 + 2;
            const QRect chip(left, y, width() - left - 12, 20);
            p.setPen(QPen(t.neutralLineColor(0.2), 1));
            p.drawLine(QPoint(root.right(), root.center().y()), QPoint(chip.left(), chip.center().y()));
            p.setBrush(t.neutralSurfaceRaisedColor());
            p.drawRoundedRect(chip, 5, 5);
            p.setPen(t.textColor());
            p.drawText(chip.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       fm.elidedText(_children[i], Qt::ElideRight, chip.width() - 12));
        }
    if (_updateTime) {
        p.setFont(t.font(10));
        p.setPen(t.faintColor());
        p.drawText(rect().adjusted(0, 0, -8, -4), Qt::AlignRight | Qt::AlignBottom,
                   ZoltDateUtils::formatDateTime(_updateTime));
    }
}

std::pair<QString, QStringList> MindMapCard::outline(const QString &content, const QString &fallback)
{
    QStringList children;
    try {
        const base::Json json = base::parseJson(content);
        if (json.is_object() && json.contains("nodes") && json["nodes"].is_array()) {
            const auto &nodes = json["nodes"];
            QString primary = json.contains("primaryRootId") && json["primaryRootId"].is_string()
                                  ? QString::fromStdString(json["primaryRootId"].get<std::string>())
                                  : QString();
            for (const auto &node : nodes) {
                if (!node.is_object())
                    continue;
                const QString uuid = node.contains("uuid") && node["uuid"].is_string()
                                         ? QString::fromStdString(node["uuid"].get<std::string>()) : QString();
                if (!primary.isEmpty() && uuid != primary)
                    continue;
                const QString text = node.contains("content") && node["content"].is_string()
                                         ? QString::fromStdString(node["content"].get<std::string>()) : fallback;
                if (node.contains("children") && node["children"].is_array()) {
                    for (const auto &child : node["children"]) {
                        if (child.is_object() && child.contains("content") && child["content"].is_string())
                            children << QString::fromStdString(child["content"].get<std::string>());
                    }
                }
                return {text.isEmpty() ? fallback : text, children};
            }
        }
    } catch (const std::exception &) {
    }
    return {fallback, children};
}

} // namespace tavrio
