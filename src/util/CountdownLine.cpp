/*
 * Rebuilds the shown line after each frame's updates from the countdown label's current text.
 */
#include "util/CountdownLine.h"

std::string CountdownLine::ClockFace(const std::string& time) {
  std::string out;
  std::size_t from = 0;
  for (bool first = true;; first = false) {
    const std::size_t colon = time.find(':', from);
    std::string field = time.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
    // A field of spaces is emptied here; the next line's npos + 1 then wraps to 0, which is valid
    // on an empty string.
    field.erase(0, field.find_first_not_of(' '));
    field.erase(field.find_last_not_of(' ') + 1);
    if (!first) out += ':';
    // Only a lone digit is padded: "1::5" becomes "1::05".
    if (!first && field.size() == 1 && field[0] >= '0' && field[0] <= '9') out += '0';
    out += field;
    if (colon == std::string::npos) return out;
    from = colon + 1;
  }
}

void CountdownLine::LateUpdate() {
  if (!line) return;
  const std::string shown = countdown && !countdown->text.empty() ? lead + ClockFace(countdown->text) : std::string();
  if (line->text != shown) line->text = shown;
}
