#pragma once

#include <cstddef>
#include <utility>

// Zero-filled memory that grows in place: pages are mapped only when touched,
// and growing moves pages instead of copying them, so a tape never needs room
// for two copies of itself.
class TCellBuffer {
public:
    TCellBuffer() = default;
    ~TCellBuffer();
    TCellBuffer(const TCellBuffer&) = delete;
    TCellBuffer& operator=(const TCellBuffer&) = delete;
    TCellBuffer(TCellBuffer&& other) noexcept;
    TCellBuffer& operator=(TCellBuffer&& other) noexcept;

    // Makes at least bytes usable; bytes past the old size read as zero.
    // Throws std::bad_alloc when the system refuses. The data may move.
    void Reserve(size_t bytes);

    void* Data() const { return FData; }

private:
    void* FData = nullptr;
    size_t FBytes = 0;
};
