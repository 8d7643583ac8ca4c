#include "app/tests/widgets/status_bar/storage_answers.h"

namespace tavrio::test {

// Every read of a file's way against every answer, on a moto S3 server.
INSTANTIATE_TEST_SUITE_P(S3Files, StorageAnswersTest, ::testing::ValuesIn(answerCells("s3", CellPart::files)),
                         answerCellName);

} // namespace tavrio::test
