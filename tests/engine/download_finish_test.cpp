/*
 * Runs finish_download on a fixture record whose range plan is set by each case, over a part file
 * already holding all 2000 bytes. Each segment gives its start, its end and how far it got. A
 * complete plan must leave the record Completed and saved to the state file at once, with the data
 * under its final name. Any gap must return the missing-data error and leave the record, its plan
 * and the part file as they were.
 */
#include <ostream>
// The last step of a plain-file download: the move into place happens only when every planned byte
// arrived.

#include <gtest/gtest.h>

#include "download_fixture.hpp"
#include "engine/download/download_finish.hpp"
#include "engine/files/part_file.hpp"
#include "engine/state_load.hpp"

namespace qvn::test {
namespace {

struct FinishCase {
    const char* name;
    std::vector<Segment> plan;
    std::uint64_t downloaded;
    bool completes;
};
void PrintTo(const FinishCase& c, std::ostream* out) { *out << c.name; }

class FinishTest : public DownloadFixture, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishTest, MovesThePartFileOnlyWhenEveryRangeIsComplete) {
    const FinishCase& c = GetParam();
    const std::uint64_t id = add("/file", 2);
    edit(id, [&](Download& d) {
        d.total = 2000;
        d.resumable = true;
        d.segments = c.plan;
        d.downloaded = c.downloaded;
        d.status = Status::Downloading;
    });
    const auto part = downloads / "file.bin.qvnpart";
    // The part file is full in every case, so a failing case shows the outcome follows the plan
    // rather than the file size.
    write_file(part, std::string(2000, 'x'));
    auto part_file = PositionalFile::open(part, PositionalFile::Mode::ExistingOnly);
    ASSERT_TRUE(part_file);

    // The opened part file is moved into the call, and the last argument is left empty.
    auto finished = finish_download(*engine, id, std::move(*part_file), engine->timing.http, {});
    if (c.completes) {
        ASSERT_TRUE(finished) << finished.error().message;
        EXPECT_EQ(record(id).status, Status::Completed);
        // On disk at once, without waiting for the scheduler's next save.
        const StateFileRead saved = read_state_file(data.path());
        ASSERT_TRUE(saved.persisted) << saved.failure;
        ASSERT_EQ(saved.persisted->downloads.size(), 1u);
        EXPECT_EQ(saved.persisted->downloads[0].status, Status::Completed);
        EXPECT_EQ(saved.persisted->downloads[0].file_name, "file.bin");
        EXPECT_EQ(file("file.bin"), std::string(2000, 'x'));
        EXPECT_FALSE(path_exists(part));
    } else {
        ASSERT_FALSE(finished);
        EXPECT_EQ(finished.error(), make_missing_data_error());
        EXPECT_EQ(record(id).status, Status::Downloading);
        EXPECT_EQ(record(id).segments, c.plan);
        EXPECT_TRUE(path_exists(part));
        EXPECT_FALSE(path_exists(downloads / "file.bin"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plans, FinishTest,
    ::testing::Values(FinishCase{"EveryRangeComplete", {{0, 1000, 1000}, {1000, 2000, 2000}}, 2000, true},
                      FinishCase{"OneByteShort", {{0, 1000, 1000}, {1000, 2000, 1999}}, 1999, false},
                      FinishCase{"UntouchedRange", {{0, 1000, 1000}, {1000, 2000, 1000}}, 1000, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qvn::test
