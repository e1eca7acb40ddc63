// SQLite's memory for the store: once the save file is open, saves take no new memory from the
// heap (they reuse what SQLite gave back), and what they write reads back whole, large texts that
// go past the recycled sizes included.
#include "platform/store/SqliteMemory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/store/PreferenceStore.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

TEST(SqliteMemory, SavesReuseTheMemoryOfTheOpenAndKeepEveryValue) {
    const fs::path dir =
        fs::temp_directory_path() / ("dd-sqlite-mem-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path file = dir / "save.db";
    // Each test runs in a process of its own: the store is the first to use SQLite.
    std::string big(300 * 1024, 'x');  // larger than the largest recycled block
    for (std::size_t i = 0; i < big.size(); i += 97) {
        big[i] = static_cast<char>('a' + i % 26);
    }
    {
        PreferenceStore store(file);
        ASSERT_TRUE(useSqliteMemoryPool());
        for (int k = 0; k < 40; ++k) {
            store.setInt("Key" + std::to_string(k), k);
        }
        // A text that fills several pages, so that each save adds several to the log.
        std::string pages(16 * 1024, '0');
        store.setString("Missions", pages);
        ASSERT_TRUE(store.flush());
        const std::size_t blocks = sqliteMemoryPoolBlocks();
        // Enough saves for the log to be folded into the file along the way (every thousand
        // pages written).
        for (int save = 0; save < 300; ++save) {
            store.setInt("Key" + std::to_string(save % 40), save);
            pages.assign(pages.size(), static_cast<char>('0' + save % 10));
            store.setString("Missions", pages);
            ASSERT_TRUE(store.flush()) << "save " << save;
        }
        EXPECT_EQ(sqliteMemoryPoolBlocks(), blocks);
        store.setString("Big", big);
        ASSERT_TRUE(store.flush());
    }
    PreferenceStore reopened(file);
    for (int k = 0; k < 40; ++k) {
        EXPECT_EQ(reopened.getInt("Key" + std::to_string(k), -1), 299 - (299 - k) % 40) << k;
    }
    EXPECT_EQ(reopened.getString("Missions"), std::string(16 * 1024, '9'));
    EXPECT_EQ(reopened.getString("Big"), big);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace dd
