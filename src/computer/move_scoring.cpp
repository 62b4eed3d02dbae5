// SPDX-License-Identifier: GPL-3.0-or-later
#include "computer/move_scoring.hpp"

namespace zarn {
namespace {

constexpr int kOff = 25;
constexpr int kBearOffBonus = 250;
constexpr int kHitBase = 1600, kHitPerPoint = 50;
constexpr int kAdvanceLimit = 18, kAdvanceBase = 500, kAdvancePerPoint = 20;
constexpr int kTwoDiceHitBonus = 1000, kTwoDiceHitLimit = 13;
constexpr int kTwoDiceJoinBase = 900, kTwoDiceJoinPerPoint = 10;
constexpr int kPointMakingBonus = 1500, kHomePointMakingBonus = 1250;
constexpr int kBlotPerPoint = 25, kShotPerPointPerMan = 30, kShotReach = 9, kShotFromPoint = 10;
constexpr int kPointBonus = 400, kHomePointBonus = 400, kLastOuterPoint = 18;
constexpr int kRaceSafetyBonus = 20, kRaceOddBonus = 15;

struct Survey {
  int farOpp = 0;   // highest index with an opposing man, 0 when none
  int lowOwn = 25;  // lowest index with an own man, 25 when none
};

Survey survey(const Board& b) {
  Survey s;
  for (int p = 0; p <= 25; ++p) {
    if (b[p] < 0) s.farOpp = p;
    if (s.lowOwn == 25 && b[p] > 0) s.lowOwn = p;
  }
  return s;
}

int otherSlotOf(const GameState& g, int slot) {
  if (g.diceCount >= 3) return 4;
  return slot == 1 ? 2 : 1;
}

bool isFullLevel(const GameState& g) {
  return g.level != 1;
}
bool isLastStep(const GameState& g) {
  return g.step == g.diceCount;
}

// The point this man reaches with the next two dice: a join or a hit there is worth playing
// towards.
int twoDiceTerm(const GameState& g, const Board& e, int f) {
  const int point = g.dieSlots[g.step] + f + g.dieSlots[g.step + 1];
  if (point > 24) return 0;
  int score = 0;
  if (e[point] == -1 && point < kTwoDiceHitLimit) score += kTwoDiceHitBonus;
  if (e[point] > 0) score += kTwoDiceJoinBase - kTwoDiceJoinPerPoint * point;
  return score;
}

// Whether a second man can join this one on t with the other die, making a point.
int pointMakingTerm(const GameState& g, const Board& e, int f, int t, int otherDie) {
  if (e[t] > 1 || g.step == 2) return 0;
  const bool leavesBlot =
      g.diceCount > 3 ? (e[f] == 1 || e[f] == 3) : (g.diceCount < 3 && e[f] == 2);
  for (int k = t - 6; k <= t - 1; ++k) {
    if (k < 0) continue;
    if (k + otherDie > 24 || k + otherDie != t) continue;
    if (e[k] < 1) continue;
    if (k != f && e[k] == 2) continue;
    if (leavesBlot) continue;
    return kPointMakingBonus + (t > kLastOuterPoint ? kHomePointMakingBonus : 0);
  }
  return 0;
}

// Blots and points of the position after the move.
int blotsAndPoints(const GameState& g, const Board& e, int farOpp, int otherDie) {
  int score = 0;
  for (int bp = 1; bp <= 24; ++bp) {
    if (e[bp] == 1) {
      int shotPenalty = 0;
      if (isFullLevel(g) && bp >= kShotFromPoint) {
        for (int hp = bp + 1; hp <= bp + kShotReach && hp <= farOpp; ++hp) {
          if (e[hp] <= -1 && (isLastStep(g) || e[bp - otherDie] == 2))
            shotPenalty += kShotPerPointPerMan * bp * -e[hp];
        }
      }
      score -= shotPenalty + kBlotPerPoint * bp;
    } else if (e[bp] >= 2) {
      score += kPointBonus + (bp > kLastOuterPoint ? kHomePointBonus : 0);
    }
  }
  return score;
}

int contactScore(const GameState& g, const Move& c, int farOpp, int otherDie) {
  const int f = c.from;
  const int t = c.to;
  Board e = g.board;
  int score = 0;
  if (t <= 24 && e[t] == -1) score += kHitBase - kHitPerPoint * t;
  if (t <= kAdvanceLimit) score += kAdvanceBase - kAdvancePerPoint * f;
  if (!isLastStep(g) && isFullLevel(g)) {
    score += twoDiceTerm(g, e, f);
    score += pointMakingTerm(g, e, f, t, otherDie);
  }
  e[f] -= 1;
  if (t <= 24) {
    if (e[t] <= -1) {
      e[t] = 0;
      e[25] -= 1;
      farOpp = 25;
    }
    e[t] += 1;
  }
  return score + blotsAndPoints(g, e, farOpp, otherDie);
}

int raceScore(const GameState& g, const Move& c) {
  const int f = c.from;
  const int t = c.to;
  int score = -t;
  if (g.notAllHome == 1) return score;
  if (g.board[f] > 1 && g.board[t] < 1) score += kRaceSafetyBonus;
  if (t % 2 == 1) score += kRaceOddBonus;
  return score;
}

}  // namespace

int scoreCandidate(const GameState& g, int c) {
  const Move& m = g.moveList[c];
  const Survey s = survey(g.board);
  const int otherDie = g.dieSlots[otherSlotOf(g, m.dieSlot)];
  const int bonus = m.to == kOff ? kBearOffBonus : 0;
  if (s.farOpp >= s.lowOwn) return bonus + contactScore(g, m, s.farOpp, otherDie);
  return bonus + raceScore(g, m);
}

void scoredMove(GameState& g) {
  int bestIndex = 1;
  int bestScore = scoreCandidate(g, 1);
  for (int c = 2; c <= g.moveCount; ++c) {
    const int score = scoreCandidate(g, c);
    if (score > bestScore) {
      bestScore = score;
      bestIndex = c;
    }
  }
  g.moveFrom = g.moveList[bestIndex].from;
  g.moveTo = g.moveList[bestIndex].to;
}

}  // namespace zarn
