#pragma once
// The debug log. Lines are kept exactly as written (no prefix, no trimming), so that tests
// can assert the game's own log texts letter for letter. Lines come from the frame's thread,
// and from frame steps that run beside the others (parallel_steps.h); sinks are added and
// removed on the frame's thread.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(std::string_view line) = 0;
};

class ConsoleSink : public LogSink {
public:
    void write(std::string_view line) override;
};

class FileSink : public LogSink {
public:
    explicit FileSink(const std::string& path);
    ~FileSink() override;
    void write(std::string_view line) override;
    bool is_open() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
};

// Keeps every line in memory; the scenario runner and tests read it back.
class MemorySink : public LogSink {
public:
    void write(std::string_view line) override { lines_.emplace_back(line); }
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

class Log {
public:
    // The process-wide log. Sinks are added by main() or a test; with none, lines are dropped.
    static Log& global();

    void add_sink(std::shared_ptr<LogSink> sink);
    void remove_sink(const LogSink* sink);
    void clear_sinks();
    void write(std::string_view line);

private:
    // Frame steps that run side by side may log: each line reaches every sink whole. Recursive,
    // so that a sink which logs does not lock itself out.
    std::recursive_mutex mutex_;
    std::vector<std::shared_ptr<LogSink>> sinks_;
};

inline void log_line(std::string_view line) { Log::global().write(line); }

}  // namespace engine
