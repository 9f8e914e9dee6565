// Writes mono 16-bit PCM WAV as it is fed; the sizes in the header are filled in by Close.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>

namespace render {

class WavWriter {
 public:
  WavWriter(const std::filesystem::path& file, int sampleRate);
  ~WavWriter() { Close(); }
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool ok() const { return static_cast<bool>(out_); }
  void Write(std::span<const float> samples);  // clipped to -1 .. 1
  void Close();

 private:
  std::ofstream out_;
  std::uint32_t samples_ = 0;
  int rate_;
  bool closed_ = false;
};

}  // namespace render
