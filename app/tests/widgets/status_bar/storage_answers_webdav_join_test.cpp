#include "app/tests/widgets/status_bar/storage_answers.h"

namespace tavrio::test {

// Every read of a join's key check, compaction, a send's clean-up and a
// restore against every answer, on an rclone WebDAV server.
INSTANTIATE_TEST_SUITE_P(WebDavJoin, StorageAnswersTest, ::testing::ValuesIn(answerCells("webdav", CellPart::others)),
                         answerCellName);

// The reads the sync makes have their rows.
INSTANTIATE_TEST_SUITE_P(WebDav, ReadKindsTest, ::testing::Values("webdav"));

} // namespace tavrio::test
