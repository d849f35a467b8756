// FileSizeLimit: a full disk for the length of a test, made with the file size limit.
#pragma once

#include <sys/resource.h>

#include <csignal>

// While it exists, no file of the process may grow past `bytes`: a write beyond fails with EFBIG
// as it would on a full disk (SIGXFSZ is ignored meanwhile). Works without privileges.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous;
    void (*previousHandler)(int);
};
