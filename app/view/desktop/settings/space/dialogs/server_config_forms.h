#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tavrio {

class ReadOnlyConfigCard;
class SpaceWizardCore;

// The settings of the chosen server kind, as a form to fill in or as the
// stored values; nothing for 不同步 or a kind outside the five.
namespace ServerConfigForms {

using CopyHandler = std::function<void(const QString &copyText, const QString &shown)>;

QWidget *configurable(SpaceWizardCore &core);
ReadOnlyConfigCard *readOnly(const SpaceWizardCore &core, const CopyHandler &onCopy);
// What a stored secret shows: eight bullets, "-" when there is none.
QString mask(const QString &secret);

} // namespace ServerConfigForms

} // namespace tavrio
