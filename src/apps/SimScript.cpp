/*
 * Turns script text into timed steps, and engine events back into script text, so that a recorded
 * run can be read in again. ParseScript goes line by line, has Words split each one, and hands
 * back either the whole list or the first error. In the other direction StepOf makes a step from
 * an input event and FormatStep writes that step as a line. Nothing is kept between calls.
 */
#include "SimScript.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/engine/FloatText.h"
#include "platform/engine/ParseNumber.h"

namespace {
// The words are views into the caller's text and are valid only while that text lives. A carriage
// return counts as a blank, so Windows line ends do not stick to the last word. A blank line gives
// an empty list.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}
}  // namespace

ScriptParse ParseScript(std::string_view text) {
  std::vector<ScriptStep> steps;
  std::int64_t lineNo = 0, last = 0;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    // On a last line without a newline nl is npos: substr then takes all that is left, and text
    // becomes empty, which ends the loop.
    const std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++lineNo;
    const auto w = Words(line);
    // A # starts a comment only as the first character of a line's first word. After a step it
    // counts as more words, so "@120 press OnPause # x" has five words and is refused.
    if (w.empty() || w[0].front() == '#') continue;
    // An error returns no steps at all, so a script is never half accepted. lineNo counts blank
    // and comment lines too, and matches what an editor shows.
    auto fail = [&](const std::string& what) { return ScriptParse{std::nullopt, "line " + std::to_string(lineNo) + ": " + what}; };
    ScriptStep s;
    if (w[0].size() < 2 || w[0][0] != '@' || !ParseNumber(w[0].substr(1), s.frame) || s.frame < 0)
      return fail("a step starts with @FRAME (a whole number >= 0), not '" + std::string(w[0]) + "'");
    // Equal frames pass and keep their order: @120, @120, @300 is good, while @120, @119 stops
    // here.
    if (s.frame < last) return fail("frame " + std::to_string(s.frame) + " comes before the step above it");
    last = s.frame;
    // A line with only "@120" gets an empty verb, matches no branch and ends in the general
    // message below.
    const std::string_view verb = w.size() > 1 ? w[1] : std::string_view{};
    if (verb == "press" && w.size() == 3) {
      s.kind = ScriptStep::Kind::Press;
      s.widget = w[2];
    } else if (verb == "slider" && w.size() == 4) {
      s.kind = ScriptStep::Kind::Slider;
      s.widget = w[2];
      // The finite check is separate from the parse, so a value read as infinity or NaN is refused
      // as well.
      if (!ParseNumber(w[3], s.value) || !std::isfinite(s.value)) return fail("slider value '" + std::string(w[3]) + "' is not a number");
    } else if (verb == "key" && w.size() == 4) {
      const auto key = engine::ParseKey(w[2]);
      if (!key) return fail("no key named '" + std::string(w[2]) + "'");
      s.key = *key;
      if (w[3] == "down")
        s.kind = ScriptStep::Kind::KeyDown;
      else if (w[3] == "up")
        s.kind = ScriptStep::Kind::KeyUp;
      else
        return fail("a key goes 'down' or 'up', not '" + std::string(w[3]) + "'");
    } else if (verb == "pointer" && (w.size() == 5 || w.size() == 6)) {
      if (w[2] == "down")
        s.kind = ScriptStep::Kind::PointerDown;
      else if (w[2] == "move")
        s.kind = ScriptStep::Kind::PointerMove;
      else if (w[2] == "up")
        s.kind = ScriptStep::Kind::PointerUp;
      else
        return fail("a pointer goes 'down', 'move' or 'up', not '" + std::string(w[2]) + "'");
      if (!ParseNumber(w[3], s.pos.x) || !ParseNumber(w[4], s.pos.y) || !std::isfinite(s.pos.x) || !std::isfinite(s.pos.y))
        return fail("a pointer step needs two numbers, not '" + std::string(w[3]) + " " + std::string(w[4]) + "'");
      if (w.size() == 6 && (!ParseNumber(w[5], s.pointer) || s.pointer < 0))
        return fail("a pointer's number is a whole number from 0, not '" + std::string(w[5]) + "'");
    } else {
      return fail("expected 'press WIDGET', 'slider WIDGET VALUE', 'key KEY down|up' or 'pointer down|move|up X Y [POINTER]'");
    }
    steps.push_back(std::move(s));
  }
  // A text with no steps gives an empty list, which is still set and so counts as a good script.
  return {std::move(steps), {}};
}

std::string Exact(float v) { return engine::FormatShortest(v); }

// The pointer number is added for the Pointer kinds alone, by a comparison that relies on them
// standing last in the Kind enum. Pointer 2 gives "@311 pointer down 640 360 2"; pointer 0 is left
// out, and ParseScript falls back to 0.
std::string FormatStep(const ScriptStep& s) {
  std::ostringstream out;
  out << "@" << s.frame << " ";
  switch (s.kind) {
    case ScriptStep::Kind::Press: out << "press " << s.widget; break;
    case ScriptStep::Kind::Slider: out << "slider " << s.widget << " " << Exact(s.value); break;
    case ScriptStep::Kind::KeyDown: out << "key " << engine::KeyName(s.key) << " down"; break;
    case ScriptStep::Kind::KeyUp: out << "key " << engine::KeyName(s.key) << " up"; break;
    case ScriptStep::Kind::PointerDown: out << "pointer down " << Exact(s.pos.x) << " " << Exact(s.pos.y); break;
    case ScriptStep::Kind::PointerMove: out << "pointer move " << Exact(s.pos.x) << " " << Exact(s.pos.y); break;
    case ScriptStep::Kind::PointerUp: out << "pointer up " << Exact(s.pos.x) << " " << Exact(s.pos.y); break;
  }
  // The mouse's steps read as they always have.
  if (s.kind >= ScriptStep::Kind::PointerDown && s.pointer != 0) out << " " << s.pointer;
  return out.str();
}

// Key, position and pointer are copied whatever the event is; kind decides which of them
// FormatStep writes.
ScriptStep StepOf(const engine::InputEvent& e, std::int64_t frame) {
  ScriptStep s;
  s.frame = frame;
  s.key = e.key;
  s.pos = e.pos;
  s.pointer = e.pointer;
  switch (e.type) {
    case engine::InputEvent::KeyDown: s.kind = ScriptStep::Kind::KeyDown; break;
    case engine::InputEvent::KeyUp: s.kind = ScriptStep::Kind::KeyUp; break;
    case engine::InputEvent::PointerDown: s.kind = ScriptStep::Kind::PointerDown; break;
    case engine::InputEvent::PointerMove: s.kind = ScriptStep::Kind::PointerMove; break;
    case engine::InputEvent::PointerUp: s.kind = ScriptStep::Kind::PointerUp; break;
  }
  return s;
}
