// SPDX-License-Identifier: GPL-3.0-or-later
#include "computer/move_scoring.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

#include "rules/vocabulary.hpp"

namespace zarn {
namespace {

constexpr int kBearOffBonus = 250;
constexpr int kHitBase = 1600, kHitPerPoint = 50;
constexpr int kAdvanceLimit = 18, kAdvanceBase = 500, kAdvancePerPoint = 20;
constexpr int kTwoDiceHitBonus = 1000, kTwoDiceHitLimit = 13;
constexpr int kTwoDiceJoinBase = 900, kTwoDiceJoinPerPoint = 10;
constexpr int kPointMakingBonus = 1500, kHomePointMakingBonus = 1250;
constexpr int kBlotPerPoint = 25, kShotPerPointPerMan = 30, kShotReach = 9, kShotFromPoint = 10;
constexpr int kPointBonus = 400, kHomePointBonus = 400;
constexpr int kRaceSafetyBonus = 20, kRaceOddBonus = 15;

struct Survey {
  int farOpp = 0;   // highest index with an opposing man, 0 when none
  int lowOwn = 25;  // lowest index with an own man, 25 when none
};

// Each end is found from its own side of the board, where it usually lies a few points in.
Survey survey(const Board& b) {
  Survey s;
  for (int p = 25; p >= 0; --p)
    if (b[p] < 0) {
      s.farOpp = p;
      break;
    }
  for (int p = 0; p <= 25; ++p)
    if (b[p] > 0) {
      s.lowOwn = p;
      break;
    }
  return s;
}

// The slot of the die that stays for the next step: the last for a double.
int otherSlotOf(const Turn& t, int slot) {
  if (t.diceCount >= 3) return 3;
  return slot == 0 ? 1 : 0;
}

bool isFullLevel(const GameState& g) {
  return g.modes.level != Level::One;
}
bool isLastStep(const Turn& t) {
  return t.step == t.diceCount - 1;
}

bool isHit(const Board& b, const Move& m) {
  return m.to <= 24 && b[m.to] <= -1;
}

// The board after a candidate, read through without a copy: one man fewer on the from-point,
// one more on the to-point, and a man hit there on O's bar.
class BoardAfter {
 public:
  BoardAfter(const Board& b, const Move& m)
      : b_(b), from_(m.from), to_(m.to <= 24 ? m.to : -1), hit_(isHit(b, m)) {}
  int operator[](int p) const {
    if (p == from_) return b_[p] - 1;
    if (p == to_) return hit_ ? 1 : b_[p] + 1;
    if (p == 25 && hit_) return b_[25] - 1;
    return b_[p];
  }

