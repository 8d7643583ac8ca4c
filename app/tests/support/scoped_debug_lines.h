#pragma once

#include <QLoggingCategory>

namespace tavrio::test {

// Turns one logging category's debug lines on while it lives, as the rule
// "<category>.debug=true" would, and gives the category its state back.
class ScopedDebugLines final
{
public:
    explicit ScopedDebugLines(const QLoggingCategory &category)
        : _category(const_cast<QLoggingCategory &>(category)), _was(category.isDebugEnabled())
    {
        _category.setEnabled(QtDebugMsg, true);
    }
    ~ScopedDebugLines() { _category.setEnabled(QtDebugMsg, _was); }
    ScopedDebugLines(const ScopedDebugLines &) = delete;
    ScopedDebugLines &operator=(const ScopedDebugLines &) = delete;

private:
    QLoggingCategory &_category;
    bool _was;
};

} // namespace tavrio::test
