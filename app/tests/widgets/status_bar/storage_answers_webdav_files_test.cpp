#include "app/tests/widgets/status_bar/storage_answers.h"

namespace tavrio::test {

// Every read of a file's way against every answer, on an rclone WebDAV server.
INSTANTIATE_TEST_SUITE_P(WebDavFiles, StorageAnswersTest, ::testing::ValuesIn(answerCells("webdav", CellPart::files)),
                         answerCellName);

} // namespace tavrio::test
