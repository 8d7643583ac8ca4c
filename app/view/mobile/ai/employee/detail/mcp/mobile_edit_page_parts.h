#pragma once

#include <QString>

#include <functional>

class QPlainTextEdit;
class QWidget;

namespace tavrio {
class MobileFilledButton;
class MobileSpinner;
} // namespace tavrio

namespace tavrio::mobile {

// The pieces the MCP server and skill edit pages share.
struct MobileEditPageParts
{
    // A field under its label, with a muted help line below when one is given.
    static QWidget *labelled(const QString &label, QWidget *field, const QString &help = {});
    // A multi-line field of `lines` visible lines; Tab leaves it.
    static QPlainTextEdit *textArea(const QString &label, const QString &hint, int lines);
    // `content` in a vertical scroll area without a horizontal bar.
    static QWidget *scrolling(QWidget *content);
    // The strip along the bottom edge with its thin top border, holding `button`.
    static QWidget *bottomBar(MobileFilledButton *button);
    // Shows the button's label, or, while `busy`, disables it and spins in its place.
    static void showBusy(MobileFilledButton *button, MobileSpinner *spinner, bool busy, const QString &label);

    struct Frame
    {
        MobileFilledButton *save = nullptr;
        MobileSpinner *spinner = nullptr;
    };
    // Lays into `page` the settings scaffold with `title`, back and `form`
    // scrolling, over the bottom bar's save button (its spinner hidden in it).
    static Frame frame(QWidget *page, const QString &title, QWidget *form, const QString &saveText,
                       std::function<void()> onSave, std::function<void()> onBack);
};

} // namespace tavrio::mobile
