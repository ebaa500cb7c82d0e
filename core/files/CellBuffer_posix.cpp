/*
 * Reserves addresses as an inaccessible anonymous mapping and commits pages by lifting their
 * protection; untouched anonymous pages read as zero.
 */
#include "CellBuffer.h"

#include <sys/mman.h>

void* TCellBuffer::ReserveSpace(size_t bytes)
{
    void* data = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return data == MAP_FAILED ? nullptr : data;
}

bool TCellBuffer::CommitSpace(void* at, size_t bytes)
{
    return mprotect(at, bytes, PROT_READ | PROT_WRITE) == 0;
}

void TCellBuffer::ReleaseSpace(void* data, size_t bytes) { munmap(data, bytes); }
