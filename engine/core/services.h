#pragma once
// Objects that the app's composition hands to the layers above the engine (the advertising
// SDKs, say), found by type. The engine owns them and destroys them after every scene object,
// in the reverse order of provision, so nothing outlives the engine and a test's fresh engine
// starts with none.
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class Services {
public:
    Services() = default;
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    ~Services() { clear(); }

    // Keeps `service` as the one T (an earlier T is destroyed first). Returns it.
    template <class T>
    T& provide(std::unique_ptr<T> service) {
        remove<T>();
        T& ref = *service;
        entries_.push_back({typeid(T), std::shared_ptr<void>(std::move(service))});
        return ref;
    }
    template <class T>
    T* find() const {
        for (auto& e : entries_)
            if (e.type == typeid(T)) return static_cast<T*>(e.object.get());
        return nullptr;
    }
    template <class T>
    void remove() {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->type == typeid(T)) {
                auto keep = std::move(it->object);  // destroyed after the list no longer names it
                entries_.erase(it);
                return;
            }
    }
    void clear() {
        while (!entries_.empty()) {
            auto keep = std::move(entries_.back().object);
            entries_.pop_back();
        }
    }

private:
    struct Entry {
        std::type_index type;
        std::shared_ptr<void> object;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
