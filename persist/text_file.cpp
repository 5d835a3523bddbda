/*
 * Reads text files up to a size cap, writes them through an atomic writer and builds paths. A
 * write is prepared first and replaced second, on the same writer. The overloads that return a
 * string do the work and word the errors; those taking a platform show that string and return true
 * when it is empty.
 */
#include "persist/text_file.h"

#include <cstdio>
#include <filesystem>

#include "base/atomic_file_writer.h"
#include "base/platform.h"
#include "base/regular_file.h"

namespace {

constexpr std::size_t kMaxTextFile = 1u << 20;

}  // namespace

bool ReadTextFile(const std::string& path, std::string& text) {
  const CFilePtr file = OpenRegularFile(path);
  if (!file) return false;
  // Cleared only after the open succeeds, so a file that cannot be opened leaves the caller's text
  // alone.
  text.clear();
  char buffer[4096];
  std::size_t n;
  // The cap is tested before each read: 256 full buffers of 4096 reach 1,048,576 bytes and end the
  // loop, so a longer file comes back cut, still with true.
  while (text.size() < kMaxTextFile &&
         (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    text.append(buffer, n);
  }
  if (text.size() > kMaxTextFile) text.resize(kMaxTextFile);
  // fread gives 0 both at the end and on an error; ferror tells them apart.
  return !std::ferror(file.get());
}

bool WriteTextFile(const std::string& path, const std::string& text, CPlatform& platform,
                   const std::string& strOpenError) {
  CAtomicFileWriter file;
  return PrepareTextFile(path, text, platform, file, strOpenError) &&
         ReplaceTextFile(file, platform, strOpenError);
}

std::string PrepareTextFile(const std::string& path, const std::string& text,
                            CAtomicFileWriter& file, const std::string& strOpenError) {
  if (!file.Open(path)) return strOpenError + path;
  if (!file.Write(text.data(), text.size())) {
    file.Discard();
    return "Error, Writing File:" + path;
  }
  switch (file.Finish()) {
    case CAtomicFileWriter::ECommit::Ok: return {};
    case CAtomicFileWriter::ECommit::ReplaceFailed: return strOpenError + path;
    default: return "Error, Writing File:" + path;
  }
}

std::string ReplaceTextFile(CAtomicFileWriter& file, const std::string& strOpenError) {
  if (file.Replace() == CAtomicFileWriter::ECommit::Ok) return {};
  return strOpenError + file.Target();
}

bool PrepareTextFile(const std::string& path, const std::string& text, CPlatform& platform,
                     CAtomicFileWriter& file, const std::string& strOpenError) {
  const std::string message = PrepareTextFile(path, text, file, strOpenError);
  if (!message.empty()) platform.MessageBox(message);
  return message.empty();
}

bool ReplaceTextFile(CAtomicFileWriter& file, CPlatform& platform,
                     const std::string& strOpenError) {
  const std::string message = ReplaceTextFile(file, strOpenError);
  if (!message.empty()) platform.MessageBox(message);
  return message.empty();
}

std::string CompanionPath(const std::string& path, const char* ext) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.find_last_of('.');
  // A name that starts with its only dot (".hidden") has no extension.
  const bool bExtension = dot != std::string::npos && dot > nameStart;
  // "a.b/pic" has its last dot at 1, before the name starts at 4, so it becomes "a.b/pic.plv";
  // "x.tar.bmp" becomes "x.tar.plv".
  return (bExtension ? path.substr(0, dot) : path) + "." + ext;
}

std::string FullPath(const std::string& name) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(name, error);
  // Normalising works on the text alone, so links are not followed; on an error the name comes
  // back as given.
  return error ? name : full.lexically_normal().string();
}
