/*
 * Compares the two sides' game descriptions and words the result for the player on this side.
 * compareGames first works out whose settings the game will play, which decides whether a
 * difference is merely told or puts the sides out of step; the latter also sets ask. After that it
 * goes through turbo, the IWAD, the added WADs, the saved game and the program version. The game
 * line must come first, because the link line is inserted right after it at the end.
 */
#include "tools/call/callreport.h"

#include <cstdio>

namespace {

// Indexed directly by mode, which must be 0 to 2.
const char* const modeNames[] = {"cooperative", "deathmatch", "deathmatch 2.0"};
// Indexed by skill - 1, so skill must be 1 to 5: 4 is "Ultra-violence".
const char* const skillNames[] = {"I'm too young to die", "Hey, not too rough", "Hurt me plenty", "Ultra-violence",
                                  "Nightmare!"};

std::string levelName(int level) {
    // "MAP07" and its ending zero take six of the eight bytes; snprintf cuts a longer number short
    // instead of writing past the end.
    char text[8];
    std::snprintf(text, sizeof text, "MAP%02d", level);
    return text;
}

std::string joined(const std::vector<std::string>& parts, const char* between) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : between) + part;
    return text;
}

std::string saveName(const GameDescription& game) {
    std::string text = "saved game " + std::to_string(game.loadSlot);
    if (game.save) text += " \"" + game.save->name + "\"";
    return text;
}

// The settings the game hands from the first player to the other. The DOS
// game sends the mode, skill, level, monsters and respawn in its start-up
// packets; the native engines' network start carries fast monsters, the
// timer and the saved game to load as well.
struct Passed {
    // In compareGames, fast and timer decide how a difference is treated: where true, the first
    // player's value reaches the other side and it is only told; where false, it can put the sides
    // out of step.
    bool fast, timer, load;
};

Passed passedBy(GameEngine engine) {
    return engine == GameEngine::native ? Passed{true, true, true} : Passed{false, false, false};
}

// Names a's value wherever it differs from b's, so the caller swaps the arguments to get the other
// side's wording: with skills 4 and 3, one call gives "Ultra-violence" and the other "Hurt me
// plenty". The tests are symmetric, so either both lists are empty or neither is.
std::vector<std::string> passedDifferences(const GameDescription& a, const GameDescription& b, Passed passed) {
    std::vector<std::string> mine;
    if (a.mode != b.mode) mine.push_back(modeNames[a.mode]);
    if (a.skill != b.skill) mine.push_back(skillNames[a.skill - 1]);
    // A negative loadSlot means no saved game. When either side loads one, the chosen levels are
    // not compared.
    if (a.level != b.level && a.loadSlot < 0 && b.loadSlot < 0) mine.push_back(levelName(a.level));
    if (a.noMonsters != b.noMonsters) mine.push_back(a.noMonsters ? "no monsters" : "monsters");
    if (a.respawn != b.respawn) mine.push_back(a.respawn ? "respawning monsters" : "monsters that stay dead");
    if (passed.fast && a.fast != b.fast) mine.push_back(a.fast ? "fast monsters" : "monsters at normal speed");
    if (passed.timer && a.timer != b.timer)
        mine.push_back(a.timer ? "timer " + std::to_string(a.timer) + " min" : "no timer");
    return mine;
}

// Names are not compared, so a renamed copy still matches. A file that was not found matches
// nothing, not even another missing one.
bool sameFile(const WadFacts& a, const WadFacts& b) {
    return a.found && b.found && a.size == b.size && a.digest == b.digest;
}

std::string wadNames(const std::vector<WadFacts>& files) {
    if (files.empty()) return "none";
    std::vector<std::string> names;
    for (const WadFacts& wad : files) names.push_back(wad.name);
    return joined(names, " ");
}

// The -FILE lists as the game loads them: the same files in the same order,
// the same files in another order, or others.
enum class WadMatch { same, reordered, different };

WadMatch matchWads(const std::vector<WadFacts>& a, const std::vector<WadFacts>& b) {
    if (a.size() != b.size()) return WadMatch::different;
    bool inOrder = true;
    // Two empty lists leave inOrder true and count as the same.
    for (std::size_t i = 0; i < a.size(); ++i) inOrder = inOrder && sameFile(a[i], b[i]);
    if (inOrder) return WadMatch::same;
    // Each entry of b can be matched once, which keeps duplicates honest: for A A B against A B B,
    // the second A finds no partner left and the lists are different.
    std::vector<bool> used(b.size(), false);
    for (const WadFacts& wad : a) {
        bool matched = false;
        for (std::size_t j = 0; j < b.size() && !matched; ++j)
            if (!used[j] && sameFile(wad, b[j])) used[j] = matched = true;
        if (!matched) return WadMatch::different;
    }
    return WadMatch::reordered;
}

