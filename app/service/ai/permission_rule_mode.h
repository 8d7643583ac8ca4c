#pragma once

#include <QList>
#include <QString>

namespace tavrio {

// How an employee permission rule's pattern is applied to the call's argument.
enum class PermissionRuleMode { exact, regex, all };

struct PermissionRuleModes
{
    static const QList<PermissionRuleMode> &all();
    static QString name(PermissionRuleMode mode);
    // The exact name, else regex: rules this tab writes always carry a mode, so
    // only hand-made texts fall back.
    static PermissionRuleMode fromString(const QString &text);
    static QString label(PermissionRuleMode mode);
    static QString description(PermissionRuleMode mode);
    static QString badge(PermissionRuleMode mode);
};

} // namespace tavrio
