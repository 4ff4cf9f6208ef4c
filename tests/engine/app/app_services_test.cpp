// Application services: names, the URL opener, reachability, screen sleep.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app_services.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "tests/engine/scene/scene_fixture.h"

using namespace engine;

namespace {

// Checks that the engine's application services open just web addresses, report names, follow the
// offline setting and validate sleep time-outs. The two address tables feed the opener tests: a
// headless engine records what it accepts, while a windowed one passes it to a launcher that the
// test supplies. A memory sink, attached to the global log for the length of each test, lets the
// tests count the lines that refusals and failures leave.
const char* const kAccepted[] = {
    "https://play.google.com/store/apps/details?id=com.hauler.truckdriving",
    "http://example.com",
    "HTTPS://Example.com/path#frag",
    "https://example.com/a$(touch%20x);b",  // handed over as one argument: nothing runs it
};

// Order matters here: the headless test expects one log line per entry, in table order, and reads
// the line at index 1 as the ftp refusal. An entry put before it shifts that index.
const char* const kRefused[] = {
    "",
    "ftp://example.com/file",
    "file:///etc/passwd",
    "javascript:alert(1)",
    "market://details?id=x",
    "https://",
    "https:///path",
    "http:/example.com",
    "https://example.com/a b",
    "https://example.com/\n--help",
    "-https://example.com",
    " https://example.com",
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override { Log::global().add_sink(log); }
    void TearDown() override { Log::global().remove_sink(log.get()); }
    std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
};

TEST_F(AppTest, HeadlessRecordsWebAddressesAndRefusesEverythingElse) {
    Engine eng;
    log->clear();
    for (const char* url : kAccepted) EXPECT_TRUE(eng.app().open_url(url)) << url;
    for (const char* url : kRefused) EXPECT_FALSE(eng.app().open_url(url)) << url;
    EXPECT_EQ(eng.app().opened_urls(), std::vector<std::string>(std::begin(kAccepted), std::end(kAccepted)));
    ASSERT_EQ(log->lines().size(), std::size(kRefused));
    EXPECT_EQ(log->lines()[1], "app: refused to open \"ftp://example.com/file\": only http and https addresses are opened");
    // One refused address holds a newline; copied raw into the message it would split the log
    // entry in two, so the message must carry it in some other form.
    for (auto& line : log->lines()) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

TEST_F(AppTest, WithAWindowTheLauncherGetsOnlyAcceptedAddresses) {
    EngineConfig config;
    config.headless = false;
    Engine eng(config);
    std::vector<std::string> launched;
    // Captured by reference, so switching it to false below makes the same launcher report failure
    // from then on.
    bool starts = true;
    eng.app().set_url_launcher([&](const std::string& url) {
        launched.push_back(url);
        return starts;
    });
    EXPECT_TRUE(eng.app().open_url(kAccepted[0]));
    EXPECT_FALSE(eng.app().open_url("file:///etc/passwd"));
    starts = false;
    // Drops whatever the file address logged, so the count of one below belongs to the failed
    // launch alone.
    log->clear();
    EXPECT_FALSE(eng.app().open_url(kAccepted[1]));
    EXPECT_EQ(launched, (std::vector<std::string>{kAccepted[0], kAccepted[1]}));
    EXPECT_TRUE(eng.app().opened_urls().empty());
    EXPECT_EQ(log->lines().size(), 1u);
}

// The real launcher, against stand-in openers on PATH: one that starts, and none at all.
TEST_F(AppTest, SystemOpenerReportsWhetherItStarted) {
    test_support::TempAssets dir;
    const std::string bin = dir.dir() + "/bin";
    std::filesystem::create_directories(bin);
    std::filesystem::create_symlink("/bin/true", bin + "/xdg-open");
    // Copied into a string because setenv can invalidate the pointer that getenv returned. The
    // checks below are EXPECT, not ASSERT, so a failed one still reaches the line that restores
    // PATH.
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", bin.c_str(), 1);
    EXPECT_TRUE(launch_system_opener("https://example.com"));
    const std::string empty = dir.dir() + "/empty";
    std::filesystem::create_directories(empty);
    setenv("PATH", empty.c_str(), 1);
    EXPECT_FALSE(launch_system_opener("https://example.com"));
    setenv("PATH", old_path.c_str(), 1);
}

TEST_F(AppTest, NamesComeFromAppJson) {
    Engine eng;
    EXPECT_EQ(eng.app().product_name(), "Hauler");
    EXPECT_EQ(eng.app().package_id(), "com.hauler.truckdriving");
    EXPECT_EQ(eng.app().company_name(), "Hauler Games");
    EXPECT_TRUE(AppServices::is_web_address(eng.app().store_url()));
    EXPECT_TRUE(AppServices::is_web_address(eng.app().store_host()));

    test_support::TempAssets bare;
    EngineConfig config;
    config.assets_dir = bare.dir();
    log->clear();
    Engine without(config);
    EXPECT_EQ(without.app().product_name(), "");
    int mentions = 0;
    // The comparison adds 1 or 0, so this counts lines that mention the file, not occurrences. The
    // clear above keeps the first engine's lines out.
    for (auto& line : log->lines()) mentions += line.find("app.json") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

TEST_F(AppTest, ReachabilityFollowsTheOfflineSettingAndSleepTimeOutsAreChecked) {
    EngineConfig config;
    config.offline = true;
    Engine eng(config);
    EXPECT_FALSE(eng.app().online());
    eng.app().set_online(true);
    EXPECT_TRUE(eng.app().online());
    EXPECT_TRUE(Engine().app().online());

    auto& app = eng.app();
    EXPECT_EQ(app.screen_sleep(), AppServices::kSystemSetting);
    app.set_screen_sleep(AppServices::kNeverSleep);
    EXPECT_EQ(app.screen_sleep(), AppServices::kNeverSleep);
    app.set_screen_sleep(30);
    EXPECT_EQ(app.screen_sleep(), 30);
    log->clear();
    // Refused: the earlier 30 stays in force and one line is logged.
    app.set_screen_sleep(-7);
    EXPECT_EQ(app.screen_sleep(), 30);
    EXPECT_EQ(log->lines().size(), 1u);
}

}  // namespace
