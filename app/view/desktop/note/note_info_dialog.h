#pragma once

#include "base/date_time.h"

#include <QString>

#include <optional>

class QWidget;

namespace tavrio {

class NoteItemProvider;

// "详情信息": the note's name, uuid (copyable), size and times.
class NoteInfoDialog final
{
public:
    struct Values
    {
        QString title;
        QString uuid;
        qint64 contentLength = 0;
        std::optional<base::DateTime> createTime;
        std::optional<base::DateTime> updateTime;

        static Values of(const NoteItemProvider &provider);
    };

    // Characters of the stored content / 1024, two decimals.
    static QString sizeText(qint64 characters);
    static QWidget *build(const Values &values);
    static void show(QWidget *context, const Values &values);
};

} // namespace tavrio
