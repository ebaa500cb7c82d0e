/*
 * Writes the bytes to a new file beside the target and moves it over the target in Commit. TState
 * carries the handle, both paths and the first error from call to call. Once an error is set,
 * Write takes no more bytes and Commit only cleans up. The destructor discards whatever was
 * neither committed nor discarded before.
 */
#include "AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <windows.h>

namespace {

std::wstring Wide(const std::string& utf8)
{
    // The first call only measures. With the length passed in, no terminating null is counted or
    // written.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(length, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

int ErrnoOf(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
    // A file that another process holds open is reported like a missing permission.
    case ERROR_SHARING_VIOLATION:
        return EACCES;
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    default:
        return EIO;
    }
}

} // namespace

struct TAtomicFile::TState {
    std::wstring Target, Temp;
    HANDLE File = INVALID_HANDLE_VALUE;
    int Error = 0;
    bool Done = false;

    void Fail(int error)
    {
        // The first error stays. The constructor relies on this when it adds EEXIST after its
        // loop.
        if (Error == 0)
            Error = error;
    }
};

TAtomicFile::TAtomicFile(const std::string& path) : F(std::make_unique<TState>())
{
    F->Target = Wide(path);
    const DWORD attributes = GetFileAttributesW(F->Target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        F->Fail(EISDIR);
        return;
    }
    // CREATE_NEW refuses a name that is taken, and only then is the next number tried:
    // out.csv.4711.0.tmp, then out.csv.4711.1.tmp.
    for (unsigned tries = 0; tries < 100 && F->File == INVALID_HANDLE_VALUE; ++tries) {
        F->Temp = F->Target + L"." + std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(tries) + L".tmp";
        F->File = CreateFileW(F->Temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (F->File == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            F->Fail(ErrnoOf(GetLastError()));
            break;
        }
    }
    if (F->File == INVALID_HANDLE_VALUE) {
        // Counts only if all 100 names were taken, as any other failure is already recorded. Temp
        // is cleared so that Discard does not delete a file this object never created.
        F->Fail(EEXIST);
        F->Temp.clear();
    }
}

TAtomicFile::~TAtomicFile()
{
    if (!F->Done)
        Discard();
}

bool TAtomicFile::Write(std::string_view bytes)
{
    while (F->Error == 0 && !bytes.empty()) {
        // WriteFile takes a 32-bit count, so one call gets at most 1 GiB.
        const DWORD size = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(F->File, bytes.data(), size, &written, nullptr) || written == 0)
            F->Fail(ErrnoOf(GetLastError()));
        bytes.remove_prefix(written);
    }
    return F->Error == 0;
}

bool TAtomicFile::Commit()
{
    if (F->Error != 0 || F->Done) {
        Discard();
        return false;
    }
    if (!FlushFileBuffers(F->File))
        F->Fail(ErrnoOf(GetLastError()));
    // Opened without sharing, the file cannot be moved until this handle is closed.
    CloseHandle(F->File);
    F->File = INVALID_HANDLE_VALUE;
    if (F->Error == 0 &&
        !MoveFileExW(F->Temp.c_str(), F->Target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        F->Fail(ErrnoOf(GetLastError()));
    if (F->Error != 0) {
        Discard();
        return false;
    }
    F->Done = true;
    return true;
}

void TAtomicFile::Discard()
{
    if (F->File != INVALID_HANDLE_VALUE)
        CloseHandle(F->File);
    F->File = INVALID_HANDLE_VALUE;
    if (!F->Temp.empty())
        DeleteFileW(F->Temp.c_str());
    F->Temp.clear();
    F->Done = true;
}

int TAtomicFile::Error() const { return F->Error; }
