// The save file's lock: an advisory lock on a small file beside it, taken without waiting.
#include "platform/store/StoreFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dd {

StoreFolderLock::~StoreFolderLock() {
    release();
}

std::filesystem::path StoreFolderLock::lockFile(const std::filesystem::path& file) {
    return std::filesystem::path(file.string() + ".lock");
}

StoreFolderLock::State StoreFolderLock::take(const std::filesystem::path& file,
                                             std::string& error) {
    // A second open of the same lock file would count as a rival to flock, so this store would
    // find itself HeldElsewhere.
    if (fd_ >= 0) {
        return State::Held;
    }
    const std::filesystem::path path = lockFile(file);
    // Close-on-exec matters because a program started from here would otherwise inherit the
    // descriptor and keep the lock alive.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot make " + path.string() + ": " + std::strerror(errno);
        return State::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close may overwrite errno.
        const int cause = errno;
        ::close(fd);
        // Only this cause stops PreferenceStore::open; after Unavailable it goes on without a
        // lock.
        if (cause == EWOULDBLOCK) {
            error = "another copy of the game holds " + path.string();
            return State::HeldElsewhere;
        }
        error = "cannot lock " + path.string() + ": " + std::strerror(cause);
        return State::Unavailable;
    }
    fd_ = fd;
    return State::Held;
}

void StoreFolderLock::release() {
    if (fd_ >= 0) {
        ::close(fd_);  // closing lets the lock go
        // Makes a repeated release, such as the destructor's, do nothing and lets take lock again.
        fd_ = -1;
    }
}

}  // namespace dd
