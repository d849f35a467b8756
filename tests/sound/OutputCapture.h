// OutputCapture: collects what the code under test writes to standard output and standard error.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

// Points file descriptors 1 and 2 at temporary files from construction until finish(), so that
// printf and fprintf(stderr) lines of the code under test can be compared byte for byte.
class OutputCapture {
public:
    OutputCapture() {
        std::fflush(stdout);
        std::fflush(stderr);
        redirect(1, &out_);
        redirect(2, &err_);
    }
    ~OutputCapture() { finish(); }
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // Restores the descriptors; the texts stay readable afterwards.
    void finish() {
        if (finished_) return;
        finished_ = true;
        std::fflush(stdout);
        std::fflush(stderr);
        outText_ = restore(1, &out_);
        errText_ = restore(2, &err_);
    }
    const std::string& out() {
        finish();
        return outText_;
    }
    const std::string& err() {
        finish();
        return errText_;
    }

private:
    struct Redirect {
        std::FILE* file = nullptr;
        int saved = -1;
    };

    static void redirect(int fd, Redirect* r) {
        r->file = std::tmpfile();
        r->saved = dup(fd);
        if (r->file && r->saved >= 0) dup2(fileno(r->file), fd);
    }

    static std::string restore(int fd, Redirect* r) {
        std::string text;
        if (r->saved >= 0) {
            dup2(r->saved, fd);
            close(r->saved);
        }
        if (r->file) {
            std::rewind(r->file);
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, r->file)) > 0) text.append(buffer, n);
            std::fclose(r->file);
        }
        return text;
    }

    Redirect out_;
    Redirect err_;
    std::string outText_;
    std::string errText_;
    bool finished_ = false;
};