 private:
  const Board& b_;
  int from_;
  int to_;
  bool hit_;
};

// The point this man reaches with the next two dice: a join or a hit there is worth playing
// towards.
int twoDiceTerm(const Turn& t, const Board& e, int f) {
  const int point = t.dieSlots[static_cast<std::size_t>(t.step)] + f +
                    t.dieSlots[static_cast<std::size_t>(t.step + 1)];
  if (point > 24) return 0;
  int score = 0;
  if (e[point] == -1 && point < kTwoDiceHitLimit) score += kTwoDiceHitBonus;
  if (e[point] > 0) score += kTwoDiceJoinBase - kTwoDiceJoinPerPoint * point;
  return score;
}

// Whether a second man can join this one on t with the other die, making a point.
int pointMakingTerm(const Turn& turn, const Board& e, int f, int t, int otherDie) {
  if (e[t] > 1 || turn.step == 1) return 0;
  // The one man that can join there is otherDie below t, a die's throw (1..6) away.
  const int k = t - otherDie;
  if (otherDie < 1 || otherDie > 6 || k < 0 || t > 24) return 0;
  if (e[k] < 1 || (k != f && e[k] == 2)) return 0;
  const bool leavesBlot =
      turn.diceCount > 3 ? (e[f] == 1 || e[f] == 3) : (turn.diceCount < 3 && e[f] == 2);
  if (leavesBlot) return 0;
  return kPointMakingBonus + (t > kLastOuterPoint ? kHomePointMakingBonus : 0);
}

// What the level and the step decide for the blot terms, read once a step.
struct BlotRules {
  bool chargesShots;  // the full level charges shots at blots
  bool lastStep;      // every shot counts, whatever lies otherDie below the blot
};

// A point's term without the shots at a blot: a point's bonus or a blot's charge.
int pointCharge(int men, int bp) {
  if (men >= 2) return kPointBonus + (bp > kLastOuterPoint ? kHomePointBonus : 0);
  return men == 1 ? -kBlotPerPoint * bp : 0;
}

// The shots at a blot on bp: the opposing men from bp + 1 up to nine points above it, no
// farther than farOpp.
template <typename Position>
int shotsAt(const Position& e, int bp, int farOpp) {
  int shots = 0;
  const int top = std::min(bp + kShotReach, farOpp);
  for (int hp = bp + 1; hp <= top; ++hp)
    if (e[hp] <= -1) shots += kShotPerPointPerMan * bp * -e[hp];
  return shots;
}

bool chargesShotsAt(BlotRules r, int bp) {
  return r.chargesShots && bp >= kShotFromPoint;
}

// Before the last step a blot's shots count only while the point otherDie below it holds
// exactly two men.
template <typename Position>
bool shotsCount(BlotRules r, const Position& e, int bp, int otherDie) {
  return r.lastStep || e[bp - otherDie] == 2;
}

// What point bp (1..24) of a position adds: a blot its charge and its shots, a point its
// bonus.
template <typename Position>
int pointTerm(BlotRules r, const Position& e, int bp, int farOpp, int otherDie) {
  const int men = e[bp];
  int term = pointCharge(men, bp);
  if (men == 1 && chargesShotsAt(r, bp) && shotsCount(r, e, bp, otherDie))
    term -= shotsAt(e, bp, farOpp);
  return term;
}

// The same term after a move that hits nothing: the opposing men, and so the shots at a
// blot, are where they were, so those are read from the board before the move.
int pointTermAfterQuietMove(BlotRules r, const BoardAfter& after, const Board& before, int bp,
                            int farOpp, int otherDie) {
  const int men = after[bp];
  int term = pointCharge(men, bp);
  if (men == 1 && chargesShotsAt(r, bp) && shotsCount(r, after, bp, otherDie))
    term -= shotsAt(before, bp, farOpp);
  return term;
}

// Blots and points of a whole position.
template <typename Position>
int blotsAndPoints(BlotRules r, const Position& e, int farOpp, int otherDie) {
  int score = 0;
  for (int bp = 1; bp <= 24; ++bp) score += pointTerm(r, e, bp, farOpp, otherDie);
  return score;
}

// The blots and points of the step's position before any move, taken apart so that the
// term of any point for any other die is read without a scan: the charges and bonuses, and
// the shots at each blot before the test of the point otherDie below it.
class PositionTerms {
 public:
  PositionTerms(const Board& b, BlotRules r, int farOpp) : b_(b), rules_(r) {
    for (int bp = 1; bp <= 24; ++bp) {
      charge_[bp] = pointCharge(b[bp], bp);
      chargeTotal_ += charge_[bp];
      if (b[bp] == 1 && chargesShotsAt(r, bp)) shots_[bp] = shotsAt(b, bp, farOpp);
      if (shots_[bp] != 0) shotPoints_[shotCount_++] = bp;
    }
  }

  int term(int bp, int otherDie) const {
    if (shots_[bp] != 0 && shotsCount(rules_, b_, bp, otherDie)) return charge_[bp] - shots_[bp];
    return charge_[bp];
  }

  int total(int otherDie) {
    for (const Total& t : totals_)
      if (t.otherDie == otherDie) return t.value;
    int value = chargeTotal_;
    for (int i = 0; i < shotCount_; ++i) {
      const int bp = shotPoints_[i];
      if (shotsCount(rules_, b_, bp, otherDie)) value -= shots_[bp];
    }
    totals_[totals_[0].otherDie < 0 ? 0 : 1] = {otherDie, value};
    return value;
  }

