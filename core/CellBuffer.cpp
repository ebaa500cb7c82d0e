/*
 * Keeps one private anonymous mapping and grows it by remapping, so fresh pages arrive zeroed and
 * old contents keep their offsets while the base address may change.
 */
#include "CellBuffer.h"

#include <new>
#include <sys/mman.h>

TCellBuffer::~TCellBuffer()
{
    if (FData)
        munmap(FData, FBytes);
}

TCellBuffer::TCellBuffer(TCellBuffer&& other) noexcept
    : FData(std::exchange(other.FData, nullptr)), FBytes(std::exchange(other.FBytes, 0))
{
}

TCellBuffer& TCellBuffer::operator=(TCellBuffer&& other) noexcept
{
    // Swapping hands the old mapping to other, whose destructor unmaps it.
    std::swap(FData, other.FData);
    std::swap(FBytes, other.FBytes);
    return *this;
}

void TCellBuffer::Reserve(size_t bytes)
{
    if (bytes <= FBytes)
        return;
    // Doubling keeps the number of remaps logarithmic in the tape's length.
    size_t size = FBytes ? FBytes : 64 * 1024;
    while (size < bytes)
        size *= 2;
    void* data = FData ? mremap(FData, FBytes, size, MREMAP_MAYMOVE)
                       : mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Nothing has been assigned yet, so after a failure the old mapping stays valid and owned.
    if (data == MAP_FAILED)
        throw std::bad_alloc();
    FData = data;
    FBytes = size;
}
