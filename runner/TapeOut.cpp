#include "TapeOut.h"

#include "AtomicFile.h"
#include "RunnerMessages.h"
#include "TextFile.h"

#include <cerrno>

int WriteTapeFile(const std::string& path, const TFastMachine& machine, const std::function<bool()>& cancelled)
{
    TAtomicFile file(path);
    // Cells go out through a small buffer: a tape of millions of cells is never built whole as text.
    std::string buffer;
    bool first = true, stopped = false;
    const auto flush = [&] {
        if (!stopped && cancelled && cancelled())
            stopped = true;
        if (!stopped && !file.Write(buffer))
            stopped = true;
        buffer.clear();
    };
    machine.ForEachCell([&](const std::string& cell) {
        if (stopped)
            return;
        if (first)
            buffer += MarkToKeep(cell);
        first = false;
        buffer += cell;
        buffer += "\r\n";
        if (buffer.size() >= 1 << 16)
            flush();
    });
    flush();
    if (file.Error() != 0) {
        file.Discard();
        return file.Error();
    }
    if (stopped) {
        file.Discard();
        return EINTR;
    }
    return file.Commit() ? 0 : file.Error();
}

std::string TapeOutFailure(const std::string& path, int error)
{
    switch (error) {
    case EISDIR:
        return msg::Format(msg::IsAFolder, path);
    case ENOENT:
    case ENOTDIR:
        return msg::FormatFileMessage(msg::CannotWriteFile, path, msg::NoSuchFolder);
    case EINTR:
        return msg::FormatFileMessage(msg::CannotWriteFile, path, runmsg::TapeOutInterrupted);
    default:
        return msg::FormatFileMessage(msg::CannotWriteFile, path, FileErrorReason(error));
    }
}