 private:
  struct Total {
    int otherDie = -1;  // -1 until worked out
    int value = 0;
  };

  const Board& b_;
  BlotRules rules_;
  std::array<int, 25> charge_{};
  std::array<int, 25> shots_{};
  std::array<int, 24> shotPoints_{};  // the blots with shots, shotCount_ of them
  int shotCount_ = 0;
  int chargeTotal_ = 0;
  std::array<Total, 2> totals_{};  // a step's candidates have at most two other dice
};

// Scores the candidates of one step: the position is surveyed and its blots and points
// taken apart once, and a candidate that hits nothing is scored from the few points its move
// changes.
class StepScorer {
 public:
  explicit StepScorer(const GameState& g)
      : b_(g.position.board),
        t_(g.turn),
        survey_(survey(b_)),
        rules_{isFullLevel(g), isLastStep(t_)} {
    if (survey_.farOpp >= survey_.lowOwn) before_.emplace(b_, rules_, survey_.farOpp);
  }

  int score(const Move& m) {
    const int otherDie = t_.dieSlots[static_cast<std::size_t>(otherSlotOf(t_, m.dieSlot))];
    const int bonus = m.to == kOff ? kBearOffBonus : 0;
    if (before_) return bonus + contactScore(m, otherDie);
    return bonus + raceScore(m);
  }

 private:
  int contactScore(const Move& m, int otherDie) {
    const Board& b = b_;
    const int f = m.from;
    const int t = m.to;
    int score = 0;
    if (t <= 24 && b[t] == -1) score += kHitBase - kHitPerPoint * t;
    if (t <= kAdvanceLimit) score += kAdvanceBase - kAdvancePerPoint * f;
    if (!rules_.lastStep && rules_.chargesShots) {
      score += twoDiceTerm(t_, b, f);
      score += pointMakingTerm(t_, b, f, t, otherDie);
    }
    const BoardAfter after(b, m);
    // A hit brings the opposing man on the bar into reach of every blot: the whole position.
    if (isHit(b, m)) return score + blotsAndPoints(rules_, after, 25, otherDie);
    return score + changedBlotsAndPoints(after, m, otherDie);
  }

  // Without a hit the opposing men stay where they are, so a point's term changes only when
  // the move changes the point itself or the point otherDie below it.
  int changedBlotsAndPoints(const BoardAfter& after, const Move& m, int otherDie) {
    const int changed[] = {m.from, m.to, m.from + otherDie, m.to + otherDie};
    int score = before_->total(otherDie);
    for (std::size_t i = 0; i < std::size(changed); ++i) {
      const int bp = changed[i];
      if (bp < 1 || bp > 24) continue;
      if (std::find(changed, changed + i, bp) != changed + i) continue;
      score += pointTermAfterQuietMove(rules_, after, b_, bp, survey_.farOpp, otherDie) -
               before_->term(bp, otherDie);
    }
    return score;
  }

  int raceScore(const Move& m) const {
    const int f = m.from;
    const int t = m.to;
    int score = -t;
    if (t_.menOutsideHome) return score;
    if (b_[f] > 1 && b_[t] < 1) score += kRaceSafetyBonus;
    if (t % 2 == 1) score += kRaceOddBonus;
    return score;
  }

  const Board& b_;
  const Turn& t_;
  const Survey survey_;
  const BlotRules rules_;
  std::optional<PositionTerms> before_;  // in contact only: a race scores the move alone
};

}  // namespace

int scoreCandidate(const GameState& g, int entry) noexcept {
  return StepScorer(g).score(g.turn.moves[entry]);
}

Move scoredMove(const GameState& g) noexcept {
  const MoveList& moves = g.turn.moves;
  StepScorer scorer(g);
  int bestIndex = 0;
  int bestScore = scorer.score(moves[0]);
  for (int c = 1; c < moves.count; ++c) {
    const int score = scorer.score(moves[c]);
    if (score > bestScore) {
      bestScore = score;
      bestIndex = c;
    }
  }
  return moves[bestIndex];
}

}  // namespace zarn
