// The sections the design has no place for: $LAYERS, $MECH, $TESTPINS, $POWERPINS, $PSEUDOS
// and $CHANGES. Their lines are checked by their forms and kept as they stand.
#include "gencad/read_context.hpp"

namespace gencad_IO::reading {

void read_kept(context& c, section s, const parsed_line& l, const text_line& t) {
  const keyword word = l.form->word;
  if (s == section::layers) {
    if (word == keyword::layerset) c.layerset_open = true;
    if (word == keyword::layer && !c.layerset_open) {
      c.findings.add(check_kind::layer_outside_set, l.number);
    }
  }
  if (s == section::mech && word == keyword::fid)
    c.findings.add(check_kind::component_fid, l.number);
  c.keep(s, t);
}

}  // namespace gencad_IO::reading
