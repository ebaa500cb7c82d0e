#include "CellBuffer.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

// The longest tape of four-byte cells. Address space only: committed memory follows the tape.
constexpr size_t WholeTape = sizeof(size_t) >= 8 ? size_t(1) << 33 : size_t(1) << 31;
// A multiple of every page size in use, so each commit starts on a page.
constexpr size_t FirstCommit = 64 * 1024;

} // namespace

thread_local TCellBuffer::TSpare TCellBuffer::Spare;
thread_local bool TCellBuffer::SpareGone = false;

TCellBuffer::TSpare::TSpare() = default;

TCellBuffer::TSpare::~TSpare()
{
    SpareGone = true;
    if (Data)
        ReleaseSpace(std::exchange(Data, nullptr), Reserved);
}

TCellBuffer::~TCellBuffer() { Release(); }

void TCellBuffer::Release()
{
    if (!FData)
        return;
    // Zeroing a first commit costs less than mapping and unmapping the space.
    if (FCommitted <= FirstCommit && !SpareGone && !Spare.Data) {
        std::memset(FData, 0, FCommitted);
        Spare.Data = FData;
        Spare.Reserved = FReserved;
        Spare.Committed = FCommitted;
    } else {
        ReleaseSpace(FData, FReserved);
    }
    FData = nullptr;
}

TCellBuffer::TCellBuffer(TCellBuffer&& other) noexcept
    : FData(std::exchange(other.FData, nullptr)), FReserved(std::exchange(other.FReserved, 0)),
      FCommitted(std::exchange(other.FCommitted, 0))
{
}

TCellBuffer& TCellBuffer::operator=(TCellBuffer&& other) noexcept
{
    std::swap(FData, other.FData);
    std::swap(FReserved, other.FReserved);
    std::swap(FCommitted, other.FCommitted);
    return *this;
}

void TCellBuffer::Reserve(size_t bytes)
{
    if (bytes <= FCommitted)
        return;
    // Doubling keeps the number of commits logarithmic in the tape's length.
    size_t size = FCommitted ? FCommitted : FirstCommit;
    while (size < bytes) {
        if (size > SIZE_MAX / 2)
            throw std::bad_alloc();
        size *= 2;
    }
    if (!FData && !SpareGone && Spare.Data) {
        FData = std::exchange(Spare.Data, nullptr);
        FReserved = Spare.Reserved;
        FCommitted = Spare.Committed;
        if (bytes <= FCommitted)
            return;
    }
    if (!FData) {
        // Where address space is scarce (a 32-bit system, a ulimit) the tape gets what there is.
        size_t space = size > WholeTape ? size : WholeTape;
        while (!(FData = ReserveSpace(space))) {
            if (space / 2 < size)
                throw std::bad_alloc();
            space /= 2;
        }
        FReserved = space;
    }
    if (bytes > FReserved)
        throw std::bad_alloc();
    if (size > FReserved)
        size = FReserved;
    if (!CommitSpace(static_cast<char*>(FData) + FCommitted, size - FCommitted))
        throw std::bad_alloc();
    FCommitted = size;
}
