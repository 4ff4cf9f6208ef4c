/*
 * Creates a uniquely named folder under /tmp with scenes and templates subfolders, writes JSON
 * files into them by bare name, and deletes the whole tree when the object is destroyed.
 */
#pragma once
// A throw-away assets folder for scene and template files written by a test.
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace test_support {

class TempAssets {
public:
    TempAssets() {
        // mkdtemp fills in the X's in place, so the path must be a writable array.
        char tmpl[] = "/tmp/hauler-assets-XXXXXX";
        dir_ = mkdtemp(tmpl);
        std::filesystem::create_directories(dir_ + "/scenes");
        std::filesystem::create_directories(dir_ + "/templates");
    }
    ~TempAssets() { std::filesystem::remove_all(dir_); }
    const std::string& dir() const { return dir_; }
    void write(const std::string& rel, const std::string& text) const {
        std::ofstream(dir_ + "/" + rel) << text;
    }
    void scene(const std::string& name, const std::string& text) const { write("scenes/" + name + ".json", text); }
    void tmpl(const std::string& name, const std::string& text) const { write("templates/" + name + ".json", text); }

private:
    std::string dir_;
};

}  // namespace test_support
