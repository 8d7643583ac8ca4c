#pragma once

#include <QAbstractButton>
#include <QString>
#include <QVariantAnimation>

#include <functional>
#include <optional>

namespace tavrio {

// The composer toolbar's chip: an icon, an optional label and count badge.
// Its owner hands it a new badge when the count changes.
class ComposerActionChip final : public QAbstractButton
{
public:
    struct Fields
    {
        QString icon; // Material icon name
        std::optional<QString> label;
        std::optional<QString> badge;
        QString tooltip;
        std::function<void()> onTap;
        bool badgeHighlighted = false;
    };

    explicit ComposerActionChip(Fields fields, QWidget *parent = nullptr);

    const Fields &fields() const { return _fields; }
    // Empty: no badge.
    void setBadge(const QString &badge, bool highlighted);
    QString badge() const { return _fields.badge.value_or(QString()); }
    bool badgeHighlighted() const { return _fields.badgeHighlighted; }
    QString label() const { return _fields.label.value_or(QString()); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool hasLabel() const { return _fields.label && !_fields.label->isEmpty(); }
    bool hasBadge() const { return _fields.badge && !_fields.badge->isEmpty(); }
    int badgeWidth() const;
    void updateAccessibleName();

    Fields _fields;
    QVariantAnimation _hover;
};

} // namespace tavrio
