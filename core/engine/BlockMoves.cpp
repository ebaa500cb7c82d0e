// Engines: the blocks the block engine has met, and what a state does crossing one, worked out once.
#include "BlockEngine.h"

#include <algorithm>
#include <cstring>

namespace {

// A move is worked out for at most this many steps; longer stays inside a block
// are stepped cell by cell, which also catches a machine looping in one block.
constexpr uint32_t MaxMoveSteps = 1 << 14;

uint64_t Mix(uint64_t value) { return value * 0x9E3779B97F4A7C15ull; }

} // namespace

// Gives equal contents one number, so runs can be compared by block number alone. Numbers stay
// valid because blocks are only appended. The cells must not lie inside FBlockCells, since the
// insert may move that storage.
uint32_t TBlockEngine::Intern(const uint32_t* cells)
{
    uint64_t hash = 0;
    for (int i = 0; i < FK; ++i)
        hash = Mix(hash ^ cells[i]) + uint64_t(i);
    // Masking replaces a modulo only while the size is a power of two, which doubling preserves.
    const size_t mask = FBlockIndex.size() - 1;
    const size_t bytes = sizeof(uint32_t) * FK;
    size_t at = (hash >> 20) & mask;
    for (; FBlockIndex[at]; at = (at + 1) & mask) {
        const uint32_t block = FBlockIndex[at] - 1;
        if (std::memcmp(&FBlockCells[size_t(block) * FK], cells, bytes) == 0)
            return block;
    }
    const auto block = static_cast<uint32_t>(FBlockCells.size() / FK);
    FBlockCells.insert(FBlockCells.end(), cells, cells + FK);
    // Slots hold the number plus one, leaving 0 to mean a free slot.
    FBlockIndex[at] = block + 1;
    FWork += 8;
    // Keeping at least half the slots free ends every probe: with 16 slots, the ninth block gives
    // 18 > 16 and the index doubles.
    if (size_t(block + 1) * 2 > FBlockIndex.size()) {
        std::vector<uint32_t> index(FBlockIndex.size() * 2, 0);
        FBlockIndex.swap(index);
        const uint32_t count = block + 1;
        // Reinserting goes through the same probe; the content is already stored.
        for (uint32_t b = 0; b < count; ++b) {
            // This must stay the same hash as above, or blocks stored before the growth would not
            // be found again.
            uint64_t h = 0;
            for (int i = 0; i < FK; ++i)
                h = Mix(h ^ FBlockCells[size_t(b) * FK + i]) + uint64_t(i);
            size_t slot = (h >> 20) & (FBlockIndex.size() - 1);
            while (FBlockIndex[slot])
                slot = (slot + 1) & (FBlockIndex.size() - 1);
            FBlockIndex[slot] = b + 1;
        }
    }
    return block;
}

// Stepwise results are cached too, so a hopeless block is tried once per state and side. The
// reference holds only until a later call grows the table.
const TBlockEngine::TMove& TBlockEngine::Find(uint32_t state, uint32_t block, TSide side)
{
    // Side takes bit 0, the state the bits above it, the block the upper half: block 2, state 3,
    // Right gives 2 << 32 | 7.
    const uint64_t key = uint64_t(block) << 32 | uint64_t(state) << 1 | uint64_t(side);
    size_t mask = FMoveTable.size() - 1;
    size_t at = (Mix(key) >> 24) & mask;
    for (; FMoveTable[at].Key != Empty; at = (at + 1) & mask)
        if (FMoveTable[at].Key == key)
            return FMoveTable[at];

    TMove move = Work(state, block, side);
    move.Key = key;
    if ((FMoveCount + 1) * 2 > FMoveTable.size()) {
        std::vector<TMove> table(FMoveTable.size() * 2);
        table.swap(FMoveTable);
        mask = FMoveTable.size() - 1;
        for (const TMove& old : table)
            if (old.Key != Empty) {
                size_t slot = (Mix(old.Key) >> 24) & mask;
                while (FMoveTable[slot].Key != Empty)
                    slot = (slot + 1) & mask;
                FMoveTable[slot] = old;
            }
        // Growing rehashed the table, so the free slot found earlier no longer applies.
        at = (Mix(key) >> 24) & mask;
        while (FMoveTable[at].Key != Empty)
            at = (at + 1) & mask;
    }
    ++FMoveCount;
    FMoveTable[at] = move;
    return FMoveTable[at];
}

TBlockEngine::TMove TBlockEngine::Work(uint32_t state, uint32_t block, TSide side)
{
    std::copy_n(FBlockCells.begin() + size_t(block) * FK, FK, FScratch.begin());
    TMove move;
    int offset = side == TSide::Left ? 0 : FK - 1;
    int highest = offset;
    for (uint32_t steps = 0; steps < MaxMoveSteps; ++steps) {
        const TFastMachine::TAction action = FMachine.Lookup(state, FScratch[size_t(offset)]);
        // The halting step is not applied; the move keeps its default Stepwise exit.
        if (action.Next == TFastMachine::None)
            break;
        FScratch[size_t(offset)] = action.Write;
        state = action.Next;
        highest = std::max(highest, offset);
        offset += action.Move;
        if (offset < 0 || offset >= FK) {
            FWork += steps / 2;
            move.Block = Intern(FScratch.data());
            move.State = state;
            // The leaving step counts as well: crossing four cells straight exits with steps at 3,
            // stored as 4.
            move.Steps = steps + 1;
            move.Last = action.Instruction;
            move.Highest = static_cast<uint16_t>(highest);
            move.Exit = offset < 0 ? TExit::Left : TExit::Right;
            return move;
        }
    }
    FWork += MaxMoveSteps / 2;
    return move;
}
