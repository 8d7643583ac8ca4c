/*
 * Declares the filter panel as a view over a search controller that it does not own. The filter
 * values live in the controller; the panel keeps its widgets, a loading flag and a snapshot of the
 * tags it last drew.
 */
#pragma once

#include <QDate>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QAbstractButton;

namespace tavrio {

class MobileDocRepoSearchController;
class MobileFilterTagChip;
class MobileSpinner;

// The panel of a repository search's filter drawer: the header "筛选" with
// its close button, the creation day and the document tags.
class MobileDocRepoSearchFilterPanel final : public QWidget
{
    Q_OBJECT

public:
    using DatePicker = std::function<QCoro::Task<std::optional<QDate>>(QWidget *context, std::optional<QDate> initial)>;

    // Starts loading the tags at once, so a new panel may already report isLoadingTags().
    explicit MobileDocRepoSearchFilterPanel(MobileDocRepoSearchController *controller, QWidget *parent = nullptr);

    QAbstractButton *closeButton() const { return _close; }
    QAbstractButton *dateButton() const { return _date; }
    QAbstractButton *clearDateButton() const { return _clearDate; }
    QAbstractButton *clearTagButton() const { return _clearTag; }
    const QList<MobileFilterTagChip *> &chips() const { return _chips; }
    MobileFilterTagChip *chip(const QString &tag) const;
    bool isLoadingTags() const { return _loading; }
    QWidget *noTagsText() const { return _noTags; }

    // Tests put a scripted day picker in.
    static void setDatePickerForTesting(DatePicker picker);

Q_SIGNALS:
    // The panel does not close itself; whoever holds it in a drawer has to react to this.
    void closeRequested();

private:
    void refresh();
    void rebuildChips();
    void pickDate();
    QCoro::Task<void> loadTags();

    // Becomes null by itself when the controller is destroyed, which the slots and coroutines test
    // for.
    QPointer<MobileDocRepoSearchController> _controller;
    QAbstractButton *_close = nullptr;
    QAbstractButton *_date = nullptr;
    QAbstractButton *_clearDate = nullptr;
    QAbstractButton *_clearTag = nullptr;
    MobileSpinner *_spinner = nullptr;
    QWidget *_noTags = nullptr;
    QWidget *_chipStrip = nullptr;
    QList<MobileFilterTagChip *> _chips;
    // The names and the selection the chips were last built from; rebuildChips() compares them
    // with the picker to skip needless work.
    QStringList _shownTags;
    QStringList _shownSelected;
    bool _loading = false;
};

} // namespace tavrio
