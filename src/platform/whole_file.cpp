// Whole-file reading and writing. A file is written beside its final name and put in its
// place only when every byte is on disk, so a failed save never destroys the old file;
// several files are put in place together or not at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <mutex>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/platform.h"

namespace platform {

void ignore_file_size_signal() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

namespace {

// The cause of a failed write, for the message. A write past the process's file-size
// limit (EFBIG) fails as a full disk does, and says which limit it met.
std::string failure_text(int error) {
    if (error == EFBIG) return "the file size limit of this program was reached (File too large)";
    return std::strerror(error);
}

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

namespace {

std::optional<std::vector<uint8_t>> read_file_reporting(const std::string& path, size_t max_bytes,
                                                        const ReadProgress& progress) {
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
    if (progress && !progress(0, size)) {
        ::close(fd);
        return std::nullopt;
    }
    const size_t chunk = progress ? READ_CHUNK_BYTES : SIZE_MAX;
    while (done < size) {
        ssize_t n = ::read(fd, bytes.data() + done, std::min(chunk, size - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        done += size_t(n);
        if (progress && !progress(done, size)) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

}  // namespace

FileInfo file_info(const std::string& path) {
    FileInfo info;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            info.kind = FileKind::Unreachable;
            info.error = errno;
        }
        return info;
    }
    if (S_ISREG(st.st_mode)) {
        info.kind = FileKind::Regular;
        info.size = st.st_size < 0 ? 0 : uint64_t(st.st_size);
    } else if (S_ISDIR(st.st_mode)) {
        info.kind = FileKind::Folder;
    } else if (S_ISFIFO(st.st_mode)) {
        info.kind = FileKind::Fifo;
    } else if (S_ISSOCK(st.st_mode)) {
        info.kind = FileKind::Socket;
    } else {
        info.kind = FileKind::Device;
    }
    return info;
}

std::optional<std::vector<uint8_t>> read_whole_file(const std::string& path, size_t max_bytes) {
    return read_file_reporting(path, max_bytes, ReadProgress{});
}

std::optional<std::vector<uint8_t>> read_whole_file(const std::string& path, const ReadProgress& progress) {
    return read_file_reporting(path, SIZE_MAX, progress);
}

bool write_files_together(const std::vector<FileToWrite>& files, std::string& reason) {
    reason.clear();
    ignore_file_size_signal();
    struct Pending {
        std::string temp;
        bool existed = false;
        bool exchanged = false;  // the temporary name now holds the old file
    };
    std::vector<Pending> pending(files.size());
    auto fail = [&](const std::string& path, int error) {
        reason = path + ": " + failure_text(error);
        for (Pending& p : pending)
            if (!p.temp.empty()) ::unlink(p.temp.c_str());
        return false;
    };

    // Everything is written beside its target first; nothing is replaced yet.
    for (size_t i = 0; i < files.size(); ++i) {
        const FileToWrite& file = files[i];
        if (file.path.empty()) return fail("(no name)", ENOENT);
        if (file.size > 0 && !file.data) return fail(file.path, EINVAL);
        struct stat old;
        bool keep_mode = false;
        mode_t mode = 0;
        if (::lstat(file.path.c_str(), &old) == 0) {
            // A symbolic link is replaced by the file, as a plain rename does; a folder, a
            // FIFO or a device is not replaced.
            if (!S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
                return fail(file.path, S_ISDIR(old.st_mode) ? EISDIR : EEXIST);
            pending[i].existed = true;
            keep_mode = S_ISREG(old.st_mode);
            mode = old.st_mode & 07777;
        } else if (errno != ENOENT) {
            return fail(file.path, errno);
        }
        const int fd = create_temp_beside(file.path, pending[i].temp);
        if (fd < 0) {
            const int error = errno;
            pending[i].temp.clear();
            return fail(file.path, error);
        }
        // The new file keeps the permission bits of the one it replaces.
        bool ok = !keep_mode || ::fchmod(fd, mode) == 0;
        ok = ok && write_all(fd, static_cast<const uint8_t*>(file.data), file.size);
        ok = ok && ::fsync(fd) == 0;
        const int error = errno;
        if (::close(fd) != 0 && ok) return fail(file.path, errno);
        if (!ok) return fail(file.path, error);
    }

    // Then every target is replaced. An existing one is exchanged with its new file, so a
    // later failure can swap the old contents back; a new one is simply renamed.
    for (size_t i = 0; i < files.size(); ++i) {
        Pending& p = pending[i];
        const char* target = files[i].path.c_str();
        int done = -1;
        if (p.existed) {
            done = ::renameat2(AT_FDCWD, p.temp.c_str(), AT_FDCWD, target, RENAME_EXCHANGE);
            if (done == 0) p.exchanged = true;
        }
        if (done != 0 && (!p.existed || errno == EINVAL || errno == ENOSYS)) {
            done = ::rename(p.temp.c_str(), target);
        }
        if (done != 0) {
            const int error = errno;
            for (size_t j = 0; j < i; ++j) {
                Pending& q = pending[j];
                if (q.exchanged) {
                    ::renameat2(AT_FDCWD, q.temp.c_str(), AT_FDCWD, files[j].path.c_str(), RENAME_EXCHANGE);
                } else if (!q.existed) {
                    ::rename(files[j].path.c_str(), q.temp.c_str());
                }
            }
            return fail(files[i].path, error);
        }
    }
    for (const Pending& p : pending)
        if (p.exchanged) ::unlink(p.temp.c_str());  // the old contents
    return true;
}

bool write_whole_file(const std::string& path, const void* data, size_t size) {
    std::string reason;
    return write_files_together({FileToWrite{path, data, size}}, reason);
}

}  // namespace platform
