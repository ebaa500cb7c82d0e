#pragma once

#include <memory>
#include <string>
#include <string_view>

// A file replaced whole or not at all: the bytes go to a temporary file in the target's
// folder, which takes the target's place only once everything is written and flushed.
// Without Commit, or after any failure, the target stays as it was and no temporary file
// is left. A target that exists but is no regular file (a device, a pipe) has nothing to
// keep and is written straight.
//
//   TAtomicFile file(path);
//   if (!file.Write(bytes) || !file.Commit())
//       ... file.Error() ...
class TAtomicFile {
public:
    explicit TAtomicFile(const std::string& path);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    bool Write(std::string_view bytes);
    bool Commit();
    // Drops what was written; the target stays as it was.
    void Discard();
    // The errno value of the first failure, 0 while there is none; EISDIR for a folder.
    int Error() const;

private:
    struct TState;
    std::unique_ptr<TState> F;
};
