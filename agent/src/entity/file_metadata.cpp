/*
 * Writes a file's record as JSON, turning its creation time from microseconds into ISO 8601 text.
 */
#include "agent/src/entity/file_metadata.h"

#include "base/date_time.h"

namespace agent {

base::Json FileMetadata::toMap() const
{
    base::Json j = base::Json::object();
    j["fileId"] = base::toStd(fileId);
    j["fileName"] = base::toStd(fileName);
    j["fileSize"] = fileSize;
    j["sha256"] = base::toStd(sha256);
    j["createdAt"] = base::toStd(base::DateTime::fromMicros(createdAtMicros).toIso8601());
    return j;
}

} // namespace agent