// A bit mask in which level n is bit n - 1, gathered from the IWAD and the added WADs together.
std::uint32_t allLevels(const GameDescription& game) {
    std::uint32_t levels = game.iwad.levels;
    for (const WadFacts& wad : game.files) levels |= wad.levels;
    return levels;
}

// Level 7 looks at bit 6. The level must be 1 to 32, since a shift outside the mask's width is
// undefined.
bool hasLevel(const GameDescription& game, int level) { return (allLevels(game) >> (level - 1) & 1u) != 0; }

}  // namespace

std::string gameSummary(const GameDescription& game) {
    std::vector<std::string> parts = {modeNames[game.mode], skillNames[game.skill - 1]};
    // A saved game takes the place of the level in the summary.
    if (game.loadSlot >= 0) parts.push_back(saveName(game));
    else parts.push_back(levelName(game.level) + (game.levelDrawn ? " (drawn at random)" : ""));
    if (game.noMonsters) parts.push_back("no monsters");
    if (game.respawn) parts.push_back("respawning monsters");
    if (game.fast) parts.push_back("fast monsters");
    // The timer is left out in mode 0, cooperative, even when one is set.
    if (game.mode != 0 && game.timer != 0) parts.push_back("timer " + std::to_string(game.timer) + " min");
    return joined(parts, ", ");
}

