#include "convert/finding_text.hpp"

#include <algorithm>
#include <utility>

#include "text/numbers.hpp"
#include "text/shown_text.hpp"

namespace Marvane {

namespace {

// Names may be empty or hold blanks (FreePCB footprint names do); those are quoted so that the
// finding still reads as one name. Control bytes are shown, never sent to the console.
void append_shown(std::string& out, std::string_view name) {
  textstr::append_shown(out, name, true);
}

std::string shown(std::string_view name) {
  std::string out;
  append_shown(out, name);
  return out;
}

std::string counted(std::int64_t n, std::string_view noun) {
  std::string s = textstr::int_to_text(n);
  s += ' ';
  s += noun;
  if (n != 1) s += 's';
  return s;
}

void append_changes(std::string& out, unsigned changes) {
  const std::pair<unsigned, std::string_view> kinds[] = {
      {gencad_IO::name_change::control_bytes, "control bytes"},
      {gencad_IO::name_change::high_bytes, "bytes from 128 up"},
      {gencad_IO::name_change::final_backslash, "a backslash before the closing quote"},
  };
  bool first = true;
  for (const auto& [bit, text] : kinds) {
    if ((changes & bit) == 0) continue;
    if (!first) out += ", ";
    out += text;
    first = false;
  }
  if (!first) out += " replaced by '?'";
  const std::pair<unsigned, std::string_view> others[] = {
      {gencad_IO::name_change::double_quotes, "double quotes"},
      {gencad_IO::name_change::blanks, "blanks"},
  };
  for (const auto& [bit, text] : others) {
    if ((changes & bit) == 0) continue;
    out += first ? "" : ", ";
    out += text;
    out += first ? " replaced by " : " by ";
    out += bit == gencad_IO::name_change::blanks ? "'_'" : "single quotes";
    first = false;
  }
}

}  // namespace

std::string_view kind_text(finding_kind kind) {
  switch (kind) {
    case finding_kind::missing_marker:
      return "missing_marker";
    case finding_kind::missing_end:
      return "missing_end";
    case finding_kind::unread_footprints:
      return "unread_footprints";
    case finding_kind::unread_parts:
      return "unread_parts";
    case finding_kind::cut_short:
      return "cut_short";
    case finding_kind::read_error:
      return "read_error";
    case finding_kind::not_carried:
      return "not_carried";
    case finding_kind::footprint_not_carried:
      return "footprint_not_carried";
    case finding_kind::net_not_carried:
      return "net_not_carried";
    case finding_kind::missing_pins:
      return "missing_pins";
    case finding_kind::padless_pin:
      return "pin_without_pad";
    case finding_kind::missing_connections:
      return "missing_connections";
    case finding_kind::missing_areas:
      return "missing_areas";
    case finding_kind::renamed_shape:
      return "renamed_shape";
    case finding_kind::repeated_pin:
      return "repeated_pin_name";
    case finding_kind::missing_shape:
      return "missing_shape";
    case finding_kind::missing_component:
      return "missing_component";
    case finding_kind::missing_pin:
      return "missing_pin";
    case finding_kind::replaced_name:
      return "replaced_name";
  }
  return {};
}

std::string_view name_role(finding_kind kind, std::size_t k) {
  static constexpr std::string_view kNode[] = {"signal", "component", "pin", "shape"};
  switch (kind) {
    case finding_kind::missing_marker:
      return "marker";
    case finding_kind::read_error:
    case finding_kind::net_not_carried:
    case finding_kind::missing_connections:
    case finding_kind::missing_areas:
      return k == 0 ? "net" : "";
    case finding_kind::footprint_not_carried:
      return k == 0 ? "footprint" : "";
    case finding_kind::missing_pins:
    case finding_kind::padless_pin:
    case finding_kind::renamed_shape:
      return k == 0 ? "footprint" : k == 1 && kind == finding_kind::padless_pin ? "pin" : "shape";
    case finding_kind::repeated_pin:
      return k == 0 ? "shape" : "pin";
    case finding_kind::missing_shape:
      return k == 0 ? "component" : "shape";
    case finding_kind::missing_component:
    case finding_kind::missing_pin:
      return k < 4 ? kNode[k] : "";
    case finding_kind::replaced_name:
      return k == 0 ? "name" : "written";
    default:
      return "";
  }
}

std::string finding_text(const finding& f) {
  std::string out;
  const auto name = [&f](std::size_t k) { return shown(f.name(k)); };
  switch (f.kind()) {
    case finding_kind::missing_marker:
      return "the file has no " + name(0) + " section";
    case finding_kind::missing_end:
      return "the file ends before [end]: it may be cut off";
    case finding_kind::unread_footprints:
      return counted(f.count(), "footprint") + " not read: more than a file of this size holds";
    case finding_kind::unread_parts:
      return counted(f.count(), "part") + " not read: more than a file of this size holds";
    case finding_kind::cut_short:
      return std::string(f.name(0));
    case finding_kind::read_error:
      out = std::string(f.name(1));
      append_shown(out, f.name(0));
      if (f.count() > 1) out += " (" + textstr::int_to_text(f.count()) + " times)";
      return out;
    case finding_kind::not_carried:
      return std::string(f.name(0));
    case finding_kind::footprint_not_carried:
      return "footprint " + name(0) + ": " + std::string(f.name(1));
    case finding_kind::net_not_carried:
      return "net " + name(0) + ": " + std::string(f.name(1));
    case finding_kind::missing_pins:
      return "footprint " + name(0) + ": " + counted(f.count(), "declared pin") +
             " not in the file";
    case finding_kind::padless_pin:
      return "footprint " + name(0) + ": pin " + name(1) + " has no pad";
    case finding_kind::missing_connections:
      return "net " + name(0) + ": " + counted(f.count(), "declared connection") +
             " not in the file";
    case finding_kind::missing_areas:
      return "net " + name(0) + ": " + counted(f.count(), "declared area") + " not in the file";
    case finding_kind::renamed_shape:
      out = "footprint " + name(0) + ": shape named " + name(1);
      if ((f.count() & renamed_shape_why::control_bytes) != 0)
        out += ", control bytes replaced by '?'";
      if ((f.count() & renamed_shape_why::name_taken) != 0)
        out += ", as another shape has its name";
      return out;
    case finding_kind::repeated_pin:
      return "shape " + name(0) + ": " + counted(f.count(), "pin") + " named " + name(1);
    case finding_kind::missing_shape:
      return "component " + name(0) + ": no shape " + name(1);
    case finding_kind::missing_component:
      return "signal " + name(0) + ", node " + name(1) + "." + name(2) + ": no component " +
             name(1);
    case finding_kind::missing_pin:
      return "signal " + name(0) + ", node " + name(1) + "." + name(2) + ": shape " + name(3) +
             " has no pin " + name(2);
    case finding_kind::replaced_name: {
      const auto changes = static_cast<unsigned>(f.count());
      out = "name " + name(0) + " written as ";
      if (f.name_count() > 1) {
        out += f.name(1);
      } else {
        using namespace gencad_IO::name_change;
        gencad_IO::append_field(out, f.name(0),
                                {.strict = (changes & (high_bytes | double_quotes | blanks)) != 0,
                                 .token = (changes & blanks) != 0});
      }
      out += ": ";
      append_changes(out, changes);
      if ((changes & gencad_IO::name_change::suffixed) != 0) {
        out += ", and suffixed as another name is written so";
      }
      return out;
    }
  }
  return out;
}

void print_report(const consistency_report& report, progress::sink& sink) {
  const auto total = static_cast<std::int64_t>(report.findings.size());
  sink.line(">Checked: " + counted(static_cast<std::int64_t>(report.shapes), "shape") + ", " +
            counted(static_cast<std::int64_t>(report.components), "component") + ", " +
            counted(static_cast<std::int64_t>(report.signals), "signal") + " with " +
            counted(static_cast<std::int64_t>(report.nodes), "node") + ": " +
            counted(total, "finding"));
  const std::size_t shown_count = std::min(report.findings.size(), kFindingsShown);
  for (std::size_t i = 0; i < shown_count; ++i) {
    sink.alert("  " + finding_text(report.findings[i]));
  }
  if (report.findings.size() > shown_count) {
    sink.alert(
        "  ... and " +
        textstr::int_to_text(static_cast<std::int64_t>(report.findings.size() - shown_count)) +
        " more");
  }
  sink.flush();
}

}  // namespace Marvane
