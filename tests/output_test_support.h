// Test support for the output channel and the print job: a scratch folder,
// whole-file reads, LPT1 pointed at a path, and FIFOs read from the test.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

// A fresh folder under /tmp, removed with everything in it at the end.
class ScratchFolder {
  public:
    ScratchFolder() {
        char pattern[] = "/tmp/docreader-out-XXXXXX";
        Path_ = mkdtemp(pattern);
        chmod(Path_.c_str(), 0755);
    }
    ~ScratchFolder() {
        const std::string command = "rm -rf '" + Path_ + "'";
        if (std::system(command.c_str()) != 0) {
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string Path(const std::string& name) const { return Path_ + "/" + name; }

  private:
    std::string Path_;
};

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline bool FileExists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// LPT1 leads to `path` while the object lives.
class PrinterAt {
  public:
    explicit PrinterAt(const std::string& path) { setenv("DOCREADER_LPT1", path.c_str(), 1); }
    ~PrinterAt() { unsetenv("DOCREADER_LPT1"); }
    PrinterAt(const PrinterAt&) = delete;
    PrinterAt& operator=(const PrinterAt&) = delete;
};

// A FIFO with its read end open (non-blocking), so that a writer can open it.
class FifoReader {
  public:
    explicit FifoReader(const std::string& path) {
        mkfifo(path.c_str(), 0644);
        Fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    }
    ~FifoReader() { Close(); }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;
    // Everything the FIFO holds now, without waiting.
    std::string TakeWaiting() {
        std::string bytes;
        char chunk[4096];
        ssize_t got;
        while (Fd_ >= 0 && (got = read(Fd_, chunk, sizeof chunk)) > 0) {
            bytes.append(chunk, static_cast<size_t>(got));
        }
        return bytes;
    }
    // What one read of the empty FIFO returns: 0 at end of file (no writer),
    // -1 while a writer holds it.
    ssize_t ReadResult() {
        char byte;
        return read(Fd_, &byte, 1);
    }
    void Close() {
        if (Fd_ >= 0) {
            close(Fd_);
            Fd_ = -1;
        }
    }

  private:
    int Fd_ = -1;
};

// Runs `body` with the effective user id of an unprivileged user when the
// tests run as root, so that file permissions hold. False when that user
// cannot be taken on (the body has not run).
template <typename Body>
bool AsUnprivilegedUser(Body body) {
    const bool root = geteuid() == 0;
    if (root && seteuid(65534) != 0) {
        return false;
    }
    body();
    if (root && seteuid(0) != 0) {
        std::abort();
    }
    return true;
}
