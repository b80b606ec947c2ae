// The writer's lines: a buffer handed on in pieces, names written as GenCAD 1.4 wants them.
// Used by the GenCAD writer alone.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "gencad/gencad_IO.hpp"
#include "gencad/gencad_values.hpp"
#include "gencad/staged_file.hpp"
#include "gencad/written_names.hpp"
#include "text/control_bytes.hpp"

namespace gencad_IO::writing {

using namespace CadTypes;

// The text is handed on in pieces of about this size, so memory stays small however big the
// design, and the system sees few large writes.
constexpr std::size_t kChunk = std::size_t{1} << 20;

// Builds the lines of one file in a buffer of its own, handing the buffer on whenever it is
// full: to the file when there is one, else to an in-memory text. Every piece first makes room
// for the most it can write, then writes without further checks.
class line_writer {
 public:
  line_writer(const GencadType& gencad, const write_options& write, staged_file* file,
              std::string* text)
      : options(write),
        buffer_(std::make_unique_for_overwrite<char[]>(kChunk)),
        capacity_(kChunk),
        pos_(buffer_.get()),
        limit_(pos_ + capacity_),
        file_(file),
        text_(text),
        names_(gencad, write.strict) {}
  line_writer(const line_writer&) = delete;
  line_writer& operator=(const line_writer&) = delete;

  const write_options& options;
  length_scale scale{};

  line_writer& operator<<(std::string_view s) {
    pos_ = std::copy(s.begin(), s.end(), room(s.size()));
    return *this;
  }
  // A keyword or separator of the writer's own, of a size known when compiled.
  template <std::size_t N>
  line_writer& operator<<(const char (&s)[N]) {
    std::memcpy(room(N - 1), s, N - 1);
    pos_ += N - 1;
    return *this;
  }
  // A name of the design as one field read up to a blank; see put_field and written_names.
  line_writer& name(std::string_view s) { return field(s, {.token = true}, true); }
  // A name that OpenBoardView reads to the end of its line (SIGNAL, ROUTE, DEVICE): strict output
  // quotes one holding a '$', which OpenBoardView refuses unquoted there.
  line_writer& line_name(std::string_view s) {
    return field(s, {.quoted = options.strict && s.find('$') != std::string_view::npos}, true);
  }
  // A free text, which strict output always puts between double quotes.
  line_writer& free_text(std::string_view s) { return field(s, {.quoted = options.strict}, false); }
  // A text of the design written in a name's form, though it names nothing.
  line_writer& word(std::string_view s) { return field(s, {.token = true}, false); }
  // A text written as it stands, but for the bytes no GenCAD text may hold.
  line_writer& plain_text(std::string_view s) {
    char* at = room(s.size());
    unsigned changes = 0;
    for (const char c : s) {
      const auto u = static_cast<unsigned char>(c);
      const bool replaced = textstr::is_control_byte(u) || (u >= 128 && options.strict);
      if (replaced) changes |= u >= 128 ? name_change::high_bytes : name_change::control_bytes;
      *at++ = replaced ? '?' : c;
    }
    pos_ = at;
    note(s, changes);
    return *this;
  }
  line_writer& length(std::int32_t nm) {
    if (scale.exact_thou) {
      pos_ = put_thou_exact(room(kThouRoom), nm);
      return *this;
    }
    scratch_.clear();
    append_length(scratch_, scale, nm);
    return *this << scratch_;
  }
  line_writer& integer(std::int32_t v) {
    char* const at = room(kIntRoom);
    pos_ = std::to_chars(at, at + kIntRoom, v).ptr;
    return *this;
  }
  line_writer& layer(std::int32_t code) {
    pos_ = put_layer_name(room(kLayerRoom), code);
    return *this;
  }
  void end() {
    char* const at = room(2);
    at[0] = '\r';
    at[1] = '\n';
    pos_ = at + 2;
  }
  void line(std::string_view s) {
    *this << s;
    end();
  }
  void section_end(std::string_view keyword) {
    line(keyword);
    end();
  }

  void geometry(const Geoarray& elements) {
    if (!scale.exact_thou) {
      for (const Geotype& g : elements) {
        scratch_.clear();
        append_geometry(scratch_, scale, g);
        line(scratch_);
      }
      return;
    }
    // The most frequent lines of all: each is written in one go.
    constexpr std::size_t kMost = 9 + 6 * (1 + kThouRoom) + 2;  // "RECTANGLE", six numbers
    for (const Geotype& g : elements) {
      const geometry_form form = form_of(g.kind);
      char* at = std::copy(form.keyword.begin(), form.keyword.end(), room(kMost));
      const std::int32_t numbers[6] = {g.p1, g.p2, g.p3, g.p4, g.p5, g.p6};
      for (int k = 0; k < form.numbers; ++k) {
        *at++ = ' ';
        at = put_thou_exact(at, numbers[k]);
      }
      at[0] = '\r';
      at[1] = '\n';
      pos_ = at + 2;
    }
  }
  void attributes(const Attributestype& texts) {
    for (const std::string& text : texts) {
      (*this << "ATTRIBUTE ").plain_text(text);
      end();
    }
  }
  void pin(std::string_view keyword, const shape_pin& p) {
    *this << keyword;
    name(p.name) << " ";
    name(p.padstack) << " ";
    length(p.x) << " ";
    length(p.y) << " ";
    layer(p.layer) << " ";
    integer(p.rotation) << " " << mirror_name(p.mirror);
    end();
  }
  void placed_artworks(const storage::vector<ARTPOStype>& artworks) {
    for (const ARTPOStype& a : artworks) {
      *this << "ARTWORK ";
      name(a.name) << " ";
      length(a.x) << " ";
      length(a.y) << " ";
      integer(a.rotation) << " " << mirror_name(a.mirror);
      end();
    }
  }
  // A drill above 0 as a length, else the plain integer.
  void via_drill(std::int32_t nm) {
    if (nm > 0) {
      length(nm);
    } else {
      integer(nm);
    }
  }

