// How long the window's tape editor takes to load a big tape file, as its
// "Tape laden" does: the file read through the editor files, then set as the
// editor's text and laid out.
//   QT_QPA_PLATFORM=offscreen quendal-editor-load-bench [CELLS]   (default 31,457,280: 60 MiB)
#include "EditorFiles.h"
#include "MessageBoxes.h"
#include "QuietWindow.h"
#include "Unit1.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct TTimes {
    double Wall = 0, Cpu = 0;
};

double CpuNow()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return double(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Wall-clock and CPU time: on a shared machine the CPU time says more.
TTimes Seconds(const auto& work)
{
    const auto start = std::chrono::steady_clock::now();
    const double cpu = CpuNow();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), CpuNow() - cpu};
}

double PeakMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const uint64_t cells = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : uint64_t(30) << 20;
    const fs::path path = fs::temp_directory_path() / ("quendal-editor-load-" + std::to_string(getpid()) + ".txt");
    {
        std::string text;
        text.reserve(cells * 2);
        uint32_t random = 1;
        for (uint64_t i = 0; i < cells; ++i) {
            random = random * 1103515245 + 12345;
            text += "01_"[(random >> 16) % 3];
            text += '\n';
        }
        std::ofstream(path, std::ios::binary) << text;
    }

    TQuietBoxes boxes;
    TNoDialogs dialogs;
    TForm1 form(boxes, dialogs);
    form.show();
    QApplication::processEvents();
    const double before = PeakMB();

    QString text;
    const TTimes read = Seconds([&] { text = LoadEditorText(QString::fromStdString(path.string())); });
    const TTimes shown = Seconds([&] {
        form.memo_tape->setPlainText(text);
        QApplication::processEvents(); // layout and the first paint
    });
    const int blocks = form.memo_tape->document()->blockCount();
    fs::remove(path);
    std::printf("tape editor: %llu cells (%.0f MiB) -> %d lines\n", static_cast<unsigned long long>(cells),
                cells * 2 / 1048576.0, blocks);
    std::printf("  LoadEditorText   %7.2f s CPU (%.2f s wall)\n", read.Cpu, read.Wall);
    std::printf("  setPlainText     %7.2f s CPU (%.2f s wall), with layout and first paint\n", shown.Cpu, shown.Wall);
    std::printf("  peak memory      %7.0f MB (%.0f MB before loading)\n", PeakMB(), before);
    return 0;
}
