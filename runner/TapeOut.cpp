/*
 * Saves a machine's tape through a TAtomicFile and words the failure if that does not work. The
 * text of each symbol is prepared once, then runs of cells stream through a TCellText into the
 * file. The file is committed only after a full, unstopped write.
 */
#include "TapeOut.h"

#include "AtomicFile.h"
#include "CellText.h"
#include "RunnerMessages.h"
#include "TextFile.h"

#include <cerrno>
#include <vector>

int WriteTapeFile(const std::string& path, const TFastMachine& machine, const std::function<bool()>& cancelled,
                  const TEngine* engine)
{
    TAtomicFile file(path);
    std::vector<std::string> texts(machine.SymbolCount()), firstTexts(texts.size());
    for (uint32_t symbol = 0; symbol < texts.size(); ++symbol) {
        const std::string& name = machine.SymbolName(symbol);
        texts[symbol] = name + "\r\n";
        // The first cell has its own table because its text may need a prefix from MarkToKeep.
        firstTexts[symbol] = std::string(MarkToKeep(name)) + texts[symbol];
    }
    // Out through a small buffer: a tape of millions of cells is never built whole as text.
    bool stopped = false;
    TCellText text(std::move(texts), std::move(firstTexts), size_t(1) << 16, [&](std::string_view piece) {
        // Once stopped is set, neither cancelled nor Write is called again.
        stopped = stopped || (cancelled && cancelled()) || !file.Write(piece);
        return !stopped;
    });
    ForEachTapeRun(machine, engine, [&](const uint32_t* cells, int cellCount, int64_t repeat) {
        text.Add(cells, cellCount, repeat);
    });
    text.Finish();
    // Tested before stopped, since a failed write sets that too and would otherwise be reported as
    // an interruption.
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
