#include "image/png_join.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "base/atomic_file_writer.h"
#include "image/png_format.h"

namespace {

// A band's size, as its header gives it.
struct CBandSize {
  std::uint32_t nWidth = 0;
  std::uint32_t nHeight = 0;
};

bool IsSameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);  // false when either is missing
}

// Every band's header, read before the output is begun: a band that is missing, not a PNG
// or of the wrong width is known before a byte is written. Gives the picture's height.
bool CheckBands(const std::vector<std::string>& bands, const std::string& output,
                std::vector<CBandSize>& sizes, std::uint32_t& height, std::string& why) {
  if (bands.empty()) {
    why = output + ": there are no bands to join";
    return false;
  }
  std::uint64_t rows = 0;
  for (const std::string& band : bands) {
    // Replacing a band while reading it would lose the band if the join failed late.
    if (IsSameFile(band, output)) {
      why = output + ": it is one of the bands, so cannot be their join";
      return false;
    }
    CPngRowReader reader;
    if (!reader.Open(band)) {
      why = band + ": " + reader.Why();
      return false;
    }
    if (!sizes.empty() && reader.Width() != sizes.front().nWidth) {
      why = band + ": its width " + std::to_string(reader.Width()) +
            " differs from the first band's " + std::to_string(sizes.front().nWidth);
      return false;
    }
    rows += reader.Height();
    if (rows > kMaxPngRowSide) {
      why = band + ": with it the bands are " + std::to_string(rows) + " rows high, more than " +
            std::to_string(kMaxPngRowSide);
      return false;
    }
    sizes.push_back({reader.Width(), reader.Height()});
  }
  height = static_cast<std::uint32_t>(rows);
  return true;
}

enum class ECopy { Ok, BandFailed, WriteFailed };

// One band's rows, from its file to the writer, through a row of the caller's.
ECopy CopyBand(const std::string& band, const CBandSize& size, CPngRowWriter& writer,
               std::vector<std::uint8_t>& row, std::string& why) {
  CPngRowReader reader;
  bool ok = reader.Open(band);
  if (ok && (reader.Width() != size.nWidth || reader.Height() != size.nHeight)) {
    why = band + ": it changed while the bands were being joined";
    return ECopy::BandFailed;
  }
  for (std::uint32_t y = 0; ok && y < size.nHeight; ++y) {
    ok = reader.ReadRow(row.data());
    if (ok && !writer.WriteRow(row.data())) return ECopy::WriteFailed;
  }
  if (ok && reader.Finish()) return ECopy::Ok;
  why = band + ": " + reader.Why();
  return ECopy::BandFailed;
}

}  // namespace

bool JoinPngBands(const std::vector<std::string>& bands, const std::string& output,
                  std::string& why) {
  std::vector<CBandSize> sizes;
  std::uint32_t height = 0;
  if (!CheckBands(bands, output, sizes, height, why)) return false;

  CAtomicFileWriter file;
  if (!file.Open(output)) {
    why = output + ": it cannot be created (" + file.ErrorText() + ")";
    return false;
  }
  // A failed write is the output's fault, and the file's own error says why.
  auto writeFailed = [&](const CPngRowWriter& writer) {
    why = output + ": " + (file.ErrorText().empty() ? writer.Why() : file.ErrorText());
    return false;
  };
  const std::uint32_t width = sizes.front().nWidth;
  CPngRowWriter writer;
  if (!writer.Start(width, height, SinkInto(file))) return writeFailed(writer);
  std::vector<std::uint8_t> row(std::size_t{3} * width);
  for (std::size_t i = 0; i < bands.size(); ++i) {
    // On failure the file is discarded unwritten as it goes out of scope.
    switch (CopyBand(bands[i], sizes[i], writer, row, why)) {
      case ECopy::Ok: break;
      case ECopy::BandFailed: return false;
      case ECopy::WriteFailed: return writeFailed(writer);
    }
  }
  if (!writer.Finish()) return writeFailed(writer);
  switch (file.Commit()) {
    case CAtomicFileWriter::ECommit::Ok: return true;
    case CAtomicFileWriter::ECommit::ReplaceFailed:
      why = output + ": it cannot be replaced (" + file.ErrorText() + ")";
      return false;
    default:
      why = output + ": " + file.ErrorText();
      return false;
  }
}
