/*
 * Loads a whole regular file into the caller's string, up to a size limit, and reports failure
 * through the returned message, which is empty on success. The checks run on the opened
 * descriptor, so they concern the same file that is then read.
 */
#include "engine/data/data_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::string ReadDataFile(const std::string& path, std::string& text, size_t maxBytes) {
    text.clear();
    // Non-blocking, so that opening a pipe with no writer cannot hang; checked before reading.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fmt::format("{}: cannot be read ({})", path, std::strerror(errno));
    struct stat st {};
    std::string error;
    if (fstat(fd, &st) != 0) {
        error = fmt::format("{}: cannot be read ({})", path, std::strerror(errno));
    } else if (!S_ISREG(st.st_mode)) {
        error = fmt::format("{}: is not a regular file", path);
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = fmt::format("{}: is {} bytes, more than the {} a data file may hold", path,
                            static_cast<long long>(st.st_size), maxBytes);
    } else {
        // Reads one byte past the limit, in case the file grew since it was measured.
        text.resize(maxBytes + 1);
        size_t got = 0;
        while (got < text.size()) {
            // A read may give less than asked for, so each one continues where the last ended,
            // until the end of the file or a full buffer.
            const ssize_t n = read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = fmt::format("{}: cannot be read ({})", path, std::strerror(errno));
                break;
            }
            if (n == 0)
                break;
            got += static_cast<size_t>(n);
        }
        // With a limit of 10 the buffer is 11 bytes: a 4-byte file is cut to 4, while 11 bytes
        // read means the file is too big.
        text.resize(got);
        if (error.empty() && got > maxBytes)
            error =
                fmt::format("{}: is more than the {} bytes a data file may hold", path, maxBytes);
    }
    close(fd);
    // A failed read leaves no partial text behind.
    if (!error.empty())
        text.clear();
    return error;
}

}  // namespace engine
