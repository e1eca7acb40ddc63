// Opening a save that cannot be read or written the usual way: a file this player may not read is
// never called damaged, moved or replaced; a full disk at start still shows the saved progress and
// saves once there is room; a second copy of the game on one save folder reads it and never writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreFiles.h"
#include "platform/store/TestVfs.h"

namespace dd {
namespace {

using namespace dd::test;

class StoreOpening : public StoreFolder {};

// Runs `check` as a player who does not own the save: as root, in a child process that has
// become "nobody" (root reads every file); otherwise here. The number `check` returns is the
// count of its failed expectations.
int asAnotherPlayer(const std::function<int()>& check) {
    if (::geteuid() != 0) {
        return check();
    }
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(100);
        }
        ::_exit(std::min(check(), 99));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

TEST_F(StoreOpening, AFileThisPlayerMayNotReadOrWriteIsSaidAsSuchAndNeverReplaced) {
    struct Case {
        const char* name;
        fs::perms mode;
        bool readable;
    };
    for (const Case& c : {Case{"another player's file, mode 600",
                               fs::perms::owner_read | fs::perms::owner_write, false},
                          Case{"another player's file, mode 644",
                               fs::perms::owner_read | fs::perms::owner_write |
                                   fs::perms::group_read | fs::perms::others_read,
                               true}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        {
            PreferenceStore owner(file_);
            owner.setInt("Coin ammount", 700);
        }
        // Anyone may make files in the folder: only the file itself is not theirs.
        fs::permissions(dir_, fs::perms::all);
        const bool root = ::geteuid() == 0;
        fs::permissions(file_,
                        root ? c.mode : (c.readable ? fs::perms::owner_read : fs::perms::none));
        const std::string original = readBytes(file_);
        const int failed = asAnotherPlayer([&]() {
            int bad = 0;
            Log::clear();
            {
                PreferenceStore store(file_);
                bad += store.damagedFileMovedAside() ? 1 : 0;
                bad += store.fileUnreadable() == c.readable ? 1 : 0;
                bad += store.readOnly() != c.readable ? 1 : 0;
                bad += store.getInt("Coin ammount") != (c.readable ? 700 : 0) ? 1 : 0;
                bad += Log::contains("damaged") ? 1 : 0;
                bad += !Log::contains(c.readable ? "was read, but saving is off"
                                                 : "cannot be read; it is left as it is")
                           ? 1
                           : 0;
                store.setInt("Coin ammount", 5);
                bad += store.flush() ? 1 : 0;
                bad += store.flush() ? 1 : 0;
            }
            // The next launch finds it the same, not a fresh file of its own.
            PreferenceStore next(file_);
            bad += next.damagedFileMovedAside() ? 1 : 0;
            bad += next.fileUnreadable() == c.readable ? 1 : 0;
            return bad;
        });
        EXPECT_EQ(failed, 0);
        fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(readBytes(file_), original);
        EXPECT_TRUE(damagedNamesIn(dir_).empty());
    }
}

TEST_F(StoreOpening, AFullDiskAtStartShowsTheSavedProgressAndSavesOnceThereIsRoom) {
    {
        PreferenceStore first(file_);
        first.setInt("Coin ammount", 300);
        first.setString("Missions", "0110");
    }
    TestVfs vfs;
    vfs.diskFull = true;
    {
        PreferenceStore store(file_);
        EXPECT_EQ(store.getInt("Coin ammount"), 300);
        EXPECT_EQ(store.getString("Missions"), "0110");
        EXPECT_TRUE(store.readOnly());
        EXPECT_FALSE(store.damagedFileMovedAside());
        // The launch's run: its coins are kept while the disk is full, saved once it is not.
        store.setInt("Coin ammount", 385);
        EXPECT_FALSE(store.flush());
        vfs.diskFull = false;
        EXPECT_TRUE(store.flush());
        EXPECT_FALSE(store.readOnly());
        EXPECT_EQ(store.getInt("Coin ammount"), 385);
    }
    PreferenceStore next(file_);
    EXPECT_EQ(next.getInt("Coin ammount"), 385);
    EXPECT_EQ(next.getString("Missions"), "0110");
}

// A pipe's end: one byte tells the other process to go on.
void signal(int fd) {
    const char go = 'g';
    ASSERT_EQ(::write(fd, &go, 1), 1);
}
void waitFor(int fd) {
    char got = 0;
    ASSERT_EQ(::read(fd, &got, 1), 1);
}

// Two games on one folder: the first has saved a 50-coin run when the second, which started on
// the older total, finishes a 20-coin run. Its save used to put back 120 over 150.
TEST_F(StoreOpening, ASecondGameOnTheFolderShowsTheSaveButNeverWritesOverTheFirst) {
    {
        PreferenceStore start(file_);
        start.setInt("Coin ammount", 100);
    }
    int toFirst[2];
    int toSecond[2];
    ASSERT_EQ(::pipe(toFirst), 0);
    ASSERT_EQ(::pipe(toSecond), 0);
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        int status = 1;
        {
            PreferenceStore game(file_);
            const int coins = game.getInt("Coin ammount");
            signal(toSecond[1]);  // started
            waitFor(toFirst[0]);  // the second game has started too
            game.setInt("Coin ammount", coins + 50);
            status = game.flush() ? 0 : 2;
            signal(toSecond[1]);  // saved
            waitFor(toFirst[0]);  // the second game has tried to save
        }
        ::_exit(status);
    }
    waitFor(toSecond[0]);
    {
        PreferenceStore second(file_);
        EXPECT_TRUE(second.heldByAnotherGame());
        EXPECT_TRUE(Log::contains("Another copy of the game is using the saved game"));
        const int coins = second.getInt("Coin ammount");
        EXPECT_EQ(coins, 100);
        signal(toFirst[1]);
        waitFor(toSecond[0]);
        second.setInt("Coin ammount", coins + 20);
        EXPECT_FALSE(second.flush());
        signal(toFirst[1]);
        int status = 0;
        ::waitpid(first, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // The first has quit; this one still saves nothing: it played on an older total.
        EXPECT_FALSE(second.flush());
    }
    for (int fd : {toFirst[0], toFirst[1], toSecond[0], toSecond[1]}) {
        ::close(fd);
    }
    PreferenceStore next(file_);
    EXPECT_FALSE(next.heldByAnotherGame());
    EXPECT_EQ(next.getInt("Coin ammount"), 150);
    next.setInt("Coin ammount", 151);
    EXPECT_TRUE(next.flush());
}

}  // namespace
}  // namespace dd
