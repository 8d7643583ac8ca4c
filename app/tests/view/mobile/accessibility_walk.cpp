/*
 * Collects accessibility faults by going depth first through the tree of accessible interfaces
 * below a widget. The recursive walk tests an element before its children and appends a text for
 * each fault to one list shared by the whole recursion, so faults come out in tree order. Two
 * predicates decide what counts as a control and what counts as an icon name, and a third helper
 * words the element for the message.
 */
#include "app/tests/view/mobile/accessibility_walk.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>

namespace tavrio::test {

namespace {

bool isInteractive(QAccessibleInterface *iface)
{
    static const QSet<QAccessible::Role> roles{
        QAccessible::Button,        QAccessible::PushButton,   QAccessible::CheckBox, QAccessible::RadioButton,
        QAccessible::ComboBox,      QAccessible::EditableText, QAccessible::Slider,   QAccessible::SpinBox,
        QAccessible::Link,          QAccessible::MenuItem,     QAccessible::PageTab,  QAccessible::ButtonMenu,
        QAccessible::ButtonDropDown};
    if (roles.contains(iface->role()))
        return true;
    // Elements with another role still count as controls when they offer the press action, as a
    // clickable custom widget may.
    if (QAccessibleActionInterface *actions = iface->actionInterface())
        return actions->actionNames().contains(QAccessibleActionInterface::pressAction());
    return false;
}

// A name of Material icon ligature shape: lower-case ASCII words joined by "_".
bool looksLikeLigature(const QString &name, QAccessibleInterface *iface)
{
    static const QRegularExpression shape(QStringLiteral("^[a-z][a-z0-9]*(_[a-z0-9]+)*$"));
    if (!shape.match(name).hasMatch())
        return false;
    static const QSet<QString> known{QStringLiteral("edit_note"),     QStringLiteral("inbox"),
                                     QStringLiteral("dashboard"),     QStringLiteral("smart_toy"),
                                     QStringLiteral("error_outline"), QStringLiteral("format_list_bulleted")};
    // An underscore or a listed word is proof enough. Another single word, such as "save", could
    // be an ordinary label, so it counts only when the widget's font family contains "Icons".
    if (known.contains(name) || name.contains(u'_'))
        return true;
    auto *widget = qobject_cast<QWidget *>(iface->object());
    return widget && widget->font().family().contains(QStringLiteral("Icons"));
}

QString describe(QAccessibleInterface *iface)
{
    // An interface need not have a QObject behind it; its class is then given as "?" with an empty
    // object name.
    QObject *o = iface->object();
    return QStringLiteral("%1 '%2' (role %3)")
        .arg(o ? QString::fromLatin1(o->metaObject()->className()) : QStringLiteral("?"),
             o ? o->objectName() : QString())
        .arg(int(iface->role()));
}

void walk(QAccessibleInterface *iface, const QStringList &dataNames, QStringList &faults, int depth)
{
    // Null children end here, so the loop below need not test them. The depth limit ends the
    // recursion even if the tree loops back on itself.
    if (!iface || !iface->isValid() || depth > 64)
        return;
    // Returning here skips the whole subtree, not just this element.
    if (iface->state().invisible)
        return;
    const QString name = iface->text(QAccessible::Name).trimmed();
    // A disabled control may go unnamed, but the ligature check below still applies to it.
    if (isInteractive(iface) && name.isEmpty() && !iface->state().disabled)
        faults << QStringLiteral("unnamed ") + describe(iface);
    if (!name.isEmpty() && !dataNames.contains(name) && looksLikeLigature(name, iface))
        faults << QStringLiteral("ligature '") + name + QStringLiteral("' as the name of ") + describe(iface);
    for (int i = 0; i < iface->childCount(); ++i)
        walk(iface->child(i), dataNames, faults, depth + 1);
}

} // namespace

QStringList accessibilityFaults(QWidget *root, const QStringList &dataNames)
{
    QStringList faults;
    walk(QAccessible::queryAccessibleInterface(root), dataNames, faults, 0);
    return faults;
}

} // namespace tavrio::test