  // The names that had to be changed to be written, each once, in the order first written.
  std::vector<replaced_name> take_replaced() { return std::move(replaced_); }
  const std::vector<replaced_name>& replaced() const { return replaced_; }

  // Hands what the buffer holds on, and tells options.before_signals of the file so far.
  void before_signals() {
    if (!options.before_signals || file_ == nullptr || file_->temporary_path().empty()) return;
    flush();
    options.before_signals(file_->temporary_path(), flushed_, replaced_);
  }

  // Hands on what the buffer holds.
  void flush() {
    hand_on(std::string_view(buffer_.get(), static_cast<std::size_t>(pos_ - buffer_.get())));
    pos_ = buffer_.get();
  }
  // Hands on what the buffer holds, then `text`: lines made by another writer of the same
  // design and options.
  void put_text(std::string_view text) {
    flush();
    hand_on(text);
  }

 private:
  static constexpr std::size_t kIntRoom = 11;     // "-2147483648"
  static constexpr std::size_t kSuffixRoom = 21;  // "_" and a suffix's digits

  void hand_on(std::string_view text) {
    flushed_ += text.size();
    if (file_ != nullptr) {
      file_->write(text);
    } else {
      text_->append(text);
    }
  }

  // `form` without its strictness, which the options give.
  line_writer& field(std::string_view s, field_form form, bool is_name) {
    form.strict = options.strict;
    // Copied as it stands while looking for a byte that needs quotes or replacing; the rare
    // name with one is then written over in its proper form.
    char* const at = room(2 * s.size() + 2 + kSuffixRoom);
    char* end = at;
    bool plain = !s.empty() && !form.quoted;
    for (const char c : s) {
      plain &= plain_[static_cast<unsigned char>(c)];
      *end++ = c;
    }
    if (plain) {
      pos_ = end;
      return *this;
    }
    unsigned changes = 0;
    pos_ = put_field(at, s, form, changes);
    if (!is_name || changes == 0) {
      note(s, changes);
      return *this;
    }
    // A name with bytes replaced may now be written as another one is.
    const auto [suffixed, first] =
        names_.suffixed(s, std::string_view(at, static_cast<std::size_t>(pos_ - at)));
    if (!suffixed.empty()) pos_ = std::copy(suffixed.begin(), suffixed.end(), at);
    if (!suffixed.empty()) changes |= name_change::suffixed;
    // Once for each text, whether written as a name or as a text (a device's name is its part's
    // too, most often).
    if (first && noted_.insert(s).second) replaced_.push_back({s, changes, std::string(suffixed)});
    return *this;
  }
  // A text changed, once for each.
  void note(std::string_view s, unsigned changes) {
    if (changes != 0 && noted_.insert(s).second) replaced_.push_back({s, changes, {}});
  }

  // The write position, with room for `n` bytes behind it.
  char* room(std::size_t n) {
    if (static_cast<std::size_t>(limit_ - pos_) < n) make_room(n);
    return pos_;
  }
  void make_room(std::size_t n) {
    flush();
    if (n <= capacity_) return;
    // A name or text longer than the buffer.
    buffer_ = std::make_unique_for_overwrite<char[]>(n);
    capacity_ = n;
    pos_ = buffer_.get();
    limit_ = pos_ + capacity_;
  }

  std::unique_ptr<char[]> buffer_;
  std::uint64_t flushed_ = 0;  // bytes handed on
  std::size_t capacity_;
  char* pos_;
  char* limit_;
  staged_file* file_;
  std::string* text_;
  std::string scratch_;  // lengths and texts in the rarer forms
  std::array<bool, 256> plain_ = [this] {
    std::array<bool, 256> plain{};
    for (std::size_t c = 0; c < plain.size(); ++c) {
      plain[c] = plain_name_byte(static_cast<unsigned char>(c), options.strict);
    }
    return plain;
  }();
  std::vector<replaced_name> replaced_;
  std::unordered_set<std::string_view> noted_;
  written_names names_;
};

}  // namespace gencad_IO::writing