CallReport compareGames(const GameDescription& mine, const GameDescription& theirs, int roundTripMs) {
    CallReport report;
    std::vector<std::string>& lines = report.lines;
    // For differences the player has to decide on. Lines pushed directly into lines are for
    // information and leave ask alone.
    auto outOfStep = [&](const std::string& line) {
        lines.push_back(line);
        report.ask = true;
    };

    // With different engines, the settings, timers and starting level are not compared, but the
    // checks from turbo onwards still run.
    if (mine.engine != theirs.engine) {
        lines.push_back("Your game: " + gameSummary(mine));
        outOfStep(std::string("Your friend plays on ") +
                  (theirs.engine == GameEngine::native ? "a native engine" : "DOSBox") + ", you on " +
                  (mine.engine == GameEngine::native ? "a native engine" : "DOSBox") + ": they do not play together.");
    } else {
        // Who is the first player, whose settings the game plays. The
        // native engines' server takes the settings of the player that
        // joined first: the waiting side's own. The DOS driver makes player
        // 1 whoever was forced to be (-PLAYER1, or the other forced to 2),
        // else it draws them.
        int first = 0;  // 1 mine, 2 theirs, 0 not known before the game
        if (mine.engine == GameEngine::native) {
            // Two sides claiming the same role leave first at 0, as not known.
            if (mine.role != theirs.role) first = mine.role == CallRole::waits ? 1 : 2;
        } else if ((mine.player == 1 || theirs.player == 2) && theirs.player != 1) {
            // Their being player 2 makes this side player 1 even if it asked for nothing. If both
            // ask for player 1, neither branch is taken and first stays 0.
            first = 1;
        } else if ((theirs.player == 1 || mine.player == 2) && mine.player != 1) {
            first = 2;
        }
        const Passed passed = passedBy(mine.engine);
        const std::vector<std::string> myChoice = passedDifferences(mine, theirs, passed);
        const std::vector<std::string> theirChoice = passedDifferences(theirs, mine, passed);
        if (first == 2) {
            lines.push_back("Your friend's game: " + gameSummary(theirs));
            if (!myChoice.empty())
                lines.push_back("You chose " + joined(myChoice, ", ") +
                                ": the game plays your friend's settings, as the first player's.");
        } else {
            lines.push_back("Your game: " + gameSummary(mine));
            if (first == 1 && !theirChoice.empty())
                lines.push_back("Your friend chose " + joined(theirChoice, ", ") +
                                ": the game plays your settings, as the first player's.");
            // With no known first player, either side's settings may win, so both games are shown;
            // when nothing differs there is nothing to add.
            if (first == 0 && !myChoice.empty()) {
                lines.push_back("Your friend's game: " + gameSummary(theirs));
                lines.push_back("The game plays player 1's settings, and the driver draws which of you that is.");
            }
        }

        // Where the engine does pass fast monsters on, passedDifferences has already covered them.
        if (!passed.fast && mine.fast != theirs.fast)
            outOfStep(std::string("Fast monsters on one side only (") + (mine.fast ? "yours" : "your friend's") +
                      "): the game does not pass them on.");
        // Differing timers matter only if at least one side is not in cooperative mode.
        if (!passed.timer && mine.timer != theirs.timer && (mine.mode != 0 || theirs.mode != 0))
            outOfStep("Different timers (yours " + (mine.timer ? std::to_string(mine.timer) + " min" : "none") +
                      ", your friend's " + (theirs.timer ? std::to_string(theirs.timer) + " min" : "none") +
                      "): the game does not pass them on.");

        // The level the game starts on, on both sides' WADs.
        if (mine.loadSlot < 0 && theirs.loadSlot < 0) {
            std::vector<int> levels;
            // Gathers the levels the game may start on: the first player's, or both when that is
            // unknown. Levels 1 and 7 are then both checked, while 1 and 1 are checked once. The
            // empty test keeps levels[0] from being read when only the friend's level counts.
            if (first != 2) levels.push_back(mine.level);
            if (first != 1 && (levels.empty() || theirs.level != levels[0])) levels.push_back(theirs.level);
            // WADs whose directories name no level at all are not judged.
            for (int level : levels) {
                // Checked on each side by itself, as one side may have the level and the other
                // not.
                if (allLevels(mine) != 0 && !hasLevel(mine, level))
                    outOfStep(levelName(level) + " is in none of your WADs.");
                if (allLevels(theirs) != 0 && !hasLevel(theirs, level))
                    outOfStep(levelName(level) + " is in none of your friend's WADs.");
            }
        }
    }

    // Turbo is not a reason to ask, so it goes in as a plain line.
    if (mine.turbo != theirs.turbo)
        lines.push_back("Turbo differs (yours " + (mine.turbo ? std::to_string(mine.turbo) + "%" : "off") +
                        ", your friend's " + (theirs.turbo ? std::to_string(theirs.turbo) + "%" : "off") +
                        "): each side moves at its own.");

    // Neither side having one is no difference between them.
    if (!mine.iwad.found || !theirs.iwad.found) {
        if (mine.iwad.found != theirs.iwad.found)
            outOfStep(std::string("No DOOM2.WAD on ") + (!mine.iwad.found ? "your side." : "your friend's side."));
    } else if (!sameFile(mine.iwad, theirs.iwad)) {
        // Two IWADs of one size (an edited copy, another release) differ
        // only in what they hold.
        const std::string how = mine.iwad.size == theirs.iwad.size ? "the same size, other contents"
                                                                   : std::to_string(mine.iwad.size) + " against " +
                                                                         std::to_string(theirs.iwad.size) + " bytes";
        outOfStep("Different IWAD: your DOOM2.WAD is not your friend's (" + how + ").");
    }

    // A missing file also makes matchWads answer different, because sameFile wants both copies
    // found.
    for (const WadFacts& wad : mine.files)
        if (!wad.found) outOfStep(wad.name + " is not in your game folder.");
    for (const WadFacts& wad : theirs.files)
        if (!wad.found) outOfStep(wad.name + " is not in your friend's game folder.");
    switch (matchWads(mine.files, theirs.files)) {
    case WadMatch::same: break;
    case WadMatch::reordered:
        outOfStep("The same WADs in another order: yours " + wadNames(mine.files) + ", your friend's " +
                  wadNames(theirs.files) + ".");
        break;
    case WadMatch::different:
        outOfStep("Different WADs: yours " + wadNames(mine.files) + ", your friend's " + wadNames(theirs.files) + ".");
        break;
    }

    // A saved game is loaded from each side's own folder: it must be there,
    // the same file, on both.
    if (mine.loadSlot >= 0 || theirs.loadSlot >= 0) {
        // The order of these tests matters: past the first, both sides load the same slot, and
        // past the second, both saves exist and can be dereferenced for the comparison and the
        // names.
        if (mine.loadSlot != theirs.loadSlot)
            outOfStep("Saved games differ: you load " + (mine.loadSlot >= 0 ? saveName(mine) : "none") +
                      ", your friend " + (theirs.loadSlot >= 0 ? saveName(theirs) : "none") + ".");
        else if (!mine.save || !theirs.save)
            outOfStep(saveName(mine.save ? mine : theirs) + " is missing on " +
                      (!mine.save ? "your side." : "your friend's side."));
        else if (!sameFile(*mine.save, *theirs.save))
            outOfStep("Saved game " + std::to_string(mine.loadSlot) + " is not the same on both sides (yours \"" +
                      mine.save->name + "\", your friend's \"" + theirs.save->name + "\").");
    }

    // Only told: differing versions do not set ask.
    if (mine.programVersion != theirs.programVersion)
        lines.push_back("Your friend runs version " + theirs.programVersion + " of this program, you " +
                        mine.programVersion + ".");

    // Inserting at begin() + 1 needs a line already there, and every path above has pushed a game
    // line first. A negative time means not measured, while 0 is shown as "0 ms".
    lines.insert(lines.begin() + 1, roundTripMs >= 0 ? "Link: " + std::to_string(roundTripMs) + " ms"
                                                     : std::string("Link: round trip not measured"));
    // Added after all the other lines, so the question closes the report.
    if (report.ask) lines.push_back(askLine);
    return report;
}

CallReport uncheckedReport() {
    CallReport report;
    report.lines.push_back("The other side could not be checked: it does not answer as this program.");
    return report;
}
