/*
 * Streams float samples to a file as 16-bit integers behind a 44-byte header. The constructor
 * writes that header with a length of zero, Write appends and counts samples, and Close goes back
 * to write the header again with the real count.
 */
#include "render/WavWriter.h"

#include <algorithm>
#include <vector>

namespace render {

namespace {
void Put32(std::ofstream& o, std::uint32_t v) {
  const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
  o.write(b, 4);
}
void Put16(std::ofstream& o, std::uint16_t v) {
  const char b[2] = {char(v & 0xff), char((v >> 8) & 0xff)};
  o.write(b, 2);
}
void Header(std::ofstream& o, int rate, std::uint32_t samples) {
  o.write("RIFF", 4);
  // Everything after these first 8 bytes: 36 of header plus 2 a sample, so 100 samples give 236.
  Put32(o, 36 + samples * 2);
  o.write("WAVEfmt ", 8);
  Put32(o, 16);
  Put16(o, 1);  // PCM
  Put16(o, 1);  // mono
  Put32(o, static_cast<std::uint32_t>(rate));
  Put32(o, static_cast<std::uint32_t>(rate) * 2);
  Put16(o, 2);
  Put16(o, 16);
  o.write("data", 4);
  Put32(o, samples * 2);
}
}  // namespace

WavWriter::WavWriter(const std::filesystem::path& file, int sampleRate)
    : out_(file, std::ios::binary), rate_(sampleRate) {
  if (out_) Header(out_, rate_, 0);
}

void WavWriter::Write(std::span<const float> samples) {
  if (closed_ || !out_) return;
  std::vector<char> bytes(samples.size() * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto v = static_cast<std::int16_t>(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
    bytes[2 * i] = char(v & 0xff);
    bytes[2 * i + 1] = char((v >> 8) & 0xff);
  }
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  samples_ += static_cast<std::uint32_t>(samples.size());
}

void WavWriter::Close() {
  if (closed_) return;
  closed_ = true;
  if (!out_) return;
  // The new header has the same length as the first, so it replaces exactly that and leaves the
  // samples alone.
  out_.seekp(0);
  Header(out_, rate_, samples_);
  out_.close();
}

}  // namespace render
