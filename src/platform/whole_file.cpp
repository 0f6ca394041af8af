// Whole-file reading and writing. A file is written beside its final name and renamed
// over it only when every byte is on disk, so a failed save never destroys the old file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <new>

#include "platform/platform.h"

namespace platform {

namespace {

bool write_all(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Creates a fresh file next to `path` with the permissions a plain create would give
// (0666 less the umask); `temp` receives its name.
int create_temp_beside(const std::string& path, std::string& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".part-%ld-%llx", long(getpid()),
                      static_cast<unsigned long long>(read_time_stamp_counter() + attempt));
        temp = path + suffix;
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

std::optional<std::vector<uint8_t>> read_whole_file(const std::string& path, size_t max_bytes) {
    // Opened without waiting, so a FIFO (which would block the open until a writer comes)
    // or a device is refused at once; only a regular file is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        uint64_t(st.st_size) > uint64_t(PTRDIFF_MAX) || uint64_t(st.st_size) > max_bytes) {
        ::close(fd);
        return std::nullopt;
    }
    // The size found here bounds the read: a file that grows meanwhile is cut there, one
    // that shrinks ends at its end.
    const size_t size = size_t(st.st_size);
    // A file too large for the memory there is is a file that can't be read.
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return std::nullopt;
    }
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd, bytes.data() + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        done += size_t(n);
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

bool write_whole_file(const std::string& path, const void* data, size_t size) {
    if (path.empty() || (size > 0 && !data)) return false;
    std::string temp;
    int fd = create_temp_beside(path, temp);
    if (fd < 0) return false;
    bool ok = write_all(fd, static_cast<const uint8_t*>(data), size);
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace platform
