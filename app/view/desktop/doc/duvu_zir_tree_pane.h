#pragma once

class QWidget;

namespace tavrio {

class DuvuZirTreeController;

// The left pane of the document page over its tree controller.
QWidget *makeDuvuZirTreePane(DuvuZirTreeController *controller);

} // namespace tavrio
