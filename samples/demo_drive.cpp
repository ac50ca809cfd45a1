#include "samples/demo_drive.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "core/codes.h"
#include "core/failure.h"
#include "platform/files.h"

namespace tessera::demo {

namespace {

// The demo drive's files are data files, subroutine files and CODES: none
// comes near this.
constexpr std::size_t kMaxSampleBytes = 1024 * 1024;

std::string code_of(const std::string& line) {
  std::string code = line.substr(0, 3);
  code.resize(3, ' ');
  return code;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string joined(const std::vector<std::string>& codes) {
  std::string out;
  for (const std::string& c : codes) out += (out.empty() ? "" : ", ") + c;
  return out;
}

// The files of the samples folder that are not samples: its build file,
// its notes and the sources of its tools.
bool is_sample(const std::string& name) {
  auto ends_with = [&](std::string_view tail) {
    return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
  };
  return name != "CMakeLists.txt" && name != "README.md" && !ends_with(".cpp") && !ends_with(".h");
}

// The count, the file's first entry, as [first, last) without blanks;
// first is npos when the file holds no entry.
std::pair<std::size_t, std::size_t> count_entry(std::string_view t) {
  const std::size_t first = t.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {first, first};
  std::size_t end = std::min(t.find_first_of(",\r\n", first), t.size());
  while (end > first && (t[end - 1] == ' ' || t[end - 1] == '\t')) --end;
  return {first, end};
}

}  // namespace

CodesMerge merge_code_lines(std::string_view user, std::string_view samples) {
  CodesMerge m;
  m.text = std::string(user);
  const std::vector<std::string> mine = parse_code_file(user);
  std::vector<std::string> lines;  // the samples' lines of codes the user's file lacks
  for (const std::string& line : parse_code_file(samples)) {
    const std::string code = code_of(line);
    if (!lookup_code(mine, code) && !lookup_code(lines, code)) lines.push_back(line);
  }
  if (lines.empty()) return m;
  auto leave = [&](std::size_t from, std::string why) {
    for (std::size_t i = from; i < lines.size(); ++i) m.left_out.push_back(code_of(lines[i]));
    m.why = std::move(why);
    lines.resize(from);
  };
  // The reader keeps 50 code lines; below that the count is how many it read.
  const std::size_t room = static_cast<std::size_t>(kMaxCodeLines) - std::min(mine.size(), std::size_t{kMaxCodeLines});
  if (lines.size() > room) leave(room, "the file holds as many code lines as a sample code file can");
  if (lines.empty()) return m;

  std::string body(user);
  const bool end_mark = !body.empty() && body.back() == '\x1a';  // a DOS end-of-file byte stays last
  if (end_mark) body.pop_back();
  const std::string eol = body.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  const std::string count = std::to_string(mine.size() + lines.size());
  const auto [first, last] = count_entry(body);
  std::string text = first == std::string::npos ? count + eol : body.substr(0, first) + count + body.substr(last);
  if (text.back() != '\n' && text.back() != '\r') text += eol;
  for (const std::string& line : lines) text += "\"" + line + "\"" + eol;
  if (end_mark) text += '\x1a';

  // The file's own lines and the new ones, and nothing else, or the file is
  // left as it is.
  std::vector<std::string> expected = mine;
  expected.insert(expected.end(), lines.begin(), lines.end());
  std::optional<std::vector<std::string>> read;
  try {
    read = parse_code_file(text);
  } catch (const ProgramError&) {
  }
  if (read != expected) {
    leave(0, "the file holds more than its count says");
    return m;
  }
  m.text = std::move(text);
  for (const std::string& line : lines) m.added.push_back(code_of(line));
  return m;
}

std::vector<std::string> refresh(const std::string& samples_dir, const std::string& demo_dir) {
  std::vector<std::string> said;
  std::map<std::string, std::string> present;  // the drive's names by their capitals
  for (const std::string& name : names_in_directory(demo_dir)) present.emplace(upper(name), name);
  std::vector<std::string> names = names_in_directory(samples_dir);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (!is_sample(name)) continue;
    std::optional<std::string> bytes;
    try {
      bytes = read_file(path_in(samples_dir, name), kMaxSampleBytes);
    } catch (const ProgramError&) {
      continue;  // not a file
    }
    if (!bytes) continue;
    const auto mine = present.find(upper(name));
    if (mine == present.end()) {
      write_file_atomically(path_in(demo_dir, name), *bytes);
      said.push_back("demo drive: " + name + " added");
      continue;
    }
    if (mine->first != "CODES") continue;
    const std::string path = path_in(demo_dir, mine->second);
    const std::string user = read_file(path, kMaxCodeFileBytes).value_or("");
    CodesMerge m;
    try {
      m = merge_code_lines(user, *bytes);
    } catch (const ProgramError& e) {
      said.push_back("demo drive: " + mine->second + " left as it is, it cannot be read: " + e.detail);
      continue;
    }
    if (!m.added.empty()) {
      write_file_atomically(path, m.text);
      said.push_back("demo drive: code lines added to " + mine->second + ": " + joined(m.added));
    }
    if (!m.left_out.empty())
      said.push_back("demo drive: code lines not added to " + mine->second + " (" + m.why + "): " + joined(m.left_out));
  }
  return said;
}

}  // namespace tessera::demo
