#include "ui_kit/utils/accessible_item.h"

#include "ui_kit/popup/drop_menu_panel.h"
#include "ui_kit/popup/toggle_item.h"

#include <QCoreApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>

namespace ui_kit {

AccessiblePressable::AccessiblePressable(QWidget *widget, QAccessible::Role role, std::function<void()> press,
                                         std::function<bool()> canPress)
    : QAccessibleWidget(widget, role), _press(std::move(press)), _canPress(std::move(canPress))
{
}

bool AccessiblePressable::pressable() const
{
    return widget()->isEnabled() && (!_canPress || _canPress());
}

QStringList AccessiblePressable::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    if (pressable())
        names.prepend(pressAction());
    return names;
}

void AccessiblePressable::doAction(const QString &name)
{
    if (name == pressAction()) {
        if (pressable())
            _press();
        return;
    }
    QAccessibleWidget::doAction(name);
}

namespace {

// A painted item: its accessible name, its role, and a press that taps it.
class AccessibleToggleItem final : public AccessiblePressable
{
public:
    explicit AccessibleToggleItem(ToggleItem *item)
        : AccessiblePressable(item, item->accessibleRole(), [item] { item->tap(); })
    {
    }

    QString text(QAccessible::Text t) const override
    {
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty())
            s = widget()->toolTip();
        return s;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (item()->isSelected() && item()->accessibleRole() != QAccessible::MenuItem) {
            s.checkable = true;
            s.checked = true;
        }
        return s;
    }

private:
    ToggleItem *item() const { return static_cast<ToggleItem *>(widget()); }
};

QAccessibleInterface *toggleItemFactory(const QString &, QObject *object)
{
    if (auto *item = qobject_cast<ToggleItem *>(object))
        return new AccessibleToggleItem(item);
    return nullptr;
}

// A menu's card of entries is a menu to assistive tools, not an anonymous pane.
QAccessibleInterface *menuPanelFactory(const QString &, QObject *object)
{
    if (auto *panel = qobject_cast<DropMenuPanel *>(object))
        return new QAccessibleWidget(panel, QAccessible::PopupMenu);
    return nullptr;
}

// A label whose text could be an icon ligature ("edit_note"). Its interface is
// made when the text is set, before the page sets the icon font, so it decides
// at each question: in the icon font it is decoration (a graphic without a
// name, the control around it carries the name); otherwise an ordinary label.
class LigatureLabel final : public QAccessibleWidget
{
public:
    explicit LigatureLabel(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QAccessible::Role role() const override { return glyph() ? QAccessible::Graphic : QAccessible::StaticText; }

    QString text(QAccessible::Text t) const override
    {
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty() && !glyph())
            s = label()->text();
        return s;
    }

private:
    QLabel *label() const { return static_cast<QLabel *>(widget()); }
    bool glyph() const { return isIconFont(label()->font()); }
};

QAccessibleInterface *glyphLabelFactory(const QString &, QObject *object)
{
    static const QRegularExpression ligature(QStringLiteral("^[a-z][a-z0-9]*(_[a-z0-9]+)*$"));
    auto *label = qobject_cast<QLabel *>(object);
    if (label && (isIconFont(label->font()) || ligature.match(label->text()).hasMatch()))
        return new LigatureLabel(label);
    return nullptr;
}

} // namespace

bool isIconFont(const QFont &font)
{
    return font.family().startsWith(QLatin1String("Material Icons"), Qt::CaseInsensitive)
           || font.family().startsWith(QLatin1String("lucide"), Qt::CaseInsensitive);
}

void installAccessibleItems()
{
    static const bool installed = [] {
        QAccessible::installFactory(toggleItemFactory);
        QAccessible::installFactory(menuPanelFactory);
        return true;
    }();
    (void)installed;
    // The last factory installed is asked first, and the widgets module's own
    // one also answers for QLabel: the glyph factory must stay after it.
    QAccessible::removeFactory(glyphLabelFactory);
    QAccessible::installFactory(glyphLabelFactory);
}

namespace {

// The widgets module installs its factory while the application is built,
// after the start-up routines, and interfaces are cached once made: the glyph
// factory goes in again on the loop's first turn, before a page is read.
void installOnStart()
{
    installAccessibleItems();
    QTimer::singleShot(0, [] { installAccessibleItems(); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installOnStart)

} // namespace ui_kit
