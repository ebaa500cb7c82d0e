#include "CellBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>
#include <thread>
#include <vector>

namespace {

bool AllZero(const TCellBuffer& buffer, size_t from, size_t to)
{
    const auto* bytes = static_cast<const unsigned char*>(buffer.Data());
    return std::all_of(bytes + from, bytes + to, [](unsigned char b) { return b == 0; });
}

TEST(CellBuffer, growsInPlaceKeepingItsCellsAndZeroFillingNewOnes)
{
    TCellBuffer buffer;
    buffer.Reserve(100);
    ASSERT_NE(buffer.Data(), nullptr);
    EXPECT_TRUE(AllZero(buffer, 0, 100));
    auto* bytes = static_cast<unsigned char*>(buffer.Data());
    for (size_t i = 0; i < 100; ++i)
        bytes[i] = static_cast<unsigned char>(i + 1);

    void* const before = buffer.Data();
    for (const size_t size : {size_t(65536), size_t(65537), size_t(3) << 20, size_t(40) << 20}) {
        buffer.Reserve(size);
        EXPECT_EQ(buffer.Data(), before) << size; // never moved, never copied
        EXPECT_TRUE(AllZero(buffer, 100, size)) << size;
        static_cast<unsigned char*>(buffer.Data())[size - 1] = 7; // the last byte is usable
        static_cast<unsigned char*>(buffer.Data())[size - 1] = 0;
    }
    for (size_t i = 0; i < 100; ++i)
        ASSERT_EQ(bytes[i], i + 1) << i;
}

TEST(CellBuffer, refusedRequestsThrowBadAllocAndKeepTheCells)
{
    TCellBuffer buffer;
    buffer.Reserve(16);
    static_cast<unsigned char*>(buffer.Data())[15] = 42;
    for (const size_t size : {size_t(1) << 62, SIZE_MAX - 4096, SIZE_MAX})
        EXPECT_THROW(buffer.Reserve(size), std::bad_alloc) << size;
    EXPECT_EQ(static_cast<unsigned char*>(buffer.Data())[15], 42);
    TCellBuffer fresh; // more address space than any system has
    EXPECT_THROW(fresh.Reserve(size_t(1) << 62), std::bad_alloc);

    buffer.Reserve(1 << 20);
    EXPECT_TRUE(AllZero(buffer, 16, 1 << 20));
}

} // namespace

TEST(CellBuffer, aBufferGivenBackIsTakenAgainZeroFilledAndGrows)
{
    void* first = nullptr;
    {
        TCellBuffer buffer;
        buffer.Reserve(100);
        first = buffer.Data();
        std::fill_n(static_cast<unsigned char*>(buffer.Data()), 100, 0xAB);
    }
    TCellBuffer again;
    again.Reserve(50);
    EXPECT_EQ(again.Data(), first); // the same space, not mapped anew
    EXPECT_TRUE(AllZero(again, 0, 100));
    again.Reserve(1 << 20);
    EXPECT_TRUE(AllZero(again, 0, 1 << 20));
    // A second buffer while the kept one is in use gets space of its own.
    TCellBuffer other;
    other.Reserve(10);
    EXPECT_NE(other.Data(), again.Data());
    EXPECT_TRUE(AllZero(other, 0, 10));
}

// Buffers given back on threads that then end are taken again on others: each live buffer has
// space of its own, starts zeroed, and stays usable after the thread that first held it is gone.
TEST(CellBuffer, buffersPassBetweenThreadsThatEndWithoutSharingSpace)
{
    constexpr int Threads = 4, Rounds = 200;
    std::atomic<int> faults{0};
    const auto work = [&](unsigned char mark) {
        for (int round = 0; round < Rounds; ++round) {
            TCellBuffer buffer;
            buffer.Reserve(4096);
            if (!AllZero(buffer, 0, 4096))
                ++faults;
            auto* bytes = static_cast<unsigned char*>(buffer.Data());
            std::fill_n(bytes, 4096, mark);
            std::this_thread::yield();
            if (std::any_of(bytes, bytes + 4096, [&](unsigned char b) { return b != mark; }))
                ++faults; // another live buffer wrote here
        }
    };
    for (int generation = 0; generation < 3; ++generation) {
        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t)
            threads.emplace_back(work, static_cast<unsigned char>(1 + t + Threads * generation));
        for (auto& thread : threads)
            thread.join();
    }
    EXPECT_EQ(faults.load(), 0);
    TCellBuffer after; // a spare from an ended thread
    after.Reserve(1 << 20);
    EXPECT_TRUE(AllZero(after, 0, 1 << 20));
}
