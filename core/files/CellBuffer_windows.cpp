/*
 * Reserves and commits through separate VirtualAlloc steps; committed pages start out zeroed.
 */
#include "CellBuffer.h"

#include <windows.h>

void* TCellBuffer::ReserveSpace(size_t bytes) { return VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS); }

bool TCellBuffer::CommitSpace(void* at, size_t bytes)
{
    return VirtualAlloc(at, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

// MEM_RELEASE requires size 0 and frees the whole reservation, so data must be its base address.
void TCellBuffer::ReleaseSpace(void* data, size_t) { VirtualFree(data, 0, MEM_RELEASE); }
