// Which players of the statistics files a roster slot can hold: a quarterback is not a
// linebacker. Only impossible candidates are ruled out; the files' positions shift between
// neighbouring roles (a tight end listed as a quarterback, an edge rusher as a linebacker or a
// defensive end), so a slot takes a whole side of the ball but for the quarterback's.
#pragma once

#include <string>
#include <vector>

namespace tabulon::capture {

// True when a player listed in the files under any of `positions` may stand in roster slot
// `slot`: the quarterback slot takes quarterbacks; the running back, wide receiver and tight
// end slots take any offensive ball carrier or receiver, quarterbacks among them; the
// defensive slots take any defender. The bench takes anyone, and so does every slot for a
// player without a position or with one these rules do not know. Kickers, punters, long
// snappers and linemen fit no starting slot.
bool SlotTakes(int slot, const std::vector<std::string>& positions);

}  // namespace tabulon::capture
