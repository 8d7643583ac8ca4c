#pragma once

#include <QString>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace tavrio {

// The outlined inputs the project forms share, drawn from the kit's colours.
namespace mobile_project_form_field {

// A one-line field with a Material icon inside and an optional clear button.
QLineEdit *line(const QString &label, const QString &hint, const QString &icon, bool clearButton);
// A field of `lines` visible lines that grows to `maxLines`.
QPlainTextEdit *area(const QString &label, const QString &hint, int lines, int maxLines);
// The label row above a field: an icon and the label, the required mark in the error colour.
QWidget *labelRow(const QString &icon, const QString &label, bool required = false);
// A running save: the button is disabled and shows a small spinner in place of `label`.
void setBusy(QAbstractButton *button, bool busy, const QString &label);
// Restyles the fields under `root` after a theme change.
void restyle(QWidget *root);

} // namespace mobile_project_form_field

} // namespace tavrio
