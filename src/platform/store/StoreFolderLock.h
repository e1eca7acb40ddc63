// One game at a time on a save file: the lock a store takes beside its file for as long as it
// lives. Two copies of the game on one data folder would each write the keys they hold in
// memory, and the last to save would put back an older coin total over the other's newer one.
#pragma once

#include <filesystem>
#include <string>

namespace dd {

class StoreFolderLock {
  public:
    enum class State {
        Held,           // this store may write the file
        HeldElsewhere,  // another process holds it: read the file, never write it
        Unavailable,    // no lock can be taken here (a read-only folder): nothing to guard
    };

    StoreFolderLock() = default;
    ~StoreFolderLock();
    StoreFolderLock(const StoreFolderLock&) = delete;
    StoreFolderLock& operator=(const StoreFolderLock&) = delete;

    // Takes "<file>.lock" without waiting; `error` says why when it is not Held. The lock goes
    // with the process, so a game that crashed or was killed leaves nothing held.
    State take(const std::filesystem::path& file, std::string& error);
    void release();
    bool held() const { return fd_ >= 0; }

    static std::filesystem::path lockFile(const std::filesystem::path& file);

  private:
    int fd_ = -1;
};

}  // namespace dd
