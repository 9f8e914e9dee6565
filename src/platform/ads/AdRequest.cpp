/*
 * Fills one AdRequest held inside the builder; each step returns that same builder so calls chain,
 * and Build copies the result out, leaving earlier requests untouched by later steps.
 */
#include "platform/ads/AdRequest.h"

namespace ads {

AdRequestBuilder& AdRequestBuilder::AddTestDevice(std::string_view id) {
  request_.testDevices.emplace_back(id);
  return *this;
}
AdRequestBuilder& AdRequestBuilder::AddKeyword(std::string_view keyword) {
  request_.keywords.emplace_back(keyword);
  return *this;
}
AdRequestBuilder& AdRequestBuilder::SetGender(Gender gender) {
  request_.gender = gender;
  return *this;
}
AdRequestBuilder& AdRequestBuilder::SetBirthday(BirthDate date) {
  request_.birthday = date;
  return *this;
}
AdRequestBuilder& AdRequestBuilder::TagForChildDirectedTreatment(bool childDirected) {
  // Records that the tag was given, so an explicit false differs from no answer.
  request_.childDirectedSet = true;
  request_.childDirected = childDirected;
  return *this;
}
AdRequestBuilder& AdRequestBuilder::AddExtra(std::string_view key, std::string_view value) {
  request_.extras.emplace_back(std::string(key), std::string(value));
  return *this;
}

}  // namespace ads
