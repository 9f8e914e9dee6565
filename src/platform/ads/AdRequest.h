// AdRequest: what a load asks of the advert network, built step by step as the network's request builder
// expects. Plain data: the offline network keeps the last request so tests can read it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ads {

// The device id the network treats as its emulator.
inline constexpr std::string_view kSimulatorDevice = "SIMULATOR";

enum class Gender { Unknown, Male, Female };

struct BirthDate {
  int year = 0, month = 0, day = 0;
  friend bool operator==(const BirthDate&, const BirthDate&) = default;
};

struct AdRequest {
  std::vector<std::string> testDevices;
  std::vector<std::string> keywords;
  Gender gender = Gender::Unknown;
  BirthDate birthday;  // all 0 = not given
  bool childDirectedSet = false;
  bool childDirected = false;
  std::vector<std::pair<std::string, std::string>> extras;  // in the order added
  friend bool operator==(const AdRequest&, const AdRequest&) = default;
};

class AdRequestBuilder {
 public:
  AdRequestBuilder& AddTestDevice(std::string_view id);
  AdRequestBuilder& AddKeyword(std::string_view keyword);
  AdRequestBuilder& SetGender(Gender gender);
  AdRequestBuilder& SetBirthday(BirthDate date);
  AdRequestBuilder& TagForChildDirectedTreatment(bool childDirected);
  AdRequestBuilder& AddExtra(std::string_view key, std::string_view value);
  AdRequest Build() const { return request_; }

 private:
  AdRequest request_;
};

}  // namespace ads
