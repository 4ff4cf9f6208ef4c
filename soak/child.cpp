/*
 * Starts the game with fork and execv, its standard output joined to a pipe that the parent reads.
 * read_line() collects raw chunks in pending_ and cuts lines from them. wait() reaps the process
 * once and remembers the status; the destructor kills and reaps a child not yet waited for, then
 * closes the pipe. Helpers for a scratch directory and whole files follow.
 */
#include "soak/child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace soak {

Child::Child(const std::vector<std::string>& args, const std::string& stderr_file) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
        dup2(pipe_fds[1], STDOUT_FILENO);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        if (!stderr_file.empty()) {
            const int err = open(stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) dup2(err, STDERR_FILENO);
        }
        std::vector<char*> argv;
        std::string binary = HAULER_BINARY;
        argv.push_back(binary.data());
        // execv wants writable char pointers, so the arguments are copied; argv points into these
        // strings, which must not change from here on.
        std::vector<std::string> copies = args;
        for (auto& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers inherited
        // from the parent; wait() then reports 127.
        _exit(127);
    }
    // Without this the parent would hold a write end itself, and read() would never report the end
    // of the output.
    close(pipe_fds[1]);
    out_ = pipe_fds[0];
}

Child::~Child() {
    if (!reaped_) {
        kill_now();
        wait();
    }
    if (out_ >= 0) close(out_);
}

bool Child::read_line(std::string& line, int timeout_ms) {
    for (;;) {
        if (const auto nl = pending_.find('\n'); nl != std::string::npos) {
            line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return true;
        }
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) return false;
        char buf[4096];
        const ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) {
            ended_ = true;
            return false;
        }
        pending_.append(buf, static_cast<size_t>(n));
    }
}

long Child::resident_kb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

void Child::kill_now() {
    // Once reaped, the pid may belong to another process.
    if (!reaped_ && pid_ > 0) kill(pid_, SIGKILL);
}

int Child::wait() {
    if (!reaped_) {
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        // An exit code of 3 gives 3; death by SIGKILL, signal 9, gives 137.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return status_;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hauler-soak-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, so pattern holds the path afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The temporary stream closes at the end of the statement, so a child started next can read the
// text.
void write_file(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

}  // namespace soak
