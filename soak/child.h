#pragma once
// The game as a child process for the soak runs: started with arguments, its standard output
// read line by line, its resident memory sampled, and killed when a run says so.
#include <sys/types.h>

#include <string>
#include <vector>

namespace soak {

class Child {
public:
    // Starts HAULER_BINARY with `args`; stderr goes to `stderr_file` (empty: inherited).
    Child(const std::vector<std::string>& args, const std::string& stderr_file = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The next whole line of standard output, waiting at most `timeout_ms`; false at the end of
    // the output or on time-out.
    bool read_line(std::string& line, int timeout_ms);
    // True once the standard output has closed (the game has ended).
    bool output_ended() const { return ended_; }
    // Resident memory in kB (VmRSS), 0 once the process is gone.
    long resident_kb() const;
    void kill_now();
    // Waits for the end; the exit status (128 + signal when killed by one).
    int wait();
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string pending_;
    bool reaped_ = false;
    bool ended_ = false;
    int status_ = 0;
};

// A scratch directory removed at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);

}  // namespace soak
