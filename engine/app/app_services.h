#pragma once
// Application services: names from assets/app.json, the URL opener, quit, reachability,
// the screen sleep time-out.
#include <string>
#include <vector>

namespace engine {

class Engine;

class AppServices {
public:
    explicit AppServices(Engine& engine);

    const std::string& product_name() const { return product_name_; }
    const std::string& package_id() const { return package_id_; }
    const std::string& company_name() const { return company_name_; }

    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

private:
    Engine& engine_;
    std::string product_name_;
    std::string package_id_;
    std::string company_name_;
    bool quit_requested_ = false;
};

}  // namespace engine
