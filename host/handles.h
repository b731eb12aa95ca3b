// Handle tables of the stand-in host.
//
// The add-in holds host objects only through opaque handles. A table hands out
// handles that are serial numbers with a tag, never addresses, so a freed
// handle is never given out again and a stale or foreign one is found out
// instead of being dereferenced.
//
// A handle is 32 bits wide whatever the word size: the tag's leading letter in
// the high byte and a serial number from 1 in the low 24 bits. It is never
// null, and it reads in a debugger as its kind (0x4D000001: "MDL" #1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace host {

template <class Object>
class HandleTable {
public:
    // tag tells the tables apart: a handle of one kind is unknown to another.
    // It names the kind in up to three letters ("MDL" as 0x4D444C); its
    // leading letter marks the handles, so the tables of one host differ in it.
    explicit HandleTable(std::uint32_t tag) : mark_(leading_byte(tag)) {}

    // A copy holds a copy of each live object under the same handle, and goes
    // on giving out serials where the original stood.
    HandleTable(const HandleTable &other)
        : mark_(other.mark_), serial_(other.serial_), first_(other.first_),
          live_(other.live_) {
        slots_.reserve(other.slots_.size());
        for (const std::unique_ptr<Object> &slot : other.slots_)
            slots_.push_back(slot ? std::make_unique<Object>(*slot) : nullptr);
    }
    HandleTable &operator=(const HandleTable &other) {
        if (this != &other) {
            HandleTable copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    HandleTable(HandleTable &&) noexcept = default;
    HandleTable &operator=(HandleTable &&) noexcept = default;

    // Takes ownership of the object and answers its new handle.
    template <class Handle>
    Handle add(std::unique_ptr<Object> object) {
        if (serial_ == kSerialMask)
            throw std::length_error("a host handle table ran out of serial numbers");
        std::uintptr_t key = (std::uintptr_t(mark_) << kSerialBits) | ++serial_;
        slots_.push_back(std::move(object));
        live_++;
        return reinterpret_cast<Handle>(key);
    }

    // The object of a live handle, or null for a freed, foreign or null one.
    template <class Handle>
    Object *find(Handle handle) const {
        std::unique_ptr<Object> *slot = slot_of(handle);
        return slot ? slot->get() : nullptr;
    }

    // Releases a live handle's object; false when the handle is not live.
    template <class Handle>
    bool remove(Handle handle) {
        return release(handle) != nullptr;
    }

    // Takes a live handle's object out of the table without destroying it.
    template <class Handle>
    std::unique_ptr<Object> release(Handle handle) {
        std::unique_ptr<Object> *slot = slot_of(handle);
        if (!slot || !*slot) return nullptr;
        std::unique_ptr<Object> object = std::move(*slot);
        live_--;
        return object;
    }

    // Whether the handle is of this table's kind, live or not, and its serial.
    template <class Handle>
    bool marks(Handle handle) const {
        auto key = reinterpret_cast<std::uintptr_t>(handle);
        return key >> kSerialBits == mark_ && (key & kSerialMask) != 0;
    }
    template <class Handle>
    static std::uint32_t serial(Handle handle) {
        return std::uint32_t(reinterpret_cast<std::uintptr_t>(handle) & kSerialMask);
    }

    std::size_t live() const { return live_; }
    void clear() {
        slots_.clear();
        first_ = serial_ + 1;
        live_ = 0;
    }

    // The live objects in the order they were added, with their handles' keys.
    template <class Fn>
    void for_each(Fn &&fn) const {
        for (std::size_t i = 0; i < slots_.size(); i++)
            if (slots_[i]) fn((std::uintptr_t(mark_) << kSerialBits) | (first_ + i), *slots_[i]);
    }

private:
    static constexpr int kSerialBits = 24;
    static constexpr std::uint32_t kSerialMask = (std::uint32_t(1) << kSerialBits) - 1;

    static std::uint8_t leading_byte(std::uint32_t tag) {
        while (tag > 0xFF) tag >>= 8;
        if (tag == 0) throw std::invalid_argument("a host handle table needs a non-zero tag");
        return std::uint8_t(tag);
    }

    // The slot of a handle of this table whose slot is still kept, or null:
    // a handle's serial is its place, counted from first_, so finding one
    // neither hashes nor searches.
    template <class Handle>
    std::unique_ptr<Object> *slot_of(Handle handle) const {
        const auto key = reinterpret_cast<std::uintptr_t>(handle);
        if (key >> kSerialBits != mark_) return nullptr;
        const std::uint32_t serial = std::uint32_t(key & kSerialMask);
        if (serial < first_ || serial - first_ >= slots_.size()) return nullptr;
        return const_cast<std::unique_ptr<Object> *>(&slots_[serial - first_]);
    }

    std::uint8_t mark_;
    std::uint32_t serial_ = 0;       // the last serial given out
    std::uint32_t first_ = 1;        // the serial of slots_.front()
    std::size_t live_ = 0;
    // One slot a serial from first_ on; a freed handle's slot is empty.
    std::vector<std::unique_ptr<Object>> slots_;
};

}  // namespace host
