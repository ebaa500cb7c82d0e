#pragma once

#include <cstddef>
#include <utility>

// Zero-filled memory that grows in place: address space for the longest tape is
// reserved once and committed page by page as the tape grows, so growing never
// moves or copies the cells and a tape never needs room for two copies of itself.
class TCellBuffer {
public:
    TCellBuffer() = default;
    ~TCellBuffer();
    TCellBuffer(const TCellBuffer&) = delete;
    TCellBuffer& operator=(const TCellBuffer&) = delete;
    TCellBuffer(TCellBuffer&& other) noexcept;
    TCellBuffer& operator=(TCellBuffer&& other) noexcept;

    // Makes at least bytes usable; bytes past the old size read as zero. Throws
    // std::bad_alloc when the system refuses or the reserved space is used up.
    void Reserve(size_t bytes);

    void* Data() const { return FData; }

private:
    void* FData = nullptr;
    size_t FReserved = 0;
    size_t FCommitted = 0;

    void Release();

    // Defined per system in CellBuffer_posix.cpp and CellBuffer_windows.cpp.
    static void* ReserveSpace(size_t bytes); // no access yet; nullptr when refused
    static bool CommitSpace(void* at, size_t bytes); // zero-filled, readable and writable
    static void ReleaseSpace(void* data, size_t bytes);
};
