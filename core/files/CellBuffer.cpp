#include "CellBuffer.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

namespace {

// The longest tape of four-byte cells. Address space only: committed memory follows the tape.
constexpr size_t WholeTape = sizeof(size_t) >= 8 ? size_t(1) << 33 : size_t(1) << 31;
// A multiple of every page size in use, so each commit starts on a page.
constexpr size_t FirstCommit = 64 * 1024;

// Small buffers given back are kept, zeroed, for the next tapes: runs of many short tapes
// (--tests) then reserve space only once per thread at work. One shelf for the process, not
// one per thread: in the Windows build a thread-local's destructor may run after the thread's
// storage is gone and then released memory still in use. Never destroyed, as buffers may be
// given back while the process exits; the system takes the spares then.
class TSpareShelf {
public:
    struct TSpare {
        void* Data = nullptr;
        size_t Reserved = 0, Committed = 0;
    };

    static TSpareShelf& Get()
    {
        static TSpareShelf* shelf = new TSpareShelf;
        return *shelf;
    }

    bool Take(TSpare& spare)
    {
        std::lock_guard<std::mutex> hold(FLock);
        if (FCount == 0)
            return false;
        spare = FSpares[--FCount];
        return true;
    }

    bool Put(const TSpare& spare)
    {
        std::lock_guard<std::mutex> hold(FLock);
        if (FCount == FSpares.size())
            return false;
        FSpares[FCount++] = spare;
        return true;
    }

private:
    std::mutex FLock;
    std::array<TSpare, 16> FSpares{};
    size_t FCount = 0;
};

} // namespace

TCellBuffer::~TCellBuffer() { Release(); }

void TCellBuffer::Release()
{
    if (!FData)
        return;
    // Zeroing a first commit costs less than mapping and unmapping the space.
    bool kept = false;
    if (FCommitted <= FirstCommit) {
        std::memset(FData, 0, FCommitted);
        kept = TSpareShelf::Get().Put({FData, FReserved, FCommitted});
    }
    if (!kept)
        ReleaseSpace(FData, FReserved);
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
    TSpareShelf::TSpare spare;
    if (!FData && TSpareShelf::Get().Take(spare)) {
        FData = spare.Data;
        FReserved = spare.Reserved;
        FCommitted = spare.Committed;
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
