// Handle tables of the stand-in host.
//
// The add-in holds host objects only through opaque handles. A table hands out
// handles that are serial numbers with a tag, never addresses, so a freed
// handle is never given out again and a stale or foreign one is found out
// instead of being dereferenced.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace host {

template <class Object>
class HandleTable {
public:
    // tag tells the tables apart: a handle of one kind is unknown to another.
    explicit HandleTable(std::uint32_t tag) : tag_(tag) {}

    // Takes ownership of the object and answers its new handle.
    template <class Handle>
    Handle add(std::unique_ptr<Object> object) {
        std::uintptr_t key = (std::uintptr_t(tag_) << 32) | ++serial_;
        objects_.emplace(key, std::move(object));
        return reinterpret_cast<Handle>(key);
    }

    // The object of a live handle, or null for a freed, foreign or null one.
    template <class Handle>
    Object *find(Handle handle) const {
        auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
        return it == objects_.end() ? nullptr : it->second.get();
    }

    // Releases a live handle's object; false when the handle is not live.
    template <class Handle>
    bool remove(Handle handle) {
        return objects_.erase(reinterpret_cast<std::uintptr_t>(handle)) == 1;
    }

    // Takes a live handle's object out of the table without destroying it.
    template <class Handle>
    std::unique_ptr<Object> release(Handle handle) {
        auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == objects_.end()) return nullptr;
        std::unique_ptr<Object> object = std::move(it->second);
        objects_.erase(it);
        return object;
    }

    std::size_t live() const { return objects_.size(); }
    void clear() { objects_.clear(); }

    template <class Fn>
    void for_each(Fn &&fn) const {
        for (auto &[key, object] : objects_) fn(key, *object);
    }

private:
    std::uint32_t tag_;
    std::uint32_t serial_ = 0;
    std::map<std::uintptr_t, std::unique_ptr<Object>> objects_;
};

}  // namespace host
