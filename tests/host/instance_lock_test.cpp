/*
 * Tests lock_data_folder, an exclusive lock on a data folder. Within one process, a second attempt
 * fails with HeldElsewhere until the first FileLock goes out of scope, and a missing folder gives
 * Unavailable. Across forked processes, exactly one of several simultaneous attempts succeeds. The
 * racing test uses two pipes as barriers, so that no child releases what it got before every child
 * has tried.
 */
#include "host/instance/instance_lock.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "support/temp_dir.hpp"

namespace qvn {
namespace {

TEST(InstanceLock, SecondHolderIsToldTheLockIsTakenUntilTheFirstLetsGo) {
    test::TempDir folder;
    {
        Result<FileLock, LockFailure> first = lock_data_folder(folder.path());
        ASSERT_TRUE(first);
        Result<FileLock, LockFailure> second = lock_data_folder(folder.path());
        ASSERT_FALSE(second);
        EXPECT_EQ(second.error(), LockFailure::HeldElsewhere);
    }
    // The first lock was released at the end of the inner scope, so this attempt succeeds; the
    // returned lock is a temporary and is dropped at once.
    EXPECT_TRUE(lock_data_folder(folder.path()));
    EXPECT_EQ(lock_data_folder(folder / "missing").error(), LockFailure::Unavailable);
}

// Several processes start at once: exactly one of them may run the engine.
TEST(InstanceLock, RacingProcessesLeaveExactlyOneHolder) {
    test::TempDir folder;
    constexpr int kRacers = 6;
    int tried[2];
    int release[2];
    ASSERT_EQ(::pipe(tried), 0);
    ASSERT_EQ(::pipe(release), 0);
    std::vector<pid_t> racers;
    for (int i = 0; i < kRacers; ++i) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child ends with _exit, so it never returns into the fork loop or runs the exit
        // handlers copied from the parent.
        if (child == 0) {
            ::close(tried[0]);
            ::close(release[1]);
            Result<FileLock, LockFailure> lock = lock_data_folder(folder.path());
            // The exit status carries the outcome to the parent: 0 for a held lock, 1 for
            // HeldElsewhere, and 2 for any other failure, which both final counts reject.
            char byte = 1;
            (void)::write(tried[1], &byte, 1);
            (void)::read(release[0], &byte, 1);  // hold what we got until every racer has tried
            ::_exit(lock ? 0 : lock.error() == LockFailure::HeldElsewhere ? 1 : 2);
        }
        racers.push_back(child);
    }
    ::close(tried[1]);
    ::close(release[0]);
    for (int i = 0; i < kRacers; ++i) {
        char byte;
        // Each child writes one byte after its attempt, so reading kRacers bytes means all have
        // tried.
        ASSERT_EQ(::read(tried[0], &byte, 1), 1);
    }
    ::close(release[1]);  // every racer has tried: let them end
    ::close(tried[0]);
    int holders = 0;
    int refused = 0;
    for (pid_t racer : racers) {
        int status = 0;
        ASSERT_EQ(::waitpid(racer, &status, 0), racer);
        ASSERT_TRUE(WIFEXITED(status));
        holders += WEXITSTATUS(status) == 0;
        refused += WEXITSTATUS(status) == 1;
    }
    EXPECT_EQ(holders, 1);
    EXPECT_EQ(refused, kRacers - 1);
}

}  // namespace
}  // namespace qvn
