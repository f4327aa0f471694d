#include "formfill/FormAssignment.h"

#include <map>
#include <utility>

namespace tarvik {

std::vector<bool> FormAssignment::Keep(const std::vector<Candidate>& candidates) {
  std::vector<bool> keep(candidates.size(), false);
  // The best of each form and field: the strongest evidence, the earliest on a tie; a box that
  // asks to repeat another only when there is no other.
  std::map<std::pair<int, ProfileField>, std::size_t> best;
  auto better = [&](const Candidate& a, const Candidate& b) {
    if (a.repeats != b.repeats) return !a.repeats;
    return a.evidence > b.evidence;
  };
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const auto key = std::make_pair(candidates[i].group, candidates[i].field);
    const auto found = best.find(key);
    if (found == best.end() || better(candidates[i], candidates[found->second])) best[key] = i;
  }
  for (const auto& [key, index] : best) keep[index] = true;
  // The confirmation: the first other box of the form that asks to repeat it; any second
  // password box is one.
  for (const auto& [key, index] : best) {
    const ProfileField field = key.second;
    if (field != ProfileField::PPassword && field != ProfileField::PMail) continue;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      const auto& c = candidates[i];
      if (i == index || c.group != key.first || c.field != field) continue;
      if (field == ProfileField::PPassword || c.repeats) {
        keep[i] = true;
        break;
      }
    }
  }
  return keep;
}

}  // namespace tarvik
