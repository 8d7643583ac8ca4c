#pragma once

class QWidget;

namespace tavrio {

class ImportSourceController;

// The content of each wizard step, built from the controller's state.
namespace import_steps {

QWidget *buildStepContent(ImportSourceController *controller);
// The card under the step indicator: the step's icon, title and description.
QWidget *buildHeaderCard(ImportSourceController *controller);

} // namespace import_steps

} // namespace tavrio
