#include "EditorFiles.h"

#include "PlatformMessages.h"
#include "Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

[[noreturn]] void Fail(const char* text, const QString& path, const char* reason = "")
{
    throw TFileError(msg::FormatFileMessage(text, path.toStdString(), reason));
}

QString WithEditorBreaks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        out += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    // DecodeFileText has already dropped the one mark a file may start with; a second one is text.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return utf8(out);
}

QByteArray WithFileBreaks(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::string_view mark = MarkToKeep(std::string_view(utf8.constData(), utf8.size()));
    QByteArray out(mark.data(), static_cast<qsizetype>(mark.size()));
    out.reserve(out.size() + utf8.size() + utf8.count('\n') + 1);
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '\r' && utf8[i] != '\n') {
            out += utf8[i];
            continue;
        }
        out += "\r\n";
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
            ++i;
    }
    return out;
}

[[noreturn]] void FailToCreate(const QString& path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        Fail(pmsg::CannotCreateFile, path, msg::NoSuchFolder);
    if (!folder.isWritable() || (file.exists() && !file.isWritable()))
        Fail(pmsg::CannotCreateFile, path, msg::AccessDenied);
    Fail(pmsg::CannotCreateFile, path);
}

} // namespace

QString LoadEditorText(const QString& path)
{
    const QFileInfo info(path);
    // Checked before opening: a pipe without a writer would block the window for good.
    if (info.exists() && !info.isFile() && !info.isDir())
        Fail(pmsg::NotARegularFile, path);
    if (info.isFile() && info.size() > EditorFileLimit)
        Fail(pmsg::TooLargeForEditor, path);
    try {
        const std::string bytes = ReadFileBytes(QFile::encodeName(path).toStdString());
        // Catches what grew after the check.
        if (static_cast<std::int64_t>(bytes.size()) > EditorFileLimit)
            Fail(pmsg::TooLargeForEditor, path);
        return WithEditorBreaks(DecodeFileText(bytes));
    } catch (const std::bad_alloc&) {
        Fail(msg::OutOfMemoryFor, path);
    }
}

void SaveEditorText(const QString& path, const QString& text)
{
    if (QFileInfo(path).isDir())
        Fail(msg::IsAFolder, path);
    // No direct-write fallback: a save that cannot go through a temporary file fails
    // instead of risking the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        FailToCreate(path);
    const QByteArray bytes = WithFileBreaks(text);
    if (file.write(bytes) != bytes.size() || !file.commit())
        Fail(msg::CannotWriteFile, path);
}
