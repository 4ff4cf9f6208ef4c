#pragma once
// Application services: the names from assets/app.json, the URL opener, quit, internet
// reachability, the screen sleep time-out, and hand-offs to the front end (clipboard, notice).
//
// The URL opener accepts only http and https addresses. Headless it records the address and
// opens nothing; otherwise it hands it to the launcher, by default the system opener
// (xdg-open) started directly, without a shell, so no character of the address is ever
// interpreted. The desktop or a mobile bridge may install its own launcher.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

class AppServices {
public:
    // Screen sleep time-outs besides a number of seconds.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    // Starts the opener for an address; false when it could not be started.
    using UrlLauncher = std::function<bool(const std::string& url)>;
    using TextHook = std::function<void(const std::string& text)>;

    explicit AppServices(Engine& engine);

    const std::string& product_name() const { return product_name_; }
    const std::string& package_id() const { return package_id_; }
    const std::string& company_name() const { return company_name_; }
    const std::string& store_url() const { return store_url_; }
    // The app store's web host ("https://..."), where its app and developer pages live.
    const std::string& store_host() const { return store_host_; }

    // True when the address was handed on (or, headless, recorded). A refused address or a
    // failed launch gives false and one log line.
    bool open_url(std::string_view url);
    const std::vector<std::string>& opened_urls() const { return opened_urls_; }
    void set_url_launcher(UrlLauncher launcher);
    // http:// or https:// (any letter case), a host, no spaces or control characters.
    static bool is_web_address(std::string_view url);

    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    bool online() const { return online_; }
    void set_online(bool on) { online_ = on; }

    // kNeverSleep, kSystemSetting or seconds (0 or more); anything else is refused with a
    // log line. The front end applies it.
    void set_screen_sleep(int timeout);
    int screen_sleep() const { return screen_sleep_; }

    // The front end shows these; without a hook the last text is only kept.
    void copy_to_clipboard(std::string text);
    const std::string& clipboard_text() const { return clipboard_text_; }
    void set_clipboard_hook(TextHook hook) { clipboard_hook_ = std::move(hook); }
    void show_notice(std::string text);
    const std::string& last_notice() const { return last_notice_; }
    void set_notice_hook(TextHook hook) { notice_hook_ = std::move(hook); }

private:
    Engine& engine_;
    std::string product_name_;
    std::string package_id_;
    std::string company_name_;
    std::string store_url_;
    std::string store_host_;
    bool quit_requested_ = false;
    bool online_ = true;
    int screen_sleep_ = kSystemSetting;
    std::vector<std::string> opened_urls_;
    UrlLauncher launcher_;
    std::string clipboard_text_;
    std::string last_notice_;
    TextHook clipboard_hook_;
    TextHook notice_hook_;

    void load_names(const std::string& path);
};

// Starts xdg-open with the address as its one argument (fork and exec, no shell), detached so
// that it leaves no zombie; false when the opener could not be started.
bool launch_system_opener(const std::string& url);

}  // namespace engine
