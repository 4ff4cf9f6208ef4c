/*
 * Passes each log line to the registered sinks in the order they were added, under one lock, and
 * implements the console and file sinks, which flush after every line.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

void ConsoleSink::write(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Appends to an existing file. If opening fails, file_ stays null and write() drops its lines.
FileSink::FileSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileSink::~FileSink() {
    if (file_) std::fclose(file_);
}

void FileSink::write(std::string_view line) {
    if (!file_) return;
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}

Log& Log::global() {
    static Log log;
    return log;
}

void Log::add_sink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(mutex_);
    sinks_.push_back(std::move(sink));
}

void Log::remove_sink(const LogSink* sink) {
    std::lock_guard lock(mutex_);
    // Matches by address, so a sink added twice goes entirely and an unknown pointer removes
    // nothing.
    std::erase_if(sinks_, [sink](const auto& s) { return s.get() == sink; });
}

void Log::clear_sinks() {
    std::lock_guard lock(mutex_);
    sinks_.clear();
}

void Log::write(std::string_view line) {
    std::lock_guard lock(mutex_);
    for (auto& sink : sinks_) sink->write(line);
}

}  // namespace engine
