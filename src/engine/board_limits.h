#pragma once

#include "race_state.h"
#include "window_ops.h"

namespace shm {

// How large a board may be, in nodes, for a race window of a given outer size. A new race and a
// loaded race are held to different limits, both kept here so that the difference shows:
//  - a new race needs at least 11 columns and 10 rows, leaves five rows of the window for its
//    labels and caption, and reckons in double precision;
//  - a loaded race accepts 6 by 6, leaves four rows, and reckons in single precision, as the
//    window reported its size when such files were first written; a board beyond a limit is cut
//    to it rather than refused.
struct BoardLimits {
  int minColumns;
  int minRows;
  int rowsLeftFree;  // rows of the window's height that the board may not take
};
inline constexpr BoardLimits kNewRaceLimits{11, 10, 5};
inline constexpr BoardLimits kLoadLimits{6, 6, 4};

// The most columns and rows the window holds, in the arithmetic `Real` of the caller.
template <typename Real>
Real MostColumns(const TwipSize& outer) {
  return static_cast<Real>(outer.width) / static_cast<Real>(kStep) - Real{1};
}
template <typename Real>
Real MostRows(const TwipSize& outer, const BoardLimits& limits) {
  return static_cast<Real>(outer.height) / static_cast<Real>(kStep) -
         static_cast<Real>(limits.rowsLeftFree);
}

}  // namespace shm
