// An SQLite file layer for tests, put in front of the system's one while it lives: it can play a
// full disk, and it can write down every change it passes on (writes, truncations, syncs,
// deletions) so that a test can rebuild the files as the disk would hold them after a power cut
// at any moment.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace dd::test {

struct VfsOp {
    enum class Kind { Create, Write, Truncate, Sync, Delete, Mark };
    Kind kind;
    std::string file;         // the full path SQLite opened (empty for a Mark)
    std::int64_t offset = 0;  // Write: where; Truncate: the new size; Mark: the test's number
    std::string bytes;        // Write: what
};

class TestVfs {
  public:
    // Becomes SQLite's default file layer; the one before it comes back in the destructor.
    TestVfs();
    ~TestVfs();
    TestVfs(const TestVfs&) = delete;
    TestVfs& operator=(const TestVfs&) = delete;

    // Writes that would make a file larger fail as on a full disk; the log index cannot grow.
    bool diskFull = false;
    // Syncs return at once without reaching the disk (for throwaway files a test makes by the
    // hundred).
    bool skipSyncs = false;
    // Every change to a file whose path starts with this is written down in ops().
    void record(std::string pathPrefix) { prefix_ = std::move(pathPrefix); }
    void stopRecording() { prefix_.clear(); }
    // A test's own note in the sequence of changes (what had been promised by then).
    void mark(std::int64_t number) { ops_.push_back({VfsOp::Kind::Mark, {}, number, {}}); }
    const std::vector<VfsOp>& ops() const { return ops_; }
    // How often SQLite slept through this layer (waiting for another program's lock).
    int sleeps = 0;
    // Called at the start of every sync of a file (whether recorded or not).
    std::function<void(const std::string& file)> onSync;

    bool recording(const std::string& file) const {
        return !prefix_.empty() && file.rfind(prefix_, 0) == 0;
    }
    void add(VfsOp op) { ops_.push_back(std::move(op)); }

    static TestVfs* current();
    sqlite3_vfs* base() const { return base_; }

  private:
    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs vfs_{};
    std::string prefix_;
    std::vector<VfsOp> ops_;
};

// How the game stopped at a change of a recording.
enum class Stop {
    PowerCut,          // every write not yet synced is lost
    PowerCutSomeKept,  // each write not yet synced reached the disk by chance (disks reorder)
    Killed,            // the process died: the system keeps every write it was given
};

// The files as they are found after the game stopped at change `cut` (the changes before it
// happened, the rest did not): path -> bytes. After a power cut, synced bytes are always there,
// and a file exists once a sync in its folder made its name last.
std::vector<std::pair<std::string, std::string>> filesAfterStop(const std::vector<VfsOp>& ops,
                                                                std::size_t cut, Stop how,
                                                                std::mt19937& chance);

}  // namespace dd::test
