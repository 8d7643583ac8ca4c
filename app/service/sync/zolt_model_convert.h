#pragma once

#include "app/service/sync/zoltbak_data_type.h"
#include "base/json_util.h"

#include <initializer_list>
#include <vector>

namespace tavrio {

// Brings the well-known columns of rows from other devices to the kinds the
// local records expect. Date-times come out as ISO 8601 texts (local time
// unless the source named a zone), the form the records read.
class ZoltModelConvert final
{
public:
    using Converter = base::Json (*)(const base::Json &);

    // Converts in place with the kind's converter and answers the same list;
    // a row that cannot be converted is dropped with a console line.
    static std::vector<base::Json> &convertToVoMap(ZoltbakDataType type, std::vector<base::Json> &rows);

    // The columns every kind shares: ids, row times, deletion and authors.
    static void convertStandardColumns(base::Json &row);
    // The same with times as epoch milliseconds and the deletion flag as 0/1,
    // the form tag rows keep.
    static void convertStandardColumnsAsEpoch(base::Json &row);
    // Converts the columns the row has; absent ones stay absent.
    static void convertColumns(base::Json &row, std::initializer_list<const char *> columns, Converter convert);

    static base::Json parseInt(const base::Json &value);
    static base::Json toText(const base::Json &value);
    static base::Json parseBool(const base::Json &value);
    static base::Json parseBoolAsInt(const base::Json &value);
    static base::Json parseDateTime(const base::Json &value);
    static base::Json parseDateTimeAsEpoch(const base::Json &value);
};

} // namespace tavrio
