/*
 * Loads the application's names once, at construction, and carries later requests from the engine
 * to the system or the front end. An address must pass is_web_address before anything else
 * happens; it is then recorded when headless, or given to the installed launcher, with
 * launch_system_opener as the fallback. Clipboard and notice texts are stored before their hook
 * runs, so the hook and the getter see the same string. Refused input leaves the earlier state as
 * it was.
 */
#include "engine/app/app_services.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/runtime/engine.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"

namespace engine {

namespace {

constexpr const char* kSystemOpener = "xdg-open";
constexpr size_t kMaxUrlLength = 2048;
constexpr size_t kMaxLoggedUrl = 120;  // characters of a refused address shown in the log
// The status shells use for a command that was not found. Nothing here reads it: the grandchild is
// not waited for, and the pipe carries the failure.
constexpr int kExecFailed = 127;

// A refused address as it may appear in the log: no control characters, bounded length.
std::string loggable(std::string_view url) {
    std::string s;
    for (char ch : url.substr(0, kMaxLoggedUrl)) {
        const auto c = static_cast<unsigned char>(ch);
        // The unsigned value matters: as a signed char, a byte from 0x80 up is negative, would
        // compare below 0x20 and turn UTF-8 text into question marks.
        s += (c < 0x20 || c == 0x7f) ? '?' : ch;
    }
    if (url.size() > kMaxLoggedUrl) s += "...";
    return s;
}

// Only s is folded, and only its ASCII letters, so the prefix must be given in lower case; one
// with a capital letter never matches.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

AppServices::AppServices(Engine& engine) : engine_(engine), online_(!engine.config().offline) {
    load_names(engine_.config().assets_dir + "/app.json");
}

void AppServices::load_names(const std::string& path) {
    nlohmann::json doc;
    std::string error;
    if (!read_json_file(path, path, doc, error)) {
        log_line(fmt::format("app: {}; the application names are empty", error));
        return;
    }
    // Collects the keys that are absent or not text so that they share one log line, such as
    // "package_id, store_url". Their members stay empty.
    std::string missing;
    auto read = [&](const char* key, std::string& out) {
        // The contains test also keeps operator[] from inserting a null entry for an absent key. A
        // root that is not an object reports all five keys.
        if (doc.is_object() && doc.contains(key) && doc[key].is_string())
            out = doc[key].get<std::string>();
        else
            missing += missing.empty() ? key : std::string(", ") + key;
    };
    read("product_name", product_name_);
    read("package_id", package_id_);
    read("company_name", company_name_);
    read("store_url", store_url_);
    read("store_host", store_host_);
    if (!missing.empty()) log_line(fmt::format("app: {} lacks the text {}", path, missing));
}

bool AppServices::is_web_address(std::string_view url) {
    if (url.size() > kMaxUrlLength) return false;
    std::string_view rest;
    if (starts_with_nocase(url, "https://"))
        rest = url.substr(8);
    else if (starts_with_nocase(url, "http://"))
        rest = url.substr(7);
    else
        return false;
    if (rest.empty() || rest.front() == '/') return false;  // no host
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool AppServices::open_url(std::string_view url) {
    if (!is_web_address(url)) {
        log_line(fmt::format("app: refused to open \"{}\": only http and https addresses are opened", loggable(url)));
        return false;
    }
    // A string_view need not end in a zero byte, while the launcher takes a std::string and exec
    // needs a terminated argument.
    std::string address(url);
    if (engine_.config().headless) {
        opened_urls_.push_back(std::move(address));
        return true;
    }
    const bool started = launcher_ ? launcher_(address) : launch_system_opener(address);
    if (!started) log_line(fmt::format("app: could not start the opener for \"{}\"", loggable(url)));
    return started;
}

void AppServices::set_url_launcher(UrlLauncher launcher) { launcher_ = std::move(launcher); }

void AppServices::set_screen_sleep(int timeout) {
    // Of the negative values only -1 and -2 pass; -3 is refused and the previous setting stays.
    if (timeout < 0 && timeout != kNeverSleep && timeout != kSystemSetting) {
        log_line(fmt::format("app: screen sleep time-out {} refused", timeout));
        return;
    }
    screen_sleep_ = timeout;
}

void AppServices::copy_to_clipboard(std::string text) {
    clipboard_text_ = std::move(text);
    if (clipboard_hook_) clipboard_hook_(clipboard_text_);
}

void AppServices::show_notice(std::string text) {
    last_notice_ = std::move(text);
    if (notice_hook_) notice_hook_(last_notice_);
}

bool launch_system_opener(const std::string& url) {
    // Everything the children need is made before fork: after it only exec and _exit are called.
    char* const argv[] = {const_cast<char*>(kSystemOpener), const_cast<char*>(url.c_str()), nullptr};
    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    // Setting close-on-exec at creation leaves no gap in which another thread could fork and exec
    // with a copy of the write end, which would hold up the read below.
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        // The intermediate child exits at once, so the opener is adopted by init and reaped there.
        const pid_t opener = fork();
        if (opener == 0) {
            execvp(kSystemOpener, argv);
            // Saved first, because write may change errno.
            const int err = errno;
            (void)!write(report[1], &err, sizeof err);
            // _exit skips the exit handlers and stdio buffers copied from the parent, which would
            // otherwise run or be flushed twice.
            _exit(kExecFailed);
        }
        _exit(opener < 0 ? 1 : 0);
    }
    // The parent must drop its own write end, or the read below would never reach end of file.
    close(report[1]);
    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // ECHILD: the application reaps its children itself (SIGCHLD ignored); the pipe still tells.
    bool forked = waited < 0 ? errno == ECHILD : (WIFEXITED(status) && WEXITSTATUS(status) == 0);
    int exec_error = 0;
    ssize_t n;
    do {
        // Blocks until the grandchild has either replaced itself (0 bytes) or reported its errno
        // (sizeof int bytes).
        n = read(report[0], &exec_error, sizeof exec_error);
    } while (n < 0 && errno == EINTR);
    close(report[0]);
    // Both tests are needed: when the second fork fails nobody writes to the pipe, so n is 0
    // although no opener runs.
    return forked && n == 0;
}

}  // namespace engine
