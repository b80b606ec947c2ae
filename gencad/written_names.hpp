// Names that writing changes stay apart. A name whose bytes had to be replaced ('?' for control
// bytes, and for bytes from 128 up in strict output; in strict output also ' for a double quote
// and '_' for a blank) may come out as another name of the design is written: two nets "Ü1" and
// "Ö1" would both be "?1", one net in the file. The later of two such names gets a suffix "_2",
// "_3", ..., and every mention of a name is written the same way, so that references (a node's
// component, a component's shape) still meet.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "gencad/CadTypes.hpp"
#include "gencad/gencad_values.hpp"
#include "gencad/suffixed_names.hpp"
#include "memory/arena.hpp"

namespace gencad_IO {

class written_names {
 public:
  written_names(const CadTypes::GencadType& gencad, bool strict)
      : gencad_(gencad), strict_(strict) {}

  struct mention {
    std::string_view suffixed;  // the field to write instead, when suffixed; else empty
    bool first = false;         // whether the name is met for the first time
  };
  // Given `written`, the field put_field made of `name` with replaced bytes: the field with a
  // suffix to write instead when another name of the design is written so. `name` must live as
  // long as this.
  mention suffixed(std::string_view name, std::string_view written);

 private:
  // Notes the names of the design written as they stand that hold a byte replaced bytes
  // become: only those can meet a changed name.
  void note_unchanged_names();
  template <class T>
  using text_map =
      std::unordered_map<std::string_view, T, std::hash<std::string_view>, std::equal_to<>,
                         storage::allocator<std::pair<const std::string_view, T>>>;

  const CadTypes::GencadType& gencad_;
  bool strict_;
  bool noted_ = false;
  // The names as a reader reads them, unquoted, that changed names must not take, with the
  // suffixes given.
  suffixed_names taken_;
  // A design whose names all hold control bytes has a record here for each: all in an arena,
  // the texts in taken_'s.
  storage::arena memory_;
  // The suffixed field of each changed name met, empty for one written as it came out.
  text_map<std::string_view> chosen_{
      storage::allocator<std::pair<const std::string_view, std::string_view>>(&memory_)};
};

// Calls `f` with every name of `gencad` that the writer writes as a name (not the free texts).
template <class F>
void for_each_name(const CadTypes::GencadType& gencad, F f) {
  using namespace CadTypes;
  for (const Trackdef& t : gencad.tracks) f(t.name);
  for (const Cutouttype& c : gencad.board.cutouts) f(c.name);
  for (const Masktype& m : gencad.board.masks) f(m.name);
  for (const Artworktype& a : gencad.artworks) f(a.name);
  for (const PADtype& p : gencad.pads) f(p.name);
  for (const PADstacktype& s : gencad.padstacks) {
    f(s.name);
    for (const padspostype& p : s.pads) f(p.pad);
  }
  const auto pins = [&f](const pinarraytype& list) {
    for (const pintype& p : list) {
      f(p.name);
      f(p.padstack);
    }
  };
  for (const SHAPEtype& s : gencad.shapes) {
    f(s.name);
    f(s.insert);
    pins(s.fids);
    pins(s.pins);
    for (const ARTPOStype& a : s.artworks) f(a.name);
  }
  for (const DEVICEtype& d : gencad.devices) {
    f(d.name);
    for (const pininfotype& info : d.pininfo) f(info.pin);
  }
  for (const COMPONENTtype& c : gencad.components) {
    f(c.name);
    f(c.device);
    f(c.shape);
    for (const ARTPOStype& a : c.artworks) f(a.name);
    pins(c.fids);
  }
  for (const SIGNALtype& s : gencad.signals) {
    f(s.name);
    for (const nodetype& n : s.nodes) {
      f(n.component.view());
      f(n.pin.view());
    }
  }
  for (const routnettype& r : gencad.routes) {
    f(r.name);
    for (const rout& run : r.routs) f(run.track);
    for (const via& v : r.vias) {
      f(v.padstack);
      f(v.via_name);
    }
  }
}

}  // namespace gencad_IO
