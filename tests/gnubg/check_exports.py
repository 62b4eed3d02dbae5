# SPDX-License-Identifier: GPL-3.0-or-later
# Run by GNU Backgammon (gnubg -t -q -r -p): reads every export that export_facts wrote in
# the folder named by ZARN_GNUBG_CASES and compares what gnubg read with the facts of the
# game's account: the players, each action's player, dice, moves and Position ID, the winner,
# the points and a resignation. The games within the usual rules are then replayed through
# gnubg's own strict `move` command, whose complaints the calling script looks for.
import glob
import json
import os
import sys

import gnubg

FOLDER = os.environ["ZARN_GNUBG_CASES"]
PLAYER = {"X": 0, "O": 1}  # gnubg's labels of its players 0 and 1
faults = []


def fault(case, text):
    faults.append("%s: %s" % (case, text))


def played_actions(game):
    return [a for a in game["game"] if a["action"] in ("move", "double", "take", "drop")]


def compare_action(case, where, got, want):
    if got["action"] != want["action"] or PLAYER[got["player"]] != want["player"]:
        fault(case, "%s: gnubg read %s by %s, the account has %s by player %d" % (
            where, got["action"], got["player"], want["action"], want["player"]))
        return False
    if "board" in want and got.get("board") != want["board"]:
        fault(case, "%s: gnubg's position %s, the account's %s" % (where, got.get("board"), want["board"]))
    if want["action"] == "move":
        if sorted(got["dice"]) != sorted(want["dice"]):
            fault(case, "%s: gnubg's dice %s, the account's %s" % (where, got["dice"], want["dice"]))
        got_moves = sorted(tuple(m) for m in got.get("move", ()))
        want_moves = sorted(tuple(m) for m in want["move"])
        if got_moves != want_moves:
            fault(case, "%s: gnubg's move %s, the account's %s" % (where, got_moves, want_moves))
    return True


def compare_game(case, number, got, want):
    actions = played_actions(got)
    for i, (g, w) in enumerate(zip(actions, want["actions"])):
        if not compare_action(case, "game %d action %d" % (number, i + 1), g, w):
            break
    if len(actions) != len(want["actions"]):
        fault(case, "game %d: gnubg read %d actions, the account has %d" % (
            number, len(actions), len(want["actions"])))
    info = got["info"]
    winner = PLAYER.get(info.get("winner"))
    if want["winner"] is not None:
        if winner != want["winner"] or info.get("points-won") != want["points"]:
            fault(case, "game %d: gnubg's result player %s wins %s, the account's player %d wins %d" % (
                number, winner, info.get("points-won"), want["winner"], want["points"]))
        if bool(info.get("resigned")) != want["resigned"]:
            fault(case, "game %d: gnubg's resignation %s, the account's %s" % (
                number, info.get("resigned"), want["resigned"]))


def compare_match(case, fmt, facts):
    match = gnubg.match(analysis=0, boards=1, statistics=0, verbose=0)
    names = [match["match-info"][label]["name"] for label in ("X", "O")]
    wanted = [n.replace(" ", "_") for n in facts["players"]] if fmt == "mat" else facts["players"]
    if names != wanted:
        fault(case + "." + fmt, "gnubg's players %s, the account's %s" % (names, wanted))
    if match["match-info"]["match-length"] != 0:
        fault(case + "." + fmt, "not a money session")
    games = match["games"]
    if len(games) != len(facts["games"]):
        fault(case + "." + fmt, "gnubg read %d games, the account has %d" % (len(games), len(facts["games"])))
    for number, (got, want) in enumerate(zip(games, facts["games"]), 1):
        compare_game(case + "." + fmt, number, got, want)


def replay_strictly(case, facts):
    print("ZARN-REPLAY %s" % case)
    for want in facts["games"]:
        for command in want["replay"]:
            gnubg.command(command)


for setting in ("set jacoby off", "set player 0 human", "set player 1 human",
                "set confirm new off", "set automatic roll off", "set automatic game off"):
    gnubg.command(setting)

cases = sorted(glob.glob(os.path.join(FOLDER, "*.json")))
if not cases:
    fault(FOLDER, "no exports")
for path in cases:
    with open(path, encoding="utf-8") as f:
        facts = json.load(f)
    case = facts["name"]
    stem = path[:-len(".json")]
    print("ZARN-IMPORT %s.sgf" % case)
    gnubg.command("load match %s.sgf" % stem)
    compare_match(case, "sgf", facts)
    if facts["mat"]:
        print("ZARN-IMPORT %s.mat" % case)
        gnubg.command("import mat %s.mat" % stem)
        compare_match(case, "mat", facts)
    elif not os.path.exists(stem + ".mat-refused"):
        fault(case, "neither a .mat nor its refusal")
    replay_strictly(case, facts)

for line in faults:
    print("ZARN-FAULT " + line)
print("ZARN-CHECKED %d cases, %d faults" % (len(cases), len(faults)))
sys.stdout.flush()
