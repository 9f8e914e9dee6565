#include "progress/ControlsFile.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/engine/Input.h"

namespace desktop {

namespace {
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}
}  // namespace

std::string FormatControls(const Controls& controls) {
  std::string out =
      "# Six Aboard key bindings: action = keys (separated by spaces). Delete this file for the defaults.\n";
  for (int i = 0; i < kActionCount; ++i) {
    const auto a = static_cast<Action>(i);
    out += std::string(Controls::Name(a)) + " =";
    for (engine::Key k : controls.KeysFor(a)) out += " " + std::string(engine::KeyName(k));
    out += "\n";
  }
  return out;
}

ControlsRead ParseControls(const std::string& text, const std::string& sourceName) {
  ControlsRead read;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    const std::string where = sourceName + ":" + std::to_string(number) + ": ";
    const auto eq = line.find('=');
    if (eq == std::string::npos) {
      read.problems.push_back(where + "expected \"action = keys\", got \"" + line + "\"");
      continue;
    }
    const std::string name = Trim(line.substr(0, eq));
    const auto action = Controls::Parse(name);
    if (!action) {
      read.problems.push_back(where + "unknown action \"" + name + "\"");
      continue;
    }
    std::vector<engine::Key> keys;
    std::istringstream words(line.substr(eq + 1));
    std::string word;
    bool good = true;
    while (words >> word) {
      const auto key = engine::ParseKey(word);
      if (!key) {
        read.problems.push_back(where + "unknown key \"" + word + "\" for " + name + "; its default keys are used");
        good = false;
        break;
      }
      keys.push_back(*key);
    }
    if (good) read.controls.Bind(*action, std::move(keys));
  }
  return read;
}

ControlsRead LoadControls(const std::filesystem::path& file, bool reset) {
  std::error_code ec;
  if (reset || !std::filesystem::exists(file, ec)) {
    ControlsRead read;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::trunc);
    out << FormatControls(read.controls);
    out.close();
    if (!out) read.problems.push_back(file.string() + ": cannot write the default controls");
    return read;
  }
  std::ifstream in(file);
  if (!in) {
    ControlsRead read;
    read.problems.push_back(file.string() + ": cannot read; the default controls are used");
    return read;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseControls(text.str(), file.string());
}

}  // namespace desktop
