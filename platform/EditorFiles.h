#pragma once

// Program and tape files for the editors.
//
//   editor->setPlainText(LoadEditorText(path));       // only when it differs from toPlainText()
//   SaveEditorText(path, editor->toPlainText());
//
// Both throw TFileError (core/files/TextFile.h) with a German message naming the file;
// the editor's text is untouched then, and a failed save leaves the old file as it was.

#include "TextFile.h"

#include <QString>

#include <cstdint>

// Larger files are refused rather than read: the editors become unusable long before this.
inline constexpr std::int64_t EditorFileLimit = 64 * 1024 * 1024;

// Reads the file as quendal-run does (NUL ends the text, a leading UTF-8 byte-order mark is
// dropped, UTF-8 or else Windows-1252) and makes every CR LF, lone CR and lone LF one "\n".
QString LoadEditorText(const QString& path);

// Writes the text as UTF-8 with CR LF for each "\n" (a lone "\r" or a "\r\n" counts as one
// break too) and a final break only when the text ends with one. The file is replaced only
// once the whole text is written.
void SaveEditorText(const QString& path, const QString& text);
