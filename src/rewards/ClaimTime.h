// The wheel's claim time as stored under "HELLO": local date and time in one fixed form,
// "YYYY-MM-DD HH:MM:SS" with ASCII digits, whatever the device's language or region. Text read back is
// accepted only in exactly that form and only for a real calendar time, so what parses formats back to
// the same text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Time.h"

std::string FormatClaimTime(const engine::DateTime& time);
// Nothing for text in any other form or for a time that does not exist (month 13, 30 February, 24:00).
std::optional<engine::DateTime> ParseClaimTime(std::string_view text);
// `to` − `from` in whole seconds, as calendar times (no time-zone or daylight-saving shift); negative when
// `to` is earlier.
std::int64_t SecondsBetween(const engine::DateTime& from, const engine::DateTime& to);
