#pragma once

#include "app/widgets/desktop/desktop_kit_style.h"

#include <QLabel>

namespace tavrio {

// The label above an account form field; give it the field as buddy so
// assistive tools name the field by it.
class DesktopAuthFieldLabel : public QLabel
{
    Q_OBJECT

public:
    DesktopAuthFieldLabel(const QString &text, const DesktopAuthStyle &style, QWidget *parent = nullptr);

private:
    void restyle();

    DesktopAuthStyle _style;
};

} // namespace tavrio
