#pragma once

#include <QString>

namespace tavrio::mobile {

enum class ImportSourceStep { intro, local, space, server, confirm };

constexpr int kImportStepCount = 5;

// What the wizard's header and bottom bar show on one step.
struct ImportStepTexts
{
    QString title;
    QString description;
    QString icon;
    QString mainButton;
    QString skipButton; // empty: the step has no skip button
};

ImportStepTexts importStepTexts(ImportSourceStep step);

} // namespace tavrio::mobile
