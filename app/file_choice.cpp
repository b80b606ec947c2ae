#include "app/file_choice.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>  // before readline's headers, which use FILE without including it
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include <readline/readline.h>
#include <readline/tilde.h>

#include "app/paths.hpp"

namespace file_choice {

namespace {

constexpr char kSwitchKey = 'T' & 0x1F;  // Ctrl-T: the next file type

std::string lower_ascii(std::string_view s) {
  std::string r(s);
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return r;
}

struct malloc_free {
  void operator()(char* p) const { std::free(p); }
};
using malloced_text = std::unique_ptr<char, malloc_free>;

std::string expand_tilde(const std::string& path) {
  if (path.empty() || path[0] != '~') return path;
  const malloced_text expanded(tilde_expand(path.c_str()));
  return expanded ? std::string(expanded.get()) : path;
}

// readline calls back without a context pointer, so the one choice in progress is reached
// through this pointer; it is set only while choose_file waits for an answer.
struct choice_state {
  filter current = filter::freepcb;
  std::vector<std::string> found;  // the completions being handed to readline
  std::size_t next = 0;
  std::string prompt;
};
choice_state* active = nullptr;

std::string prompt_for(filter f) {
  return " File name [" + std::string(kFilterNames[f == filter::freepcb ? 0 : 1]) + "]: ";
}

char* next_completion(const char* typed, int state) {
  if (state == 0) {
    active->found = completions(typed, active->current);
    active->next = 0;
  }
  if (active->next == active->found.size()) return nullptr;
  std::string match = active->found[active->next++];
  // readline marks folders itself, in the list and after a completed name.
  if (match.size() > 1 && match.back() == '/') match.pop_back();
  return ::strdup(match.c_str());
}

bool shown_changed(std::string_view text) {
  return console::visible(text).size() != text.size();
}

// The completions listed with their control bytes escaped, as the console shows any name.
// readline marks a folder by finding it under the name it lists, which an escaped name does not
// find: such folders are marked here.
void show_matches(char** matches, int count, int) {
  std::vector<std::string> shown;
  std::size_t longest = 0;
  for (int i = 0; i <= count; ++i) {
    shown.push_back(console::visible(matches[i]));
    if (i == 0) continue;
    if (shown.back().size() != std::strlen(matches[i]) &&
        front_end::is_directory(expand_tilde(matches[i]))) {
      shown.back() += '/';
    }
    // readline lists the names without their folder.
    const std::string_view name(shown.back());
    const std::size_t slash = name.substr(0, name.size() - 1).rfind('/');
    longest =
        std::max(longest, slash == std::string_view::npos ? name.size() : name.size() - slash - 1);
  }
  std::vector<char*> list;
  for (std::string& s : shown) list.push_back(s.data());
  list.push_back(nullptr);
  rl_display_match_list(list.data(), count, static_cast<int>(longest));
  rl_forced_update_display();
}

char** attempt_completion(const char* typed, int, int) {
  rl_attempted_completion_over = 1;  // no fallback to readline's own, unfiltered, completion
  rl_filename_completion_desired = 1;
  rl_completion_append_character = '\0';
  char** matches = rl_completion_matches(typed, next_completion);
  // readline's own list asks before showing a long one but shows the names raw: it is kept for
  // names that need no escaping.
  bool escaped = false;
  for (int i = 1; matches != nullptr && matches[i] != nullptr; ++i) {
    escaped = escaped || shown_changed(matches[i]);
  }
  rl_completion_display_matches_hook = escaped ? show_matches : nullptr;
  return matches;
}

// Draws the answer with its control bytes escaped, as the console shows any name, the cursor
// where its byte went: the escaped text stands in for the line while readline draws it.
void show_line() {
  const std::string_view line(rl_line_buffer, static_cast<std::size_t>(rl_end));
  if (!shown_changed(line)) {
    rl_redisplay();
    return;
  }
  std::string shown = console::visible(line);
  const auto shown_at = [&](int at) {
    return static_cast<int>(
        console::visible(line.substr(0, static_cast<std::size_t>(std::clamp(at, 0, rl_end))))
            .size());
  };
  char* const buffer = rl_line_buffer;
  const int end = rl_end, point = rl_point, mark = rl_mark;
  rl_point = shown_at(point);
  rl_mark = shown_at(mark);
  rl_line_buffer = shown.data();
  rl_end = static_cast<int>(shown.size());
  rl_redisplay();
  rl_line_buffer = buffer;
  rl_end = end;
  rl_point = point;
  rl_mark = mark;
}

int switch_filter(int, int) {
  active->current = active->current == filter::freepcb ? filter::all : filter::freepcb;
  active->prompt = prompt_for(active->current);
  rl_set_prompt(active->prompt.c_str());
  // The new type is shown on a line of its own, with what has been typed so far.
  rl_crlf();
  rl_on_new_line();
  show_line();
  return 0;
}

// The full path of an existing file: the directory resolved, the file's own name kept, so that
// a linked design still gives its output the name the user chose.
std::string full_path(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path p(path);
  std::error_code ec;
  fs::path dir = p.has_parent_path() ? fs::canonical(p.parent_path(), ec) : fs::current_path(ec);
  if (ec) return fs::absolute(p, ec).string();
  return (dir / p.filename()).string();
}

}  // namespace

bool matches(filter f, std::string_view file_name) {
  if (f == filter::all) return true;
  return file_name.size() > 4 && lower_ascii(file_name.substr(file_name.size() - 4)) == ".fpc";
}

std::vector<std::string> completions(std::string_view typed, filter f) {
  namespace fs = std::filesystem;
  const std::size_t slash = typed.rfind('/');
  const std::string dir_part(slash == std::string_view::npos ? "" : typed.substr(0, slash + 1));
  const std::string_view name_part =
      slash == std::string_view::npos ? typed : typed.substr(slash + 1);
  const std::string dir = dir_part.empty() ? "." : expand_tilde(dir_part);

  std::vector<std::string> found;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(name_part)) continue;
    if (name[0] == '.' && !name_part.starts_with('.')) continue;
    std::error_code type_ec;
    if (it->is_directory(type_ec)) {
      found.push_back(dir_part + name + "/");
    } else if (matches(f, name)) {
      found.push_back(dir_part + name);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string choose_file(console::Console& console) {
  choice_state state;
  state.prompt = prompt_for(state.current);
  console.line(" Files of type: " + std::string(kFilterNames[0]) + " or " +
               std::string(kFilterNames[1]) + ".");
  console.line(" Tab completes a name, Ctrl-T switches the file type, an empty answer cancels.");
  console.flush();

  rl_readline_name = "marvane";
  // With standard output sent to a file, the question still reaches the one who must answer it.
  rl_outstream = ::isatty(STDOUT_FILENO) == 1 ? stdout : stderr;
  rl_completer_word_break_characters = "";  // the whole answer is one path, blanks included
  rl_attempted_completion_function = attempt_completion;
  rl_redisplay_function = show_line;
  rl_bind_key(kSwitchKey, switch_filter);
  active = &state;
  std::string chosen;
  for (;;) {
    const malloced_text answer(readline(state.prompt.c_str()));
    if (!answer) {
      console.alert("");  // the end of input leaves the cursor after the prompt
      break;
    }
    if (answer.get()[0] == '\0') break;
    std::string name = expand_tilde(answer.get());
    if (!front_end::file_exists(name)) {
      // A completed name may carry a blank the user typed after it.
      const std::size_t last = name.find_last_not_of(' ');
      if (last != std::string::npos && front_end::file_exists(name.substr(0, last + 1))) {
        name.resize(last + 1);
      }
    }
    if (front_end::file_exists(name)) {
      chosen = full_path(name);
      break;
    }
    std::string not_found = " ";
    not_found += answer.get();
    not_found += ": file not found. Check the name and try again.";
    console.alert(not_found);
    console.flush();
  }
  active = nullptr;
  rl_attempted_completion_function = nullptr;
  rl_completion_display_matches_hook = nullptr;
  rl_redisplay_function = rl_redisplay;
  return chosen;
}

}  // namespace file_choice
